// The review host's document commands at scale, in one run on one machine:
// open, save, report and export of documents of growing size, each against the
// module's own report of the same map, with the growth from the smallest size
// to each larger one; then one line of growing length read from standard input.
// The documents are made as the host saves them: each markup holds the
// properties of a markup of the built-in session, under labels of its own.
//
//   review_host_bench [--sizes 10000,50000,100000] [--line-megabytes 1,2,4,10]
#include "console/StandardInput.h"
#include "document/DocumentSnapshot.h"
#include "document/FileBytes.h"
#include "document/StoredDocument.h"
#include "session/ReviewSession.h"
#include "viewer/HostSteps.h"

#include "hostcom/ComApartment.h"
#include "hostcom/Scoped.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock cannot be set back, so the difference is real elapsed time. An exception from
// work passes through and no figure comes back.
double secondsOf(const std::function<void()>& work)
{
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// strtoul stops at the comma and the loop steps past it: "10,20" gives 10, then 20, and ends at
// the terminator. Empty text gives an empty list.
std::vector<std::size_t> numbersFrom(const char* text)
{
    std::vector<std::size_t> numbers;
    for (const char* at = text; *at;) {
        char* end = nullptr;
        numbers.push_back(std::strtoul(at, &end, 10));
        at = *end == ',' ? end + 1 : end;
    }
    return numbers;
}

demo::StoredProperty text(const wchar_t* name, std::wstring value, const wchar_t* category = L"")
{
    return demo::StoredProperty{name, std::move(value), category, L"string", L""};
}

// A document of that many markups, as the host saves a finished review.
demo::StoredDocument documentOf(std::size_t markups)
{
    demo::StoredDocument document;
    // Both counters point just past what the loop below uses up. Three markups take ids 1 to 3, so
    // the next is 4; instance numbers run downwards from the first, so the next is first - 3.
    document.nextMarkupId = static_cast<std::int64_t>(markups) + 1;
    document.nextInstanceNumber = demo::kFirstInstanceNumber - static_cast<std::int64_t>(markups);
    document.instances.reserve(markups);
    const std::wstring stamp = L"2026-12-24T04:56:17.000";
    for (std::size_t at = 0; at < markups; ++at) {
        const std::wstring number = std::to_wstring(at + 1);
        demo::StoredInstance instance;
        instance.instanceId = demo::instanceIdText(demo::kFirstInstanceNumber - static_cast<std::int64_t>(at));
        instance.markupId = static_cast<MarkupId>(at + 1);
        instance.name = L"m" + number;
        // InstanceId at the end of the list copies the text set above, so the property and the
        // instance's own field agree.
        instance.properties = {
            text(L"History",
                 L"[alice  round 1]\r\nStatus changed to: For Review\r\nCheck markup " + number + L".\r\n----\r\n"),
            demo::StoredProperty{L"Modified", stamp, L"", L"timeInstant", L""},
            demo::StoredProperty{L"Created", stamp, L"", L"timeInstant", L""},
            text(L"Author", L"alice"),
            text(L"Label", L"Markup " + number + L" of the level 1 plan"),
            text(L"Status", L"For Review"),
            text(L"Name", L"D-" + number),
            text(L"_view", L"Level 1 plan", L"hidden"),
            text(L"_Version", L"2.1", L"hidden"),
            text(L"_MarkupType", L"Cloud", L"hidden"),
            text(L"_DisplayType", L"Rectangle Cloud", L"hidden"),
            text(L"_MirrorText", L"", L"hidden"),
            text(L"InstanceId", instance.instanceId),
        };
        document.instances.push_back(std::move(instance));
    }
    return document;
}

struct Row {
    std::size_t markups;
    double open;
    double save;
    double report;
    double exportCsv;
    double moduleReport;
};

// The module's own report of the map that the document makes, without the host's work around it.
double moduleReportOf(const demo::StoredDocument& stored, demo::Output& out)
{
    // Loading stays outside the timed call, and report is declared outside it too, so its
    // destructor is not counted.
    demo::HostSteps steps;
    const std::unique_ptr<demo::OpenDocument> document = demo::loadDocument(stored, out, steps);
    hostcom::ScopedBstr report;
    return secondsOf([&] { document->host.idMap().getMetaDataMapText(report.receive()); });
}

// Each step relies on the one before: the document file must be written before open, opened before
// the other commands, and kept until the module's report has read it again.
Row measure(std::size_t markups, const std::wstring& folder, demo::Output& out)
{
    const std::wstring document = folder + L"bench-review.json";
    const std::wstring saved = folder + L"bench-review-saved.json";
    const std::wstring exported = folder + L"bench-review.csv";
    demo::replaceFile(document, demo::writeDocument(documentOf(markups)));
    Row row{markups, 0, 0, 0, 0, 0};
    {
        // The session ends with this block, before the module's report is timed and the files are
        // deleted.
        demo::ReviewSession session(out);
        row.open = secondsOf([&] { session.open(document); });
        // Saving goes to a second path, so the file read again below is still the one that open
        // was timed on.
        row.save = secondsOf([&] { session.save(saved); });
        row.report = secondsOf([&] { session.report(); });
        row.exportCsv = secondsOf([&] { session.exportReport(exported); });
    }
    row.moduleReport = moduleReportOf(demo::readDocument(demo::readFileBytes(document)), out);
    DeleteFileW(document.c_str());
    DeleteFileW(saved.c_str());
    DeleteFileW(exported.c_str());
    return row;
}

// One line of that many bytes, piped into standard input and read as a session reads it.
double lineSeconds(std::size_t bytes, demo::Output& out)
{
    HANDLE reading = nullptr;
    HANDLE writing = nullptr;
    // The suggested buffer is 65536 bytes and a line of 1 MB is longer, so writing needs its own
    // thread: the write would otherwise wait for a reader that has not started.
    CreatePipe(&reading, &writing, nullptr, 1 << 16);
    const HANDLE previous = GetStdHandle(STD_INPUT_HANDLE);
    SetStdHandle(STD_INPUT_HANDLE, reading);
    std::thread writer([&] {
        const std::string line = std::string(bytes, 'x') + "\n";
        DWORD written = 0;
        // WriteFile may take only part of the line, so at advances by what was written and the
        // next call sends the rest.
        for (std::size_t at = 0; at < line.size(); at += written) {
            if (!WriteFile(writing, line.data() + at, static_cast<DWORD>(line.size() - at), &written, nullptr)) {
                break;
            }
        }
        // Closing the write end lets the reader see the end of the input after the last byte.
        CloseHandle(writing);
    });
    double seconds = 0;
    {
        demo::StandardInput input(out);
        seconds = secondsOf([&] { input.next(); });
    }
    // The writer uses this function's locals by reference, so it must finish before they go.
    writer.join();
    // Put back before the pipe is closed, so standard input is not left naming a closed handle.
    SetStdHandle(STD_INPUT_HANDLE, previous);
    CloseHandle(reading);
    return seconds;
}

} // namespace

