// The map report as it was before its stages were made cheaper, kept as the benchmark's
// yardstick: each markup's properties collected by matching every property against the nine
// names in turn, each stamp read again by the formatted scan for its display form, the date
// texts made for every stamp, and each display text and line built from temporary strings.
// It runs in the benchmark's process over the instances behind the module's metadata objects,
// with the type names of the locale resource library that the module loaded (ModuleResources).
#pragma once

#include "idmap/MapReport.h"

#include <windows.h>

#include <string>
#include <vector>

namespace tessel::bench {

// The report text of the markups in the order visited, as the module gave it before. Throws
// std::bad_alloc.
std::wstring mapReportAsBefore(const std::vector<MarkupVisit>& visits);

// The locale resource library that Tessel.dll loaded made this process's resource instance for
// as long as this lives, so that reports made here show the module's type names.
class ModuleResources {
public:
    ModuleResources();
    ~ModuleResources();
    ModuleResources(const ModuleResources&) = delete;
    ModuleResources& operator=(const ModuleResources&) = delete;

private:
    HMODULE previous_;
};

} // namespace tessel::bench
