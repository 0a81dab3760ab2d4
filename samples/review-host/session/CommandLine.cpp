// The demo's command line read into what it is asked to do.
#include "session/CommandLine.h"

#include "DemoConstants.h"
#include "console/Failures.h"

namespace demo {

namespace {

// Options are compared whole and with letter case, so --Locale is answered as an unknown option.
constexpr std::wstring_view kLocaleOption = L"--locale";
constexpr std::wstring_view kHelpOption = L"--help";
constexpr std::wstring_view kOpenOption = L"--open";
constexpr std::wstring_view kMergeOption = L"--merge";
constexpr std::wstring_view kReviewerOption = L"--reviewer";
// A lone dash names a session source; the size test in the parser keeps it apart from mistyped
// options such as -x.
constexpr std::wstring_view kStandardInput = L"-";

} // namespace

std::wstring_view usage()
{
    return L"usage: tessel-demo [--locale NAME] [--reviewer NAME] [--open DOCUMENT] [--merge DOCUMENT] [FILE | -]\n"
           L"  without FILE     plays the built-in review session\n"
           L"  FILE             plays the session written in FILE (UTF-8)\n"
           L"  -                plays the lines typed or piped on standard input\n"
           L"  --locale NAME    has Tessel load its texts for NAME, such as de-DE\n"
           L"  --reviewer NAME  speaks as the reviewer NAME: the user name of history headers\n"
           L"  --open DOCUMENT  starts from the document saved in DOCUMENT; without FILE,\n"
           L"                   the session is then read from standard input\n"
           L"  --merge DOCUMENT merges the document saved in DOCUMENT into it first";
}

// Walks the arguments once, left to right. An option with a value takes the next argument as it
// stands, so --open --help names a document called --help. Options may stand before or after FILE,
// and a repeated option keeps its last value.
Options parseCommandLine(std::span<const std::wstring> arguments)
{
    Options options;
    bool sourceGiven = false;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::wstring& argument = arguments[at];
        if (argument == kHelpOption) {
            // The loop goes on after --help, so a wrong argument behind it still throws.
            options.help = true;
        } else if (argument == kLocaleOption) {
            if (at + 1 == arguments.size()) {
                throw CommandError(L"expected a locale name such as de-DE after --locale");
            }
            // Steps onto the value here; the loop's own step then passes it. The test above makes
            // sure that there is one.
            const std::wstring& locale = arguments[++at];
            if (locale.empty() || locale.size() > kLongestLocale) {
                throw CommandError(L"expected a locale name of 1 to " + std::to_wstring(kLongestLocale) +
                                   L" characters after --locale, not \"" + locale + L"\"");
            }
            options.locale = locale;
        } else if (argument == kReviewerOption) {
            // The length is tested first: at the last argument, at + 1 would lie outside the span.
            if (at + 1 == arguments.size() || arguments[at + 1].empty()) {
                throw CommandError(L"expected a reviewer's name after --reviewer");
            }
            options.reviewer = arguments[++at];
        } else if (argument == kOpenOption) {
            if (at + 1 == arguments.size() || arguments[at + 1].empty()) {
                throw CommandError(L"expected a saved document after --open");
            }
            options.document = arguments[++at];
        } else if (argument == kMergeOption) {
            if (at + 1 == arguments.size() || arguments[at + 1].empty()) {
                throw CommandError(L"expected a saved document after --merge");
            }
            options.merge = arguments[++at];
        } else if (argument.size() > 1 && argument.starts_with(L'-')) {
            throw CommandError(
                L"unknown option " + argument +
                L"; expected --locale NAME, --reviewer NAME, --open DOCUMENT, --merge DOCUMENT, --help, a file or -");
        } else if (sourceGiven) {
            throw CommandError(L"expected one session, not a second one: " + argument);
        } else {
            sourceGiven = true;
            // For standard input, file holds the dash itself; source tells the two apart.
            options.source = argument == kStandardInput ? SessionSource::StandardInput : SessionSource::File;
            options.file = argument;
        }
    }
    // Without FILE the source would stay the built-in session, which is replaced here: --open
    // a.json alone reads standard input, while --open a.json b.txt plays b.txt.
    if ((options.document || options.merge) && !sourceGiven) {
        options.source = SessionSource::StandardInput;
    }
    return options;
}

} // namespace demo
