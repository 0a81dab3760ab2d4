// A few review steps played through the review core: two markups made, one reviewed, the map
// reported, a creation and a removal that fail and leave everything as it was, a removal, and
// every step undone again. The SDK's sample viewer stands in for the viewer's own objects.
#include "ReviewCore.h"

#include <objbase.h>

#include <cstdio>
#include <exception>
#include <string>

using reviewcore::CallFailed;
using reviewcore::Markup;
using reviewcore::MarkupFields;
using reviewcore::ReviewCore;

namespace {

void printReport(const ReviewCore& core)
{
    const std::wstring report = core.mapReport();
    std::printf("report:\n%ls", report.empty() ? L"(no markup mapped)\n" : report.c_str());
}

void printState(const ReviewCore& core, const samplehost::SampleDocument& document)
{
    std::printf("the document holds %zu instance(s), %zu step(s) to undo\n", document.size(), core.undoSteps());
}

int run()
{
    // The document outlives the core, whose objects reach it.
    samplehost::SampleDocument document;
    // The helper stays reachable here to make steps fail on purpose; the factory owns it.
    samplehost::SampleTypedInstanceHelper* helper = nullptr;
    ReviewCore core(document, [&helper](samplehost::SampleTypedInstanceHelper& made) { helper = &made; });
    std::printf("set up: %ls and %ls\n", reviewcore::kFactoryProgId, reviewcore::kIdMapProgId);

    const Markup door =
        core.create({L"Ada", L"Door swing clashes with duct", L"Door", L"Plan", L"Cloud", L"Rectangle Cloud", L""});
    std::printf("created markup %ld %ls\n", static_cast<long>(door.id), door.instanceId.c_str());
    const Markup duct =
        core.create({L"Ben", L"Duct route too low", L"Duct", L"Plan", L"Cloud", L"Polygon Cloud", door.instanceId});
    std::printf("created markup %ld %ls, a reply to markup %ld\n", static_cast<long>(duct.id), duct.instanceId.c_str(),
                static_cast<long>(door.id));

    const reviewcore::Bstr done(L"Done");
    reviewcore::check(door.metaData->put_Status(done.get()), L"put_Status");
    printReport(core);

    // A failed step takes back what it made.
    helper->setCreateFails(true);
    try {
        core.create({L"Ada", L"Never made", L"Extra", L"Plan", L"Cloud", L"Rectangle Cloud", L""});
        std::printf("the failing creation succeeded\n");
        return 1;
    } catch (const CallFailed& failure) {
        std::printf("creation refused: %s\n", failure.what());
    }
    helper->setCreateFails(false);
    printState(core, document);

    helper->setDeleteFails(true);
    try {
        core.remove(door.id);
        std::printf("the failing removal succeeded\n");
        return 1;
    } catch (const CallFailed& failure) {
        std::printf("removal refused: %s\n", failure.what());
    }
    helper->setDeleteFails(false);
    printState(core, document);
    printReport(core);

    core.remove(duct.id);
    std::printf("removed markup %ld\n", static_cast<long>(duct.id));
    printState(core, document);
    printReport(core);

    // Every step undone, the last first.
    for (;;) {
        const reviewcore::UndoResult undone = core.undo();
        if (!undone.undone) {
            break;
        }
        if (SUCCEEDED(undone.announced)) {
            std::printf("undone\n");
        } else {
            std::printf("undone; the listeners were not told: 0x%08lX\n", static_cast<unsigned long>(undone.announced));
        }
        printState(core, document);
        printReport(core);
    }
    std::printf("nothing left to undo\n");
    return 0;
}

} // namespace

int main()
{
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        return 1;
    }
    int status = 1;
    try {
        status = run();
    } catch (const std::exception& failure) {
        std::printf("stopped: %s\n", failure.what());
    }
    CoUninitialize();
    return status;
}
