// The randomized host-sequence harness. As a driver it plays programs made from consecutive
// seeds, each in a process of its own (the module's first use is part of what a program tests),
// under a watchdog, for a time budget; the first program that fails is shrunk (steps dropped while
// it still fails) and printed with a replay. As a program it plays one seed's threads over the
// registered Tessel.dll and checks what the host is left with.
//   tessel-stress [--seconds N] [--seed S] [--without FAMILIES] [--keep-going] [--limit MS] [--command TEXT]
//   tessel-stress --replay S [--steps LIST] [--without FAMILIES]
//   tessel-stress --program S [--steps LIST] [--without FAMILIES] [--quiet] [--list]
// FAMILIES: helper, locale, no-apartment, first-use, alloc (comma-separated). Exit status: 0 every program
// passed, 1 a program failed, 2 wrong arguments.
#include "Answers.h"
#include "HostThread.h"
#include "StressProgram.h"

#include "com/Scoped.h"
#include "contracts/host/TypedInstanceHelper.h"
#include "hostcom/ProcAddress.h"
#include "oxcommon/OxCommonHooks.h"

#include "Tessel.h"

#include <windows.h>
#include <objbase.h>
#include <wrl/client.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tessel::stress {

namespace {

using Microsoft::WRL::ComPtr;

// A program's exit code tells what failed first, so that shrinking keeps to one fault: a check
// during the steps, what the host was left with at the end, a damaged heap; a crash ends with its
// exception code, a hang with kHungExitCode (the watchdog's).
constexpr DWORD kFailedExitCode = 1;
// runChild treats 1, 10, 11 and 12 as failed checks and every other nonzero code as a crash, so a
// new code added here must also be added there and in RunResult::text().
constexpr DWORD kStepFailedExitCode = 10;
constexpr DWORD kLeftOverExitCode = 11;
constexpr DWORD kHeapDamagedExitCode = 12;
// runChild passes this to TerminateProcess and also stores it in the result, so shrink can compare
// a hang by exit code like the other faults.
constexpr DWORD kHungExitCode = 99;
// A smaller program is given up only after three runs without the same exit code.
constexpr int kShrinkTries = 3;
// Counts child runs, not candidates. If every run hangs at the default limit of 30 s, shrinking
// takes up to 120 x 30 s, which is one hour, whatever --seconds says.
constexpr int kShrinkRunLimit = 120;

const char* const kArchitecture = sizeof(void*) == 8 ? "x64" : "x86";

// Each character outside ASCII becomes one '?', so the result suits messages and ASCII options but
// cannot be turned back into a path.
std::string narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text) {
        out += c < 128 ? static_cast<char>(c) : '?';
    }
    return out;
}

// --- one program, in this process -------------------------------------------------------------

bool quietRun = false;

// The returned value makes Windows end the process with the exception code as its exit code. That
// is how runChild recognizes a crash and how shrink keeps to the same exception.
LONG WINAPI reportCrash(EXCEPTION_POINTERS* exception)
{
    if (!quietRun) {
        const void* address = exception->ExceptionRecord->ExceptionAddress;
        HMODULE module = nullptr;
        // The "?" stays when the address lies in no module. It holds no backslash, so find_last_of
        // gives npos, npos + 1 wraps to 0 and the whole text is printed. The module is then null
        // and the offset is the address itself, cut to 32 bits.
        wchar_t name[MAX_PATH] = L"?";
        if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                               static_cast<LPCWSTR>(address), &module)) {
            GetModuleFileNameW(module, name, MAX_PATH);
        }
        const std::wstring path(name);
        std::printf(
            "crash: exception 0x%08lX at %s+0x%lx\n",
            static_cast<unsigned long>(exception->ExceptionRecord->ExceptionCode),
            narrow(path.substr(path.find_last_of(L'\\') + 1)).c_str(),
            static_cast<unsigned long>(static_cast<const char*>(address) - reinterpret_cast<const char*>(module)));
        // A process ended by an exception does not flush its stdio buffers, so a redirected report
        // would be lost without this.
        std::fflush(stdout);
    }
    return EXCEPTION_EXECUTE_HANDLER;
}

