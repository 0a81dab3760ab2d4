// The review host's document commands at scale: open, save, report, exports,
// summary page and merge of documents of growing size, each the median of
// several runs with their spread, with the growth from the smallest size to
// each larger one, beside floors (the same document read from its file and
// parsed without the viewer, the same bytes written); then one line of growing
// length read from standard input. The documents are made as the host saves
// them: each markup holds the properties of a markup of the built-in session,
// under labels of its own, and one author in a hundred markups is another.
// The merge joins a second reviewer's copy of the same size: the first half
// shared (a half of those changed since), the second half its own, whose
// instance ids collide with the open document's; the merged document holds
// one and a half times the markups, and is saved.
//
// Save runs twice in each run, right after open and again after the report,
// exports and summary page, and the merged document is saved after the merge:
// a save whose allocations depended on what earlier work freed on the heap
// would show as a difference between them (beyond the merged document's size).
//
//   review_host_bench [--sizes 10000,100000] [--runs 5] [--line-megabytes 1,2,4,10]
#include "console/StandardInput.h"
#include "document/FileBytes.h"
#include "document/StoredDocument.h"
#include "session/ReviewSession.h"

#include "hostcom/ComApartment.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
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

// The runs of one figure: their median, and the least and the largest as its spread.
class Runs {
public:
    void add(double seconds) { seconds_.push_back(seconds); }
    double median() const
    {
        std::vector<double> sorted = seconds_;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t middle = sorted.size() / 2;
        return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
    }
    double least() const { return *std::min_element(seconds_.begin(), seconds_.end()); }
    double largest() const { return *std::max_element(seconds_.begin(), seconds_.end()); }

private:
    std::vector<double> seconds_;
};

demo::StoredProperty text(const wchar_t* name, std::wstring value, const wchar_t* category = L"")
{
    return demo::StoredProperty{name, std::move(value), category, L"string", L""};
}

// One markup as the host saves it.
struct MarkupFields {
    std::int64_t instanceNumber;
    MarkupId markupId;
    std::wstring name;
    std::wstring author;
    std::wstring status;
    std::wstring created;
    std::wstring modified;
    std::wstring history;
};

demo::StoredInstance instanceOf(const MarkupFields& fields, const std::wstring& label)
{
    demo::StoredInstance instance;
    instance.instanceId = demo::instanceIdText(fields.instanceNumber);
    instance.markupId = fields.markupId;
    instance.name = fields.name;
    instance.properties = {
        text(L"History", fields.history),
        demo::StoredProperty{L"Modified", fields.modified, L"", L"timeInstant", L""},
        demo::StoredProperty{L"Created", fields.created, L"", L"timeInstant", L""},
        text(L"Author", fields.author),
        text(L"Label", label),
        text(L"Status", fields.status),
        text(L"Name", L"D-" + std::to_wstring(fields.markupId)),
        text(L"_view", L"Level 1 plan", L"hidden"),
        text(L"_Version", L"2.1", L"hidden"),
        text(L"_MarkupType", L"Cloud", L"hidden"),
        text(L"_DisplayType", L"Rectangle Cloud", L"hidden"),
        text(L"_MirrorText", L"", L"hidden"),
        text(L"InstanceId", instance.instanceId),
    };
    return instance;
}

const std::wstring kCreated = L"2026-12-24T04:56:17.000";
const std::wstring kOtherCreated = L"2026-12-24T05:12:40.000";
const std::wstring kChanged = L"2026-12-27T09:30:02.000";

std::wstring firstEntry(const std::wstring& author, std::size_t number)
{
    return L"[" + author + L"  round 1]\r\nStatus changed to: For Review\r\nCheck markup " + std::to_wstring(number) +
           L".\r\n----\r\n";
}

std::wstring authorOf(std::size_t at)
{
    // One author for each hundred markups, so that the author chart has as many bars as a large review.
    return L"reviewer " + std::to_wstring(at / 100 + 1);
}

// A document of that many markups, as the host saves a finished review.
demo::StoredDocument documentOf(std::size_t markups)
{
    demo::StoredDocument document;
    document.nextMarkupId = static_cast<std::int64_t>(markups) + 1;
    document.nextInstanceNumber = demo::kFirstInstanceNumber - static_cast<std::int64_t>(markups);
    document.instances.reserve(markups);
    for (std::size_t at = 0; at < markups; ++at) {
        const std::wstring author = authorOf(at);
        const MarkupFields fields{demo::kFirstInstanceNumber - static_cast<std::int64_t>(at),
                                  static_cast<MarkupId>(at + 1),
                                  L"m" + std::to_wstring(at + 1),
                                  author,
                                  L"For Review",
                                  kCreated,
                                  kCreated,
                                  firstEntry(author, at + 1)};
        document.instances.push_back(
            instanceOf(fields, L"Markup " + std::to_wstring(at + 1) + L" of the level 1 plan"));
    }
    return document;
}

