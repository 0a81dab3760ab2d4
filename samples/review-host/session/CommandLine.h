// What the demo is asked to do:
//   tessel-demo [--locale NAME] [--reviewer NAME] [--open DOCUMENT] [--merge DOCUMENT] [FILE | -]
// without FILE the built-in default session, with - the lines of standard
// input; with --open or --merge and no FILE, standard input too.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace demo {

enum class SessionSource { DefaultSession, File, StandardInput };

struct Options {
    SessionSource source = SessionSource::DefaultSession;
    std::wstring file;
    // The locale that Tessel is to load its texts for, such as de-DE.
    std::optional<std::wstring> locale;
    // The reviewer the session speaks as, from its start.
    std::optional<std::wstring> reviewer;
    // A saved document that the session starts from.
    std::optional<std::wstring> document;
    // A saved document merged into it before the session.
    std::optional<std::wstring> merge;
    bool help = false;
};

// The arguments after the program name; throws CommandError saying what was expected.
Options parseCommandLine(std::span<const std::wstring> arguments);

std::wstring_view usage();

} // namespace demo