// Reads the key's default value. The answer is empty when the read fails, be it a missing key or a
// path that does not fit in MAX_PATH characters.
std::wstring registeredServer(const CLSID& clsid)
{
    wchar_t guid[64];
    StringFromGUID2(clsid, guid, 64);
    const std::wstring key = std::wstring(L"CLSID\\") + guid + L"\\InprocServer32";
    wchar_t path[MAX_PATH];
    // RegGetValueW counts in bytes: 260 characters of two bytes give 520.
    DWORD size = sizeof path;
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, path, &size) != ERROR_SUCCESS) {
        return {};
    }
    return path;
}

std::wstring folderOf(const std::wstring& path)
{
    // Keeps the trailing backslash so that callers can append a name directly: C:\a\b.dll gives
    // C:\a\. A path without a backslash gives an empty text, because npos + 1 is 0.
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

std::wstring programFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return folderOf(std::wstring(path, length));
}

// A helper that makes no instance and touches no toolkit string: the first contact's creation
// reaches the toolkit through the module and then fails, without the harness binding it.
class NoInstancesHelper final : public TypedInstanceHelper {
public:
    void setDocument(void*) override {}
    // The null answer is what firstContact relies on: it expects the creation to end in E_FAIL for
    // lack of an instance.
    TypedInstance* createInstance(const KVXCore::KVXString&, const KVXCore::KVXString&, void**) override
    {
        return nullptr;
    }
    HRESULT undoCreateInstance(void*, bool) override { return E_FAIL; }
    HRESULT deleteInstance(TypedInstance*) override { return E_FAIL; }
    MessageDispatcher* messageDispatcher() override { return nullptr; }
    MessageSource* messageSource() override { return nullptr; }
    HRESULT setMarkupType(BSTR) override { return S_OK; }
};

std::string hex(HRESULT result)
{
    char buffer[16];
    // The cast makes a negative HRESULT print as eight digits: E_FAIL becomes 0x80004005, ten
    // characters plus the terminator, which fits the buffer.
    std::snprintf(buffer, sizeof buffer, "0x%08lX", static_cast<unsigned long>(result));
    return buffer;
}

// The thread's first contact with the module, as a host's first markup: a class object (through
// COM in a single-threaded apartment, directly elsewhere), a factory, and a creation, which has the
// module reach the toolkit. With the toolkit beside the host's common library, this creation
// answers E_FAIL (the helper made no instance); an empty text when it did.
std::string firstContact(const TesselEntry& tessel, Apartment apartment)
{
    ComPtr<IClassFactory> classObject;
    // A thread without an apartment cannot ask COM, so it calls the module's export. Threads of
    // any apartment other than the single-threaded one take that way too.
    const HRESULT got =
        apartment == Apartment::SingleThreaded
            ? CoGetClassObject(tessel.factoryClass, CLSCTX_INPROC_SERVER, nullptr, IID_PPV_ARGS(&classObject))
            : tessel.getClassObject(tessel.factoryClass, IID_PPV_ARGS(&classObject));
    if (got != S_OK) {
        return "first contact: the factory's class object: " + hex(got);
    }
    // The interface pointers are locals of this function, so they are released before runThread
    // leaves the apartment.
    ComPtr<IMetaDataFactory4> factory;
    const HRESULT made = classObject->CreateInstance(nullptr, IID_PPV_ARGS(&factory));
    if (made != S_OK) {
        return "first contact: a new factory: " + hex(made);
    }
    VARIANT helper;
    VariantInit(&helper);
    helper.vt = VT_BYREF;
    // byref is a void*, so the cast to the base comes first: the stored address is that of the
    // TypedInstanceHelper part, whatever the layout of the derived class.
    helper.byref = static_cast<TypedInstanceHelper*>(new NoInstancesHelper());
    // Without a viewer the helper is kept without a document (E_FAIL).
    factory->put__TypedInstanceHelper(helper);
    VARIANT delta;
    VariantInit(&delta);
    ComPtr<IMetaData2> created;
    // The ScopedBstr temporaries live until the end of this full expression, so the strings stay
    // valid for the whole call.
    const HRESULT creation = factory->CreateMetaData(
        ScopedBstr(L"__Markup_Instance_Id__1").get(), ScopedBstr(L"Ann").get(), ScopedBstr(L"Door").get(),
        ScopedBstr(L"").get(), ScopedBstr(L"M-1").get(), ScopedBstr(L"Plan").get(), ScopedBstr(L"Cloud").get(),
        ScopedBstr(L"Rectangle Cloud").get(), nullptr, VARIANT_TRUE, &delta, &created);
    // Two checks with different meanings: the first asks whether the guide lists this answer for
    // the call at all, the second whether it is the one answer that fits this situation. A success
    // passes no further than the second, since no instance was made.
    if (!documented(Call::CreateMetaData, creation)) {
        return "first contact: CreateMetaData answered " + hex(creation) + ", which the guide does not list for it";
    }
    if (creation != E_FAIL) {
        return "first contact: CreateMetaData answered " + hex(creation) +
               " where a creation that reaches the toolkit, whose helper makes no instance, answers 0x80004005";
    }
    return {};
}