// The second reviewer's copy: the first half of the markups the same, a half of
// those since set to Done; in place of the second half, markups of its own
// under the same instance ids, created at another time.
demo::StoredDocument otherReviewOf(std::size_t markups)
{
    demo::StoredDocument document = documentOf(markups);
    for (std::size_t at = 0; at < markups / 4; ++at) {
        demo::StoredInstance& instance = document.instances[at];
        for (demo::StoredProperty& property : instance.properties) {
            if (property.name == L"Status") {
                property.value = L"Done";
            } else if (property.name == L"Modified") {
                property.value = kChanged;
            } else if (property.name == L"History") {
                property.value = L"[bob  round 2]\r\nStatus changed to: Done\r\n----\r\n" + property.value;
            }
        }
    }
    for (std::size_t at = markups / 2; at < markups; ++at) {
        const MarkupFields fields{demo::kFirstInstanceNumber - static_cast<std::int64_t>(at),
                                  static_cast<MarkupId>(at + 1),
                                  L"b" + std::to_wstring(at + 1),
                                  L"bob",
                                  L"For Review",
                                  kOtherCreated,
                                  kOtherCreated,
                                  firstEntry(L"bob", at + 1)};
        document.instances[at] = instanceOf(fields, L"Second reviewer's markup " + std::to_wstring(at + 1));
    }
    return document;
}

struct Files {
    std::wstring document;
    std::wstring other;
    std::wstring saved;
    std::wstring csv;
    std::wstring annotations;
    std::wstring summary;
    std::wstring merged;

    void remove() const
    {
        for (const std::wstring* file : {&document, &other, &saved, &csv, &annotations, &summary, &merged}) {
            DeleteFileW(file->c_str());
        }
    }
};

// The stages of one run, in the order they run.
enum Stage {
    kOpen,
    kSave,
    kReport,
    kExport,
    kAnnotations,
    kSummary,
    kSaveAgain,
    kMerge,
    kSaveMerged,
    kRead,
    kWrite,
    kStages
};

constexpr const char* kStageNames[kStages] = {"open",           "save",        "report",      "export CSV",
                                              "export JSON-LD", "summary",     "save again",  "merge",
                                              "save merged",    "floor: read", "floor: write"};

struct Row {
    std::size_t markups = 0;
    Runs stages[kStages];
};

void runOnce(const Files& files, Row& row, demo::Output& out)
{
    {
        demo::ReviewSession session(out);
        row.stages[kOpen].add(secondsOf([&] { session.open(files.document); }));
        row.stages[kSave].add(secondsOf([&] { session.save(files.saved); }));
        row.stages[kReport].add(secondsOf([&] { session.report(); }));
        row.stages[kExport].add(secondsOf([&] { session.exportReport(files.csv); }));
        row.stages[kAnnotations].add(secondsOf([&] { session.exportReport(files.annotations); }));
        row.stages[kSummary].add(secondsOf([&] { session.summary(files.summary); }));
        row.stages[kSaveAgain].add(secondsOf([&] { session.save(files.saved); }));
        row.stages[kMerge].add(secondsOf([&] { session.merge(files.other); }));
        row.stages[kSaveMerged].add(secondsOf([&] { session.save(files.merged); }));
    }
    // The floors: the same file read and parsed without the viewer, the same bytes written.
    std::string bytes;
    row.stages[kRead].add(secondsOf([&] { demo::readDocument(bytes = demo::readFileBytes(files.document)); }));
    row.stages[kWrite].add(secondsOf([&] { demo::replaceFile(files.saved, bytes); }));
}

Row measure(std::size_t markups, std::size_t runs, const std::wstring& folder, demo::Output& out)
{
    // Named after the process, so that two benchmarks can run side by side.
    const std::wstring stem = folder + L"bench-review-" + std::to_wstring(GetCurrentProcessId());
    const Files files{stem + L".json",   stem + L"-other.json", stem + L"-saved.json", stem + L".csv",
                      stem + L".jsonld", stem + L".html",       stem + L"-merged.json"};
    demo::replaceFile(files.document, demo::writeDocument(documentOf(markups)));
    demo::replaceFile(files.other, demo::writeDocument(otherReviewOf(markups)));
    Row row;
    row.markups = markups;
    for (std::size_t run = 0; run < runs; ++run) {
        runOnce(files, row, out);
        // The merge did its work: the shared half joined, the colliding half added under fresh ids.
        const std::size_t merged = demo::readDocument(demo::readFileBytes(files.merged)).instances.size();
        if (run == 0 && merged != markups + markups / 2) {
            throw std::runtime_error("the merged document holds " + std::to_string(merged) + " instances, not " +
                                     std::to_string(markups + markups / 2));
        }
    }
    files.remove();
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

// "7.11 s (6.90-7.40)": the median and the spread of the runs.
std::string figure(const Runs& runs)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f s (%.2f-%.2f)", runs.median(), runs.least(), runs.largest());
    return text;
}

