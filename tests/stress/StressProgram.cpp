/*
 * Turns a seed into a program of steps for several threads, cuts a program down to chosen steps,
 * and converts programs and selections to text. makeProgram passes one Random through every
 * choice, so the result depends on the order of the draws as well as on the seed. Step numbers tie
 * the rest together: listing shows them, parseSteps reads a selection of them, and
 * Program::keeping filters by that set. No step is carried out here.
 */
#include "StressProgram.h"

#include <cstdio>
#include <sstream>

namespace tessel::stress {

namespace {

// SplitMix64: small, fast, and the same sequence everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    // The state advances by a fixed amount and a scrambled copy is returned. The arithmetic relies
    // on unsigned wrap at 64 bits; another width would change what every seed produces.
    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // 0 to bound - 1.
    std::uint32_t below(std::uint32_t bound) { return static_cast<std::uint32_t>(next() % bound); }
    bool chance(std::uint32_t percent) { return below(100) < percent; }

private:
    std::uint64_t state_;
};

struct Weighted {
    Action action;
    std::uint32_t weight;
};

// Weights are relative and need not reach 100: they add up to 95, so Put has 24 chances in 95.
// chooseAction sums them afresh, but changing one alters the programs that existing seeds give.
constexpr Weighted kActions[] = {
    {Action::Create, 14},       {Action::Put, 24},          {Action::Read, 12},         {Action::Delete, 8},
    {Action::UndoDelete, 8},    {Action::UndoCreate, 4},    {Action::ToggleMapping, 6}, {Action::Report, 10},
    {Action::ReplaceHelper, 3}, {Action::ReplaceViewer, 3}, {Action::Unload, 3},
};

// None is absent because makeProgram decides separately whether a step reacts at all. Without
// weights, the nine entries are equally likely.
constexpr Reaction kReactions[] = {Reaction::Read,          Reaction::PutLabel,        Reaction::Delete,
                                   Reaction::UndoCreate,    Reaction::Unmap,           Reaction::ReplaceHelper,
                                   Reaction::ReplaceViewer, Reaction::ReleaseMetaData, Reaction::ReleaseMap};

Action chooseAction(Random& random, const LeftOut& leftOut)
{
    for (;;) {
        std::uint32_t total = 0;
        for (const Weighted& entry : kActions) {
            total += entry.weight;
        }
        std::uint32_t pick = random.below(total);
        Action chosen = Action::Read;
        // Takes off each weight until the pick falls inside one. A pick of 40 passes Create (40 -
        // 14 = 26) and Put (26 - 24 = 2), and 2 is below 12, so Read is chosen. The pick is below
        // the total, so some entry always matches.
        for (const Weighted& entry : kActions) {
            if (pick < entry.weight) {
                chosen = entry.action;
                break;
            }
            pick -= entry.weight;
        }
        // Drawing again from the full table keeps the other actions' odds in proportion, but uses
        // extra numbers of the sequence.
        if (!(leftOut.helperReplacement && chosen == Action::ReplaceHelper)) {
            return chosen;
        }
    }
}

Reaction chooseReaction(Random& random, const LeftOut& leftOut)
{
    for (;;) {
        const Reaction chosen = kReactions[random.below(sizeof kReactions / sizeof kReactions[0])];
        if (!(leftOut.helperReplacement && chosen == Reaction::ReplaceHelper)) {
            return chosen;
        }
    }
}

const char* nameOf(Action action)
{
    // There is no default label, so a compiler can warn when an enumerator is added without a
    // name.
    switch (action) {
    case Action::Create:
        return "Create";
    case Action::Put:
        return "Put";
    case Action::Read:
        return "Read";
    case Action::Delete:
        return "Delete";
    case Action::UndoDelete:
        return "UndoDelete";
    case Action::UndoCreate:
        return "UndoCreate";
    case Action::ToggleMapping:
        return "ToggleMapping";
    case Action::Report:
        return "Report";
    case Action::ReplaceHelper:
        return "ReplaceHelper";
    case Action::ReplaceViewer:
        return "ReplaceViewer";
    case Action::Unload:
        return "Unload";
    }
    return "?";
}

const char* nameOf(Reaction reaction)
{
    switch (reaction) {
    case Reaction::None:
        return "none";
    case Reaction::Read:
        return "Read";
    case Reaction::PutLabel:
        return "PutLabel";
    case Reaction::Delete:
        return "Delete";
    case Reaction::UndoCreate:
        return "UndoCreate";
    case Reaction::Unmap:
        return "Unmap";
    case Reaction::ReplaceHelper:
        return "ReplaceHelper";
    case Reaction::ReplaceViewer:
        return "ReplaceViewer";
    case Reaction::ReleaseMetaData:
        return "ReleaseMetaData";
    case Reaction::ReleaseMap:
        return "ReleaseMap";
    }
    return "?";
}

} // namespace