// What one thread needs and what it brings back. The pointers refer to locals of playProgram,
// which waits for each thread before it returns. Only the thread writes `outcome` while it runs,
// and playProgram reads it after that wait, so no lock is needed.
struct ThreadRun {
    const TesselEntry* tessel;
    const ThreadProgram* program;
    int index;
    // `ready` belongs to one thread and tells that it has entered its apartment. `start` is shared
    // by all the threads and releases them together.
    HANDLE ready;
    HANDLE start;
    ThreadOutcome outcome;
};

// The host library, loaded once the module has loaded the toolkit it binds.
std::string loadHostLibrary(PlayThread& play)
{
    // The reference taken here is not given back, so the library is still loaded when playProgram
    // looks it up for the left-over check after the threads have ended.
    const HMODULE library = LoadLibraryW((programFolder() + kHostLibraryFile).c_str());
    play = library ? hostcom::procAddress<PlayThread>(library, kPlayThreadExport) : nullptr;
    return play ? std::string() : "the host library does not load: error " + std::to_string(GetLastError());
}

// Order matters here: enter the apartment, report ready, wait for the common start, make the first
// contact, load the host library, play the steps, leave the apartment.
DWORD WINAPI runThread(void* context)
{
    ThreadRun& run = *static_cast<ThreadRun*>(context);
    const bool com = run.program->apartment != Apartment::None;
    if (com &&
        FAILED(CoInitializeEx(nullptr, run.program->apartment == Apartment::SingleThreaded ? COINIT_APARTMENTTHREADED
                                                                                           : COINIT_MULTITHREADED))) {
        run.outcome = {true, "thread " + std::to_string(run.index) + ": CoInitializeEx failed"};
        // Set on failure too: playProgram waits without a time limit for each thread's event and
        // would otherwise hang until the watchdog ends the process.
        SetEvent(run.ready);
        return 0;
    }
    SetEvent(run.ready);
    // Holding every thread here until all have entered their apartments makes their first contacts
    // with the module overlap, instead of running one after another as the threads are created.
    WaitForSingleObject(run.start, INFINITE);
    const std::string contact = firstContact(*run.tessel, run.program->apartment);
    PlayThread play = nullptr;
    // The host library is tried only after a good first contact, which is what brings in the
    // toolkit it binds. After a failed one, a loader error would only hide the real cause.
    const std::string loaded = contact.empty() ? loadHostLibrary(play) : std::string();
    const std::string problem = !contact.empty() ? contact : loaded;
    if (!problem.empty()) {
        run.outcome = {true,
                       "thread " + std::to_string(run.index) + " (" + nameOf(run.program->apartment) + "): " + problem};
    } else {
        play(*run.tessel, *run.program, run.index, run.outcome);
    }
    // Balances the successful CoInitializeEx above. A thread without an apartment never entered
    // one and must not leave one.
    if (com) {
        CoUninitialize();
    }
    return 0;
}

// Waits for a thread on this apartment thread, serving the calls that COM brings meanwhile.
void waitServing(HANDLE thread)
{
    // The main thread is a single-threaded apartment, so a plain infinite wait would block calls
    // that other threads make into it. The outer test decides when to stop. The inner wait, of at
    // most 100 ms, only serves calls, so its result can be ignored.
    while (WaitForSingleObject(thread, 0) == WAIT_TIMEOUT) {
        DWORD index = 0;
        CoWaitForMultipleHandles(0, 100, 1, &thread, &index);
    }
}

