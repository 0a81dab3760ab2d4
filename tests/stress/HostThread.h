// One thread of a stress program: a host of its own (factory and id map from Tessel.dll, the
// sample viewer, its document and typed-instance helper, a listener on the helper's dispatcher)
// that plays the thread's steps and keeps a model of what each markup's record must hold: what
// was last written successfully. Every answer is checked against the guide's table (Answers.h)
// and against what the model expects; the first mismatch ends the thread's steps.
#pragma once

#include "StressProgram.h"

#include <windows.h>
#include <unknwn.h>

#include <string>

namespace tessel::stress {

// Tessel.dll as every thread reaches it: its entry points and the classes of its ProgIDs.
struct TesselEntry {
    HMODULE module = nullptr;
    HRESULT(STDAPICALLTYPE* getClassObject)(REFCLSID, REFIID, void**) = nullptr;
    HRESULT(STDAPICALLTYPE* canUnloadNow)() = nullptr;
    CLSID factoryClass{};
    CLSID mapClass{};
};

struct ThreadOutcome {
    bool failed = false;
    // The failed check, with the step it happened in.
    std::string message;
    int steps = 0;
};

// Plays `program` on the calling thread, which has entered its apartment already, once `start`
// is set.
ThreadOutcome playThread(const TesselEntry& tessel, const ThreadProgram& program, int threadIndex, HANDLE start);

} // namespace tessel::stress