// The growth of the median from the first row to the last, with its spread: the
// last row's least over the first's largest, to the last's largest over the first's least.
std::string growth(const Row& first, const Row& last, Stage stage)
{
    const Runs& from = first.stages[stage];
    const Runs& to = last.stages[stage];
    char text[64];
    std::snprintf(text, sizeof text, "%.1fx (%.1f-%.1f)", to.median() / from.median(), to.least() / from.largest(),
                  to.largest() / from.least());
    return text;
}

} // namespace

int main(int argc, char** argv)
try {
    std::vector<std::size_t> sizes{10000, 100000};
    std::vector<std::size_t> lineMegabytes{1, 2, 4, 10};
    std::size_t runs = 5;
    for (int at = 1; at < argc; ++at) {
        const bool valued = at + 1 < argc;
        if (valued && std::strcmp(argv[at], "--sizes") == 0) {
            sizes = numbersFrom(argv[++at]);
        } else if (valued && std::strcmp(argv[at], "--line-megabytes") == 0) {
            lineMegabytes = numbersFrom(argv[++at]);
        } else if (valued && std::strcmp(argv[at], "--runs") == 0) {
            runs = std::max<std::size_t>(1, std::strtoul(argv[++at], nullptr, 10));
        }
    }
    const hostcom::ComApartment apartment;
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    // What the session prints goes nowhere: the figures are the run's output.
    const HANDLE nowhere =
        CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const HANDLE standardOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, nowhere);
    demo::Output out(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, standardOutput);

#if defined(_WIN64)
    const char* const architecture = "x64";
#else
    const char* const architecture = "x86";
#endif
    std::printf("review host document commands, %s (seconds: median of %zu runs, least-largest; growth of the median "
                "against %zu markups)\n",
                architecture, runs, sizes.front());
    std::vector<Row> rows;
    for (const std::size_t markups : sizes) {
        rows.push_back(measure(markups, runs, folder, out));
        const Row& row = rows.back();
        std::printf("%zu markups (merge: %zu + %zu, %zu after)\n", markups, markups, markups, markups + markups / 2);
        for (int stage = 0; stage < kStages; ++stage) {
            std::printf("  %-15s %-24s growth %s\n", kStageNames[stage], figure(row.stages[stage]).c_str(),
                        growth(rows.front(), row, static_cast<Stage>(stage)).c_str());
        }
        std::fflush(stdout);
    }
    std::printf("one line from standard input (a pipe; median of %zu runs, least-largest)\n%9s %24s %9s\n", runs, "MB",
                "seconds", "s per MB");
    for (const std::size_t megabytes : lineMegabytes) {
        Runs line;
        for (std::size_t run = 0; run < runs; ++run) {
            line.add(lineSeconds(megabytes << 20, out));
        }
        std::printf("%9zu %24s %9.4f\n", megabytes, figure(line).c_str(),
                    line.median() / static_cast<double>(megabytes));
        std::fflush(stdout);
    }
    const Row& first = rows.front();
    const Row& last = rows.back();
    std::printf("summary3: review host %s, %zu -> %zu markups, median of %zu runs (spread): growth open %s, save %s, "
                "report %s, export %s, summary %s, merge %s; at %zu: open %s, save %s, save again %s, summary %s, "
                "merge %s, save merged %s\n",
                architecture, first.markups, last.markups, runs, growth(first, last, kOpen).c_str(),
                growth(first, last, kSave).c_str(), growth(first, last, kReport).c_str(),
                growth(first, last, kExport).c_str(), growth(first, last, kSummary).c_str(),
                growth(first, last, kMerge).c_str(), last.markups, figure(last.stages[kOpen]).c_str(),
                figure(last.stages[kSave]).c_str(), figure(last.stages[kSaveAgain]).c_str(),
                figure(last.stages[kSummary]).c_str(), figure(last.stages[kMerge]).c_str(),
                figure(last.stages[kSaveMerged]).c_str());
    return 0;
} catch (const std::exception& error) {
    std::printf("FAILED: %s\n", error.what());
    return 1;
}