// Plays one program in this process and returns its exit code. Set-up problems return 1 at once
// and are printed even in a quiet run. Later failures are collected, so the heaps are still
// examined after a failed step.
int playProgram(const Program& program)
{
    std::vector<std::string> failures;
    DWORD status = 0;
    const auto failAs = [&failures, &status](DWORD code, std::string what) {
        failures.push_back(std::move(what));
        // The first code wins while every message is kept: a failed step (10) followed by a
        // damaged heap (12) prints both and exits with 10, so shrinking follows the earlier fault.
        status = status != 0 ? status : code;
    };
    const auto fail = [&failAs](std::string what) { failAs(kLeftOverExitCode, std::move(what)); };

    TesselEntry tessel;
    // Before any other thread runs: COM's allocator takes a spy safely only while no other thread
    // allocates, frees or sizes task memory.
    tessel.taskMemory = &test::MallocSpy::instance();
    if (FAILED(CLSIDFromProgID(L"Tessel.MetaDataFactory.1", &tessel.factoryClass)) ||
        FAILED(CLSIDFromProgID(L"Tessel.IdMap.1", &tessel.mapClass))) {
        std::printf("set-up: the ProgIDs of Tessel.dll are not registered\n");
        return kFailedExitCode;
    }
    const std::wstring server = registeredServer(tessel.factoryClass);
    // The module that COM loads for the ProgID, which the threads without COM reach directly.
    const ScopedHModule module(LoadLibraryW(server.c_str()));
    if (!module.get()) {
        std::printf("set-up: the registered Tessel.dll (%s) does not load\n", narrow(server).c_str());
        return kFailedExitCode;
    }
    // The local `module` keeps the library loaded for the rest of this function. The two entry
    // points therefore stay valid for the threads and for the DllCanUnloadNow call after COM has
    // been asked to free unused libraries.
    tessel.module = module.get();
    tessel.getClassObject = hostcom::procAddress<decltype(tessel.getClassObject)>(module.get(), "DllGetClassObject");
    tessel.canUnloadNow = hostcom::procAddress<decltype(tessel.canUnloadNow)>(module.get(), "DllCanUnloadNow");
    if (!tessel.getClassObject || !tessel.canUnloadNow) {
        std::printf("set-up: Tessel.dll lacks its class object exports\n");
        return kFailedExitCode;
    }

    ComPtr<IUnknown> hostFinder;
    HMODULE hostLocaleLibrary = nullptr;
    if (program.hostLocale) {
        // The host shows another language than the module's: the module's first use follows it.
        if (FAILED(CoCreateInstance(oxcommon::serviceHandlerFinderClsid, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_PPV_ARGS(&hostFinder)))) {
            std::printf("set-up: the host's service handler finder is not registered\n");
            return kFailedExitCode;
        }
        const std::optional<oxcommon::Hooks> hooks = oxcommon::findHooks();
        hostLocaleLibrary = LoadLibraryW((folderOf(server) + L"de-DE\\QuiltworkViewerRes.dll").c_str());
        if (!hooks || !hostLocaleLibrary) {
            std::printf("set-up: the host's locale library cannot be handed out\n");
            return kFailedExitCode;
        }
        // Must come before any first contact, on this thread or another, because the module picks
        // up the host's language at its first use.
        hooks->setLocaleLibrary(hostLocaleLibrary);
    }
    // With the first-use family left out, the main thread makes the module's first use alone,
    // before other threads exist. The threads still make their own first contact later, but no
    // longer race for the very first one. SingleThreaded matches the apartment that run() entered.
    if (program.leftOut.firstUse) {
        const std::string contact = firstContact(tessel, Apartment::SingleThreaded);
        if (!contact.empty()) {
            std::printf("set-up: on the main thread, %s\n", contact.c_str());
            return kFailedExitCode;
        }
    }

    // A manual-reset event: one SetEvent releases all waiting threads, where an auto-reset event
    // would release just one.
    const ScopedHandle start(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::vector<std::unique_ptr<ThreadRun>> runs;
    std::vector<HANDLE> threads;
    for (std::size_t t = 0; t < program.threads.size(); ++t) {
        // Each ThreadRun is allocated on its own because its thread keeps the address. Stored
        // directly in the vector, it would move when the vector grows. The initializers follow the
        // order of the fields.
        runs.push_back(std::make_unique<ThreadRun>(ThreadRun{&tessel,
                                                             &program.threads[t],
                                                             static_cast<int>(t),
                                                             CreateEventW(nullptr, TRUE, FALSE, nullptr),
                                                             start.get(),
                                                             {}}));
        threads.push_back(CreateThread(nullptr, 0, &runThread, runs.back().get(), 0, nullptr));
    }
    for (const auto& run : runs) {
        // A plain wait is enough here: before setting this event a thread does nothing but enter
        // its apartment, so it makes no call that this thread would have to serve.
        WaitForSingleObject(run->ready, INFINITE);
        // The thread sets the event once and does not touch it again, so it can be closed as soon
        // as the wait returns.
        CloseHandle(run->ready);
    }
    SetEvent(start.get());
    for (HANDLE thread : threads) {
        waitServing(thread);
        CloseHandle(thread);
    }
    for (const auto& run : runs) {
        if (run->outcome.failed) {
            failAs(kStepFailedExitCode, run->outcome.message);
        }
    }
    // Left-overs are examined only after clean steps. A thread that stopped at a mismatch did not
    // play its program to the end, so what remains would say little.
    if (failures.empty()) {
        // GetModuleHandleW takes no reference and gives null when no thread loaded the library, as
        // in a program without threads. The check is then skipped.
        if (const HMODULE hostLibrary = GetModuleHandleW(kHostLibraryFile)) {
            if (const auto check = hostcom::procAddress<CheckLeftOvers>(hostLibrary, kCheckLeftOversExport)) {
                std::vector<std::string> leftOvers;
                check(tessel, leftOvers);
                for (std::string& leftOver : leftOvers) {
                    fail(std::move(leftOver));
                }
            }
        }
        // The finder is the last object this function itself holds from the host. It goes before
        // COM is asked to free unused libraries and before the module is asked whether it can
        // unload.
        if (hostFinder) {
            hostFinder.Reset();
        }
        CoFreeUnusedLibraries();
        // Anything but S_OK counts as a left-over: S_FALSE means that the module still considers
        // itself in use.
        const HRESULT unload = tessel.canUnloadNow();
        if (unload != S_OK) {
            char text[96];
            std::snprintf(text, sizeof text, "DllCanUnloadNow answered 0x%08lX once everything was released",
                          static_cast<unsigned long>(unload));
            fail(text);
        }
    }
    HANDLE heaps[64];
    const DWORD heapCount = GetProcessHeaps(64, heaps);
    for (DWORD h = 0; h < heapCount && h < 64; ++h) {
        // With a null block, HeapValidate checks the whole heap. This runs after failed steps as
        // well, and one damaged heap is enough to report.
        if (!HeapValidate(heaps[h], 0, nullptr)) {
            failAs(kHeapDamagedExitCode, "a heap of the process is damaged");
            break;
        }
    }
    if (!quietRun) {
        for (const std::string& failure : failures) {
            std::printf("failed: %s\n", failure.c_str());
        }
        std::fflush(stdout);
    }
    return static_cast<int>(status);
}

// --- the driver --------------------------------------------------------------------------------

struct Options {
    unsigned long long seconds = 60;
    // Optional, so that seed 0 given on the command line differs from no seed at all. The same
    // holds for `replay` and `program`.
    std::optional<unsigned long long> seed;
    std::optional<unsigned long long> replay;
    std::optional<unsigned long long> program;
    // No value means the whole program, while an empty set means a program with no steps, written
    // as "none" on the command line.
    std::optional<std::set<int>> steps;
    LeftOut leftOut;
    bool keepGoing = false;
    bool quiet = false;
    bool list = false;
    DWORD limitMilliseconds = 30000;
    std::string command;
};

struct RunResult {
    // NotStarted is the default, so runChild can return the untouched result when the process
    // cannot be created. It counts as a failure.
    enum class Kind { Passed, Failed, Crashed, Hung, NotStarted } kind = Kind::NotStarted;
    DWORD exitCode = 0;

    bool failed() const { return kind != Kind::Passed; }
    std::string text() const
    {
        char buffer[64];
        switch (kind) {
        case Kind::Passed:
            return "passed";
        case Kind::Failed:
            // The last branch is left for kFailedExitCode, which playProgram returns for set-up
            // problems.
            return exitCode == kStepFailedExitCode    ? "a check failed during the steps"
                   : exitCode == kLeftOverExitCode    ? "left something behind once everything was released"
                   : exitCode == kHeapDamagedExitCode ? "damaged a heap"
                                                      : "could not set up";
        case Kind::Hung:
            return "hung (ended by the watchdog)";
        case Kind::NotStarted:
            return "could not be started";
        case Kind::Crashed:
            std::snprintf(buffer, sizeof buffer, "crashed (exit code 0x%08lX)", static_cast<unsigned long>(exitCode));
            return buffer;
        }
        return "?";
    }
};

std::wstring wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

std::string programArguments(unsigned long long seed, const std::optional<std::set<int>>& steps, const LeftOut& leftOut)
{
    // Begins with a space because runChild appends it straight after the quoted program path. A
    // full example is " --program 7 --steps 0-4,7 --without locale". The left-out families must be
    // passed on, since the child builds its program from the seed and these together.
    std::string arguments = " --program " + std::to_string(seed);
    if (steps) {
        // An empty list would leave --steps without a value of its own, so "none" stands for it
        // and run() turns it back into an empty set.
        arguments += " --steps " + (steps->empty() ? std::string("none") : formatSteps(*steps));
    }
    const std::string without = formatLeftOut(leftOut);
    if (!without.empty()) {
        arguments += " --without " + without;
    }
    return arguments;
}

RunResult runChild(const std::string& arguments, bool quiet, DWORD limitMilliseconds)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // The path is quoted because it may hold spaces, which would otherwise split it into several
    // arguments.
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\"" + wide(arguments) + (quiet ? L" --quiet" : L"");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    RunResult result;
    // The child writes to the same output, so text still buffered here would appear after the
    // child's.
    std::fflush(stdout);
    // CreateProcessW may write into the command line, hence data() on a string of our own instead
    // of a constant. Handles are inherited so that a redirected output reaches the child, and the
    // environment is inherited with what run() set in it.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        return result;
    }
    const ScopedHandle processHandle(process.hProcess);
    const ScopedHandle threadHandle(process.hThread);
    if (WaitForSingleObject(process.hProcess, limitMilliseconds) == WAIT_TIMEOUT) {
        TerminateProcess(process.hProcess, kHungExitCode);
        // TerminateProcess only starts the ending. Waiting for it keeps a dying program from
        // overlapping with the next one.
        WaitForSingleObject(process.hProcess, INFINITE);
        result.kind = RunResult::Kind::Hung;
        result.exitCode = kHungExitCode;
        return result;
    }
    GetExitCodeProcess(process.hProcess, &result.exitCode);
    const bool checked = result.exitCode == kFailedExitCode || result.exitCode == kStepFailedExitCode ||
                         result.exitCode == kLeftOverExitCode || result.exitCode == kHeapDamagedExitCode;
    result.kind = result.exitCode == 0 ? RunResult::Kind::Passed
                  : checked            ? RunResult::Kind::Failed
                                       : RunResult::Kind::Crashed;
    return result;
}

