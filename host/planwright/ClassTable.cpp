// PlanwrightDll.dll comes from the vendor of OxCommon.dll and is built on the same server frame
// (class factories, server lock, registration); this is its class table.
#include "ClassTable.h"

#include "AboutBox.h"
#include "ClassFactory.h"
#include "PlanwrightClasses.h"

namespace oxcommon {

namespace {

const ClassEntry classes[] = {
    {&planwright::aboutBoxClsid, planwright::aboutBoxProgId, L"OxAboutBox Class",
     &ClassFactory<planwright::AboutBox>::create},
};

} // namespace

std::span<const ClassEntry> classTable()
{
    return classes;
}

} // namespace oxcommon
