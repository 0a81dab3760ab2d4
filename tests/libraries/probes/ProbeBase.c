// A library that only the dependent probe library imports, lying beside it.
__declspec(dllexport) int serverProbeBase(void)
{
    return 1;
}
