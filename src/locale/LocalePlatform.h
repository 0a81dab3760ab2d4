// Which family of Windows the module runs on: the Windows 9x family finds and loads its
// locale resources through the narrow functions.
#pragma once

namespace tessel {

// True when bit 0 of the platform id that the system reports is set (Windows 9x).
bool isWindows9xFamily();

} // namespace tessel