// Drops steps while the program still fails with the same exit code (the same kind of fault):
// halves, then quarters, ... down to single steps. A failure of a race may not come at every run,
// so each smaller program gets a few tries.
std::set<int> shrink(const Options& options, unsigned long long seed, const Program& program, DWORD fault)
{
    // Holds step numbers of the full program. They are not renumbered as steps are dropped,
    // because each child rebuilds the full program from the seed and then keeps the listed
    // numbers.
    std::vector<int> kept;
    for (int n = 0; n < program.stepCount(); ++n) {
        kept.push_back(n);
    }
    int runs = 0;
    // Ten steps give chunks of 5, 2 and 1. A program of one step gives a first chunk of 0, so the
    // loop does not run and the step is kept.
    for (std::size_t chunk = kept.size() / 2; chunk >= 1 && runs < kShrinkRunLimit; chunk /= 2) {
        std::size_t at = 0;
        while (at < kept.size() && runs < kShrinkRunLimit) {
            // The candidate is `kept` without the range from `at` to `at + chunk`. With steps 0-9
            // and a chunk of 5, the first candidate is 5-9. If that still fails, the next one,
            // again at position 0, is the program without steps.
            std::vector<int> candidate(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(at));
            // Clamps the last chunk, which may be shorter: with 5 steps kept, a chunk of 2 at
            // position 4 drops one step.
            const std::size_t end = std::min(kept.size(), at + chunk);
            candidate.insert(candidate.end(), kept.begin() + static_cast<std::ptrdiff_t>(end), kept.end());
            const std::set<int> steps(candidate.begin(), candidate.end());
            bool stillFails = false;
            // One run with the same fault is enough to accept the candidate. The run limit is
            // tested before each attempt, so the total never passes it.
            for (int attempt = 0; attempt < kShrinkTries && !stillFails && runs < kShrinkRunLimit; ++attempt) {
                ++runs;
                stillFails = runChild(programArguments(seed, steps, options.leftOut), true, options.limitMilliseconds)
                                 .exitCode == fault;
            }
            if (stillFails) {
                // `at` stays where it is, because the steps after the dropped chunk have moved
                // into its place and are tried next.
                kept = std::move(candidate);
            } else {
                at += chunk;
            }
        }
        if (chunk == 1) {
            break;
        }
    }
    std::printf("tessel-stress: shrinking took %d runs\n", runs);
    return std::set<int>(kept.begin(), kept.end());
}

