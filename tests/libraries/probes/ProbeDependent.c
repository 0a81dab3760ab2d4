// A library whose own dependency lies only in its folder: it loads when that folder is searched
// for its dependencies.
__declspec(dllimport) int serverProbeBase(void);

__declspec(dllexport) int serverProbeDependent(void)
{
    return serverProbeBase() + 1;
}
