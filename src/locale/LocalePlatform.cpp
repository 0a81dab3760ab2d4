#include "locale/LocalePlatform.h"

#include <windows.h>

namespace tessel {

bool isWindows9xFamily()
{
    // The narrow query, which both families answer.
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    return GetVersionExA(&version) && (version.dwPlatformId & 1) != 0;
}

} // namespace tessel