const char* nameOf(Apartment apartment)
{
    switch (apartment) {
    case Apartment::SingleThreaded:
        return "STA";
    case Apartment::Multithreaded:
        return "MTA";
    case Apartment::None:
        return "no apartment";
    }
    return "?";
}

int Program::stepCount() const
{
    int count = 0;
    for (const ThreadProgram& thread : threads) {
        count += static_cast<int>(thread.steps.size());
    }
    return count;
}

Program Program::keeping(const std::set<int>& kept) const
{
    // The copy keeps the seed, the settings and every thread, even one left without steps, so
    // thread indexes in a listing do not shift. Steps keep their numbers too, and a smaller
    // program can be cut again with the same numbering.
    Program smaller = *this;
    for (ThreadProgram& thread : smaller.threads) {
        std::vector<Step> steps;
        for (const Step& step : thread.steps) {
            if (kept.count(step.number)) {
                steps.push_back(step);
            }
        }
        thread.steps = std::move(steps);
    }
    return smaller;
}

// Adding, removing or reordering a draw changes everything made after it. A replay therefore needs
// the same LeftOut as well as the same seed: with hostLocale left out, && skips a draw, and the
// thread count already comes from another number.
Program makeProgram(std::uint64_t seed, const LeftOut& leftOut)
{
    Random random(seed);
    Program program;
    program.seed = seed;
    program.leftOut = leftOut;
    program.hostLocale = !leftOut.hostLocale && random.chance(60);
    const std::uint32_t threadCount = 2 + random.below(5);
    int number = 0;
    for (std::uint32_t t = 0; t < threadCount; ++t) {
        ThreadProgram thread;
        do {
            // The cast relies on the enumerators being numbered 0 to 2; a fourth would not be
            // drawn until the bound grows.
            thread.apartment = static_cast<Apartment>(random.below(3));
        } while (leftOut.noApartment && thread.apartment == Apartment::None);
        const std::uint32_t stepCount = 8 + random.below(33);
        for (std::uint32_t s = 0; s < stepCount; ++s) {
            Step step;
            // Counting runs on across threads: if thread 0 has steps 0 to 7, thread 1 begins at 8.
            // Selecting steps by number alone depends on this.
            step.number = number++;
            // A thread starts with markups to work on, and often shows the report at once, as the
            // viewer does when it opens a document: while other threads may still be in the
            // module's first use.
            step.action = s < 2                         ? Action::Create
                          : s == 2 && random.chance(50) ? Action::Report
                                                        : chooseAction(random, leftOut);
            // A raw number and not an index, as the thread's markups are known only at run time.
            // It is drawn whatever the action, so these draws do not vary with it.
            step.markup = random.below(1u << 16);
            step.field = random.below(8);
            step.value = random.below(1u << 16);
            if (random.chance(30)) {
                step.reaction = chooseReaction(random, leftOut);
                step.reactsOnSameMarkup = random.chance(60);
                step.reactionMarkup = random.below(1u << 16);
            }
            if (!leftOut.allocationFailures && random.chance(12)) {
                step.failure = random.chance(50) ? Failure::TaskMemory : Failure::Heap;
                // Counts from 1: up to 12 for task memory, up to 60 for the heap. The kind of
                // failure must be settled first.
                step.failAt = 1 + random.below(step.failure == Failure::TaskMemory ? 12 : 60);
            }
            thread.steps.push_back(step);
        }
        program.threads.push_back(std::move(thread));
    }
    return program;
}