// The try spans the whole body, so its locals are already destroyed when the handler prints the
// message and returns 1.
int main(int argc, char** argv)
try {
    std::vector<std::size_t> sizes{10000, 50000, 100000};
    std::vector<std::size_t> lineMegabytes{1, 2, 4, 10};
    // Options are read in pairs. An unknown name is skipped with its value, and a last name
    // without a value is ignored.
    for (int at = 1; at + 1 < argc; at += 2) {
        if (std::strcmp(argv[at], "--sizes") == 0) {
            sizes = numbersFrom(argv[at + 1]);
        } else if (std::strcmp(argv[at], "--line-megabytes") == 0) {
            lineMegabytes = numbersFrom(argv[at + 1]);
        }
    }
    const hostcom::ComApartment apartment;
    wchar_t folder[MAX_PATH];
    // The path returned ends with a backslash, so measure appends file names directly.
    GetTempPathW(MAX_PATH, folder);
    // What the session prints goes nowhere: the figures are the run's output.
    const HANDLE nowhere =
        CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const HANDLE standardOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    // Standard output names NUL only while out is constructed and is put back before the first
    // table line.
    SetStdHandle(STD_OUTPUT_HANDLE, nowhere);
    demo::Output out(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, standardOutput);

    std::printf("review host document commands (seconds; growth against %zu markups; x module = against the "
                "module's own report of the same map)\n",
                sizes.front());
    std::printf("%9s %8s %8s %8s %8s %8s  %7s %7s %7s %7s  %8s %8s\n", "markups", "open", "save", "report", "export",
                "module", "open+", "save+", "report+", "export+", "report x", "export x");
    std::vector<Row> rows;
    for (const std::size_t markups : sizes) {
        rows.push_back(measure(markups, folder, out));
        // Both references are taken after push_back, which may move the rows. On the first pass
        // they name the same row; later, an open of 2.60 s against a first one of 0.50 s prints a
        // growth of 5.2.
        const Row& row = rows.back();
        const Row& first = rows.front();
        std::printf("%9zu %8.2f %8.2f %8.2f %8.2f %8.2f  %7.1f %7.1f %7.1f %7.1f  %8.1f %8.1f\n", row.markups, row.open,
                    row.save, row.report, row.exportCsv, row.moduleReport, row.open / first.open, row.save / first.save,
                    row.report / first.report, row.exportCsv / first.exportCsv, row.report / row.moduleReport,
                    row.exportCsv / row.moduleReport);
        std::fflush(stdout);
    }
    std::printf("one line from standard input (a pipe)\n%9s %8s %9s\n", "MB", "seconds", "s per MB");
    for (const std::size_t megabytes : lineMegabytes) {
        // Shifting by 20 turns megabytes into bytes, 2 into 2097152; the line feed comes on top.
        const double seconds = lineSeconds(megabytes << 20, out);
        std::printf("%9zu %8.3f %9.4f\n", megabytes, seconds, seconds / static_cast<double>(megabytes));
        std::fflush(stdout);
    }
    return 0;
} catch (const std::exception& error) {
    std::printf("FAILED: %s\n", error.what());
    return 1;
}
