/*
 * Binds each class id and ProgID to the factory template instance that makes its objects. Class
 * lookup and registration both walk this table, so a class added here is served and registered
 * alike.
 */
#include "ClassTable.h"

#include "ClassFactory.h"
#include "ServiceHandlerFinder.h"
#include "Toggle.h"
#include "ViewerUtility.h"

#include "oxcommon/OxCommonClasses.h"

namespace oxcommon {

namespace {

const ClassEntry classes[] = {
    {&viewerUtilityClsid, viewerUtilityProgId, L"OxViewerUtility Class", &ClassFactory<ViewerUtility>::create},
    {&serviceHandlerFinderClsid, serviceHandlerFinderProgId, L"OxServiceHandlerFinder Class",
     &ClassFactory<ServiceHandlerFinder>::create},
    {&toggleClsid, toggleProgId, L"OxToggle Class", &ClassFactory<Toggle>::create},
};

} // namespace

// The span views a static array, so callers need not copy it.
std::span<const ClassEntry> classTable()
{
    return classes;
}

} // namespace oxcommon
