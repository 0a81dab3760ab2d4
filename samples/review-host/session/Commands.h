// The commands of the session language: each with its syntax, what it does,
// how many words it takes after its name, and the code that runs it.
#pragma once

#include "console/Output.h"
#include "session/ReviewSession.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace demo {

struct CommandContext {
    ReviewSession& session;
    Output& out;
    // Set by a command that ends the session.
    bool quit = false;
};

struct Command {
    std::wstring_view name;
    // The command as it is written, for "expects" messages and help.
    std::wstring_view syntax;
    std::wstring_view summary;
    std::size_t fewestArguments;
    std::size_t mostArguments;
    // Throws CommandError or ComFailure.
    void (*run)(CommandContext& context, std::span<const std::wstring> arguments);
    // A line that uses the command, for help.
    std::wstring_view example;
};

// The command of that name (letter case ignored), or null.
const Command* findCommand(std::wstring_view name);

// "create, status, ...": the names, for a message that lists what is expected.
std::wstring commandNames();

// What a line of an unknown command is told: the nearest command, if one is
// close enough to be meant, else every command there is.
std::wstring unknownCommand(std::wstring_view name);

} // namespace demo