std::string replayCommand(const Options& options, unsigned long long seed, const std::set<int>& steps)
{
    // --command lets a caller that starts the harness in another way have its own command shown in
    // the replay line.
    std::string command = options.command.empty() ? std::string("tessel-stress") : options.command;
    command += " --replay " + std::to_string(seed) + " --steps " + (steps.empty() ? "none" : formatSteps(steps));
    const std::string without = formatLeftOut(options.leftOut);
    if (!without.empty()) {
        command += " --without " + without;
    }
    return command;
}

int replay(const Options& options)
{
    const unsigned long long seed = *options.replay;
    Program program = makeProgram(seed, options.leftOut);
    if (options.steps) {
        // Only the listing uses this reduced program. The child builds its own from the same seed,
        // steps and left-out families.
        program = program.keeping(*options.steps);
    }
    std::printf("%s", listing(program).c_str());
    const RunResult result =
        runChild(programArguments(seed, options.steps, options.leftOut), false, options.limitMilliseconds);
    std::printf("tessel-stress: program %llu %s\n", seed, result.text().c_str());
    return result.failed() ? 1 : 0;
}

int drive(const Options& options)
{
    // Without --seed, the tick count and the process id are mixed so that separate runs start from
    // different seeds. The seed is printed, which lets a run be repeated.
    const unsigned long long first =
        options.seed ? *options.seed : (GetTickCount64() * 2654435761ull) ^ GetCurrentProcessId();
    std::printf("tessel-stress (%s): programs from seed %llu for %llu s%s%s\n", kArchitecture, first, options.seconds,
                formatLeftOut(options.leftOut).empty() ? "" : ", leaving out ", formatLeftOut(options.leftOut).c_str());
    std::fflush(stdout);
    const ULONGLONG started = GetTickCount64();
    unsigned long long programs = 0;
    std::vector<std::pair<unsigned long long, std::string>> failed;
    // The budget is tested only between programs, so the last one may run past it by up to its own
    // limit, and shrinking comes on top.
    while (GetTickCount64() - started < options.seconds * 1000) {
        // Computed before the count goes up: the first program gets `first` itself, while messages
        // number the programs from 1.
        const unsigned long long seed = first + programs;
        ++programs;
        const RunResult result =
            runChild(programArguments(seed, std::nullopt, options.leftOut), false, options.limitMilliseconds);
        if (!result.failed()) {
            continue;
        }
        std::printf("tessel-stress: program %llu (seed %llu) %s\n", programs, seed, result.text().c_str());
        std::fflush(stdout);
        failed.emplace_back(seed, result.text());
        // With --keep-going, failures are only collected for the closing list. Shrinking and the
        // replay line belong to a run that stops at its first failure.
        if (options.keepGoing) {
            continue;
        }
        const Program program = makeProgram(seed, options.leftOut);
        // The exit code of the original failure is the fault that each smaller program must
        // reproduce.
        const std::set<int> steps = shrink(options, seed, program, result.exitCode);
        std::printf("tessel-stress: minimal program (%zu of %d steps):\n%s", steps.size(), program.stepCount(),
                    listing(program.keeping(steps)).c_str());
        std::printf("tessel-stress: replay: %s\n", replayCommand(options, seed, steps).c_str());
        break;
    }
    // Includes the time spent shrinking, so the rate per minute drops after a failure.
    const double seconds = static_cast<double>(GetTickCount64() - started) / 1000.0;
    std::printf("tessel-stress: %llu programs in %.0f s (%.1f per minute), seeds %llu to %llu; %zu failed\n", programs,
                seconds, seconds > 0 ? static_cast<double>(programs) * 60.0 / seconds : 0.0, first,
                first + programs - 1, failed.size());
    for (const auto& [seed, text] : failed) {
        std::printf("tessel-stress:   seed %llu %s\n", seed, text.c_str());
    }
    return failed.empty() ? 0 : 1;
}

