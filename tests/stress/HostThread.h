// The host library of the stress harness (tessel_stress_host.dll): it binds the toolkit, as the
// sample host's objects do, so the harness loads it on each thread only once Tessel.dll's first
// use has loaded the toolkit from the host's folder (the program's folder holds none).
//
// One thread of a stress program: a host of its own (factory and id map from Tessel.dll, the
// sample viewer, its document and typed-instance helper, a listener on the helper's dispatcher)
// that plays the thread's steps and keeps a model of what each markup's record must hold: what
// was last written successfully. Every answer is checked against the guide's table (Answers.h)
// and against what the model expects; the first mismatch ends the thread's steps.
#pragma once

#include "MallocSpy.h"
#include "StressProgram.h"

#include <windows.h>
#include <unknwn.h>

#include <string>
#include <vector>

namespace tessel::stress {

// Tessel.dll as every thread reaches it: its entry points and the classes of its ProgIDs.
struct TesselEntry {
    HMODULE module = nullptr;
    HRESULT(STDAPICALLTYPE* getClassObject)(REFCLSID, REFIID, void**) = nullptr;
    HRESULT(STDAPICALLTYPE* canUnloadNow)() = nullptr;
    CLSID factoryClass{};
    CLSID mapClass{};
    // The process's task-memory spy, registered by the program before its threads start: COM's
    // allocator cannot take a spy while other threads use task memory.
    test::MallocSpy* taskMemory = nullptr;
};

struct ThreadOutcome {
    bool failed = false;
    // The failed check, with the step it happened in.
    std::string message;
};

inline constexpr wchar_t kHostLibraryFile[] = L"tessel_stress_host.dll";

// Plays `program` on the calling thread, which has entered its apartment already.
inline constexpr char kPlayThreadExport[] = "tesselStressPlayThread";
using PlayThread = void (*)(const TesselEntry& tessel, const ThreadProgram& program, int threadIndex,
                            ThreadOutcome& outcome);

// Once every thread has ended and released what it made: appends what the host was left with (live
// helpers, task memory not given back since the library's first thread started) to `failures`.
inline constexpr char kCheckLeftOversExport[] = "tesselStressCheckLeftOvers";
using CheckLeftOvers = void (*)(const TesselEntry& tessel, std::vector<std::string>& failures);

} // namespace tessel::stress
