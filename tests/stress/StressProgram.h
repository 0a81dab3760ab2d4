// A stress program: the host calls of several threads, made from a seed. The same seed gives the
// same program on every machine and architecture (the generator is the harness's own, not the
// standard library's distributions). Every step has a number in the whole program, by which a
// replay keeps a subset of the steps.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace tessel::stress {

// The apartment a thread of the program works in.
enum class Apartment { SingleThreaded, Multithreaded, None };

// What a step does on its thread's host.
enum class Action {
    Create,        // a new markup, undoably, mapped
    Put,           // one record field written
    Read,          // every record field read and compared with the model
    Delete,        // unmap, then DeleteMetaData
    UndoDelete,    // the instance anew, CreateMetaDataFromInstance, UndoDeleteMetaData, mapped again
    UndoCreate,    // unmap, then UndoCreateMetaData with the creation delta
    ToggleMapping, // unmap a mapped markup, map an unmapped one
    Report,        // getMetaDataMapText, taken apart line by line
    ReplaceHelper, // a new typed-instance helper for the factory
    ReplaceViewer, // a new viewer for the factory
    Unload,        // DllCanUnloadNow (and CoFreeUnusedLibraries in a single-threaded apartment)
};

// What the thread's listener does inside the first delivery of the step, if anything.
enum class Reaction {
    None,
    Read,
    PutLabel,
    Delete,
    UndoCreate,
    Unmap,
    ReplaceHelper,
    ReplaceViewer,
    ReleaseMetaData,
    ReleaseMap
};

// An allocation that fails during the step's calls into the module, on the step's thread only.
enum class Failure { None, TaskMemory, Heap };

struct Step {
    int number = 0;
    Action action = Action::Read;
    std::uint32_t markup = 0; // chooses among the thread's markups at run time
    std::uint32_t field = 0;  // the field a put writes
    std::uint32_t value = 0;  // chooses the text a put writes
    Reaction reaction = Reaction::None;
    bool reactsOnSameMarkup = true;
    std::uint32_t reactionMarkup = 0;
    Failure failure = Failure::None;
    std::uint32_t failAt = 0; // the allocation that fails, counted from the step's start
};

struct ThreadProgram {
    Apartment apartment = Apartment::SingleThreaded;
    std::vector<Step> steps;
};

// Families of behaviour that a run can leave out, to measure the others while a known defect of
// one is being mended.
struct LeftOut {
    bool helperReplacement = false; // no ReplaceHelper step or reaction
    bool hostLocale = false;        // the host's service handler answers no locale library
    bool noApartment = false;       // no thread without an apartment
    bool firstUse = false;          // the main thread makes the module's first use before the threads start
    bool allocationFailures = false;
};

struct Program {
    std::uint64_t seed = 0;
    LeftOut leftOut;
    // Whether the host's service handler answers a locale library of another locale than the
    // module's, so that the module's first use switches its resource library.
    bool hostLocale = false;
    std::vector<ThreadProgram> threads;

    int stepCount() const;
    // The same program with only the steps whose numbers are kept.
    Program keeping(const std::set<int>& kept) const;
};

Program makeProgram(std::uint64_t seed, const LeftOut& leftOut);

// "TaskMemory", "Heap", ...: the names a listing shows.
const char* nameOf(Apartment apartment);
std::string describe(const Step& step);
std::string listing(const Program& program);

// Step numbers as a replay writes them: "0-4,7,9-12". parseSteps answers false for a text of
// another form.
std::string formatSteps(const std::set<int>& steps);
bool parseSteps(const std::string& text, std::set<int>& steps);

// "helper,locale,no-apartment,first-use,alloc": the families a run leaves out; false for an unknown name.
bool parseLeftOut(const std::string& text, LeftOut& leftOut);
std::string formatLeftOut(const LeftOut& leftOut);

} // namespace tessel::stress