bool parseNumber(const wchar_t* text, unsigned long long& value)
{
    wchar_t* end = nullptr;
    value = std::wcstoull(text, &end, 10);
    // The whole text must be used up: "12" is accepted, while "12x" and an empty text are not.
    return end && end != text && *end == 0;
}

int usage(const char* problem)
{
    std::fprintf(stderr,
                 "tessel-stress: %s\n"
                 "usage: tessel-stress [--seconds N] [--seed S] [--without FAMILIES] [--keep-going] [--limit MS]\n"
                 "       tessel-stress --replay S [--steps LIST] [--without FAMILIES]\n"
                 "FAMILIES: helper, locale, no-apartment, first-use, alloc (comma-separated)\n",
                 problem);
    return 2;
}

int run(int argc, wchar_t** argv)
{
    Options options;
    for (int a = 1; a < argc; ++a) {
        const std::wstring argument = argv[a];
        const bool hasValue = a + 1 < argc;
        unsigned long long number = 0;
        // The order of the branches matters. Options without a value come first, then the test
        // that a value follows, then the options that take text. Whatever remains must take a
        // number, which is read before the name is compared, so a new text option must stand
        // before that point.
        if (argument == L"--quiet") {
            options.quiet = true;
        } else if (argument == L"--list") {
            options.list = true;
        } else if (argument == L"--keep-going") {
            options.keepGoing = true;
        } else if (!hasValue) {
            return usage(("unknown argument or missing value: " + narrow(argument)).c_str());
        } else if (argument == L"--steps") {
            std::set<int> steps;
            const std::string list = narrow(argv[++a]);
            // "none" skips the parser and leaves the set empty, which keeps no step. Leaving out
            // --steps keeps them all.
            if (list != "none" && !parseSteps(list, steps)) {
                return usage("--steps takes numbers and ranges such as 0-4,7");
            }
            options.steps = steps;
        } else if (argument == L"--without") {
            if (!parseLeftOut(narrow(argv[++a]), options.leftOut)) {
                return usage("--without takes helper, locale, no-apartment, first-use or alloc");
            }
        } else if (argument == L"--command") {
            options.command = narrow(argv[++a]);
        } else if (!parseNumber(argv[++a], number)) {
            return usage(("a number must follow " + narrow(argument)).c_str());
        } else if (argument == L"--seconds") {
            options.seconds = number;
        } else if (argument == L"--seed") {
            options.seed = number;
        } else if (argument == L"--replay") {
            options.replay = number;
        } else if (argument == L"--program") {
            options.program = number;
        } else if (argument == L"--limit") {
            options.limitMilliseconds = static_cast<DWORD>(number);
        } else {
            return usage(("unknown argument " + narrow(argument)).c_str());
        }
    }
    if (options.program) {
        quietRun = options.quiet;
        // Set before any library is loaded: an error box would hold the unattended child until the
        // watchdog ended it, and a crash would be reported as a hang.
        SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
        SetUnhandledExceptionFilter(&reportCrash);
        Program program = makeProgram(*options.program, options.leftOut);
        if (options.steps) {
            program = program.keeping(*options.steps);
        }
        // Listing ends before COM starts, so it needs neither the registered module nor a host.
        if (options.list) {
            std::printf("%s", listing(program).c_str());
            return 0;
        }
        // The main thread becomes a single-threaded apartment, which waitServing and the first
        // contact on this thread count on.
        if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
            return usage("COM does not start");
        }
        const int status = playProgram(program);
        // The process ends without leaving its apartment: nothing of the module runs at exit.
        std::fflush(stdout);
        return status;
    }
    // Every BSTR goes through the task allocator, where the programs count them.
    SetEnvironmentVariableW(L"OANOCACHE", L"1");
    // The variable set above reaches the programs through the environment that runChild passes on.
    // A program started directly with --program has returned before this point and runs with the
    // environment it was given.
    return options.replay ? replay(options) : drive(options);
}

} // namespace

} // namespace tessel::stress

int wmain(int argc, wchar_t** argv)
{
    return tessel::stress::run(argc, argv);
}