std::string describe(const Step& step)
{
    std::ostringstream text;
    text << "#" << step.number << " " << nameOf(step.action);
    // These actions are listed without a markup, although makeProgram gives their steps a number
    // for one.
    if (step.action != Action::Create && step.action != Action::Report && step.action != Action::ReplaceHelper &&
        step.action != Action::ReplaceViewer && step.action != Action::Unload) {
        text << " markup " << step.markup;
    }
    if (step.action == Action::Put) {
        text << " field " << step.field << " value " << step.value;
    }
    if (step.reaction != Reaction::None) {
        text << ", listener " << nameOf(step.reaction);
        if (step.reaction != Reaction::ReplaceHelper && step.reaction != Reaction::ReplaceViewer &&
            step.reaction != Reaction::ReleaseMap) {
            if (step.reactsOnSameMarkup) {
                text << " (same markup)";
            } else {
                text << " markup " << step.reactionMarkup;
            }
        }
    }
    if (step.failure != Failure::None) {
        text << ", " << (step.failure == Failure::TaskMemory ? "task memory" : "heap") << " allocation " << step.failAt
             << " fails";
    }
    return text.str();
}

std::string listing(const Program& program)
{
    std::ostringstream text;
    text << "program " << program.seed << (program.hostLocale ? ", host in another locale" : "") << "\n";
    for (std::size_t t = 0; t < program.threads.size(); ++t) {
        text << "  thread " << t << " (" << nameOf(program.threads[t].apartment) << ")\n";
        for (const Step& step : program.threads[t].steps) {
            text << "    " << describe(step) << "\n";
        }
    }
    return text.str();
}

std::string formatSteps(const std::set<int>& steps)
{
    std::ostringstream text;
    auto it = steps.begin();
    while (it != steps.end()) {
        // The set is sorted and free of duplicates, so consecutive numbers are neighbours. For 0,
        // 1, 2, 3, 4, 7, first stays 0 while last climbs to 4, which gives "0-4", and then 7
        // stands alone.
        const int first = *it;
        int last = first;
        while (std::next(it) != steps.end() && *std::next(it) == last + 1) {
            ++it;
            ++last;
        }
        if (text.tellp() > 0) {
            text << ",";
        }
        text << first;
        if (last != first) {
            text << "-" << last;
        }
        ++it;
    }
    return text.str();
}

// Adds to the set without clearing it, and on false the parts read before the malformed one remain
// in it. An empty text is accepted; an empty part between two commas is not.
bool parseSteps(const std::string& text, std::set<int>& steps)
{
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        int first = 0;
        int last = 0;
        char dash = 0;
        char extra = 0;
        // The last %c catches leftovers: "9-12" fills three values, "9-12x" four. A reversed "5-3"
        // fails here on the order and below because the dash counts as a second value.
        if (std::sscanf(part.c_str(), "%d%c%d%c", &first, &dash, &last, &extra) == 3 && dash == '-' && first <= last &&
            first >= 0) {
            for (int n = first; n <= last; ++n) {
                steps.insert(n);
            }
        } else if (std::sscanf(part.c_str(), "%d%c", &first, &extra) == 1 && first >= 0) {
            steps.insert(first);
        } else {
            return false;
        }
    }
    return true;
}

// Only switches flags on: those set before the call, or read before an unknown name, stay set.
// Names must match exactly, without spaces.
bool parseLeftOut(const std::string& text, LeftOut& leftOut)
{
    std::istringstream in(text);
    std::string name;
    while (std::getline(in, name, ',')) {
        if (name == "helper") {
            leftOut.helperReplacement = true;
        } else if (name == "locale") {
            leftOut.hostLocale = true;
        } else if (name == "no-apartment") {
            leftOut.noApartment = true;
        } else if (name == "first-use") {
            leftOut.firstUse = true;
        } else if (name == "alloc") {
            leftOut.allocationFailures = true;
        } else {
            return false;
        }
    }
    return true;
}

// Writes a fixed order in the spellings that parseLeftOut accepts, so the result can be read back.
// A new family needs its name in both.
std::string formatLeftOut(const LeftOut& leftOut)
{
    std::string text;
    const auto add = [&text](bool on, const char* name) {
        if (on) {
            text += (text.empty() ? "" : ",");
            text += name;
        }
    };
    add(leftOut.helperReplacement, "helper");
    add(leftOut.hostLocale, "locale");
    add(leftOut.noApartment, "no-apartment");
    add(leftOut.firstUse, "first-use");
    add(leftOut.allocationFailures, "alloc");
    return text;
}

} // namespace tessel::stress
