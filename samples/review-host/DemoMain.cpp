// The sample host: plays a review session through the registered Tessel.dll.
// Exit status: 0 when every line ran, 1 when some line was reported, 2 when
// the session could not start, 130 when it was interrupted (Ctrl-C).
#include "DemoConstants.h"
#include "console/ConsoleInterrupt.h"
#include "console/Failures.h"
#include "console/HResultNames.h"
#include "console/Output.h"
#include "console/StandardInput.h"
#include "session/CommandLine.h"
#include "session/DefaultSession.h"
#include "session/Interpreter.h"
#include "session/ReviewSession.h"
#include "session/ScriptText.h"
#include "viewer/LocaleLibraries.h"
#include "viewer/LocaleOverride.h"
#include "viewer/ModuleVersion.h"

#include "hostcom/ComApartment.h"

#include <objbase.h>

#include <atomic>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kAllLinesRan = 0;
constexpr int kSomeLinesFailed = 1;
constexpr int kNotStarted = 2;

#if defined(_WIN64)
constexpr wchar_t kArchitecture[] = L"x64";
#else
constexpr wchar_t kArchitecture[] = L"x86";
#endif

// The locale setting of the session, which the interrupt handler puts back when it ends the process itself.
std::atomic<demo::LocaleOverride*> activeLocale{nullptr};

void restoreLocale()
{
    // The pointer is loaded once into a local, so the null test and the call see the same value
    // even if the session clears activeLocale in between.
    if (demo::LocaleOverride* locale = activeLocale.load()) {
        locale->restore();
    }
}

// Holds the setting in activeLocale for as long as the session runs.
class LocaleWatch {
public:
    explicit LocaleWatch(demo::LocaleOverride& locale)
    {
        // The pointer is set before the handler is registered, so a forced end that runs the
        // handler finds the setting to put back.
        activeLocale = &locale;
        demo::atForcedEnd(restoreLocale);
    }
    ~LocaleWatch()
    {
        // The reverse of the constructor's order: the handler is withdrawn first, then the pointer
        // it reads is cleared.
        demo::atForcedEnd(nullptr);
        activeLocale = nullptr;
    }
    LocaleWatch(const LocaleWatch&) = delete;
    LocaleWatch& operator=(const LocaleWatch&) = delete;
};

std::unique_ptr<demo::LineSource> sessionLines(const demo::Options& options, demo::Output& out)
{
    switch (options.source) {
    case demo::SessionSource::File:
        return std::make_unique<demo::ScriptText>(demo::ScriptText::fromFile(options.file));
    case demo::SessionSource::StandardInput:
        return std::make_unique<demo::StandardInput>(out);
    case demo::SessionSource::DefaultSession:
        break;
    }
    // Reached for the built-in session, whose case only breaks out of the switch.
    return std::make_unique<demo::ScriptText>(demo::defaultSession());
}

std::wstring sessionTitle(const demo::Options& options)
{
    switch (options.source) {
    case demo::SessionSource::File:
        return L"the session in " + options.file;
    case demo::SessionSource::StandardInput:
        return L"the session on standard input";
    case demo::SessionSource::DefaultSession:
        break;
    }
    return L"the built-in review session";
}

// Plays one session and returns the exit status. The locals are declared in the order they depend
// on each other, since they are destroyed in reverse: the session goes first, then the COM
// apartment, then the locale setting.
int play(const demo::Options& options, demo::Output& out, demo::Output& errors)
{
    demo::watchInterrupts(errors);
    std::unique_ptr<demo::LineSource> lines = sessionLines(options, out);
    // Before Tessel.dll is used: it reads the setting once, at its first use.
    std::optional<demo::LocaleOverride> locale;
    // Declared after locale so that it is destroyed before it: the interrupt handler lets go of
    // the setting while the LocaleOverride still exists.
    std::optional<LocaleWatch> watch;
    if (options.locale) {
        const std::vector<std::wstring> locales = demo::availableLocales();
        if (demo::hasLocale(locales, *options.locale)) {
            locale.emplace(*options.locale);
            // The watch keeps the address of the value inside the optional, so locale must not be
            // reset or filled again while the watch is there.
            watch.emplace(*locale);
        } else {
            // An unknown locale is only a warning. The optional stays empty, so no setting is
            // changed and the banner leaves out its "texts for" part.
            std::wstring names;
            for (const std::wstring& name : locales) {
                // The separator goes before every name but the first: two names A and B give "A,
                // B".
                names += (names.empty() ? L"" : L", ") + name;
            }
            errors.line(L"tessel-demo: warning: Tessel has no texts for " + *options.locale +
                        L" (no locale resource library for it); it keeps its configured texts. Locales there: " +
                        (names.empty() ? L"none found" : names));
        }
    }
    // COM for the thread, as the viewer's user interface thread has it.
    const hostcom::ComApartment apartment;
    // The result is checked before the session is made, because the session creates its COM
    // objects on this thread.
    demo::check(apartment.result(), L"CoInitializeEx");
    demo::ReviewSession session(out);
    // The session has created the factory: Tessel.dll is loaded, and the banner shows its version.
    const std::wstring version = demo::loadedModuleVersion(demo::kTesselModuleName);
    out.line(L"Tessel review host (" + std::wstring(kArchitecture) + L") with Tessel.dll " +
             (version.empty() ? std::wstring(L"(no version)") : version) + L": " + sessionTitle(options) + L", as " +
             session.userName() + (locale ? L", texts for " + *options.locale : L""));
    out.line(std::wstring(L"Factory ") + demo::kFactoryProgId + L" and id map " + demo::kIdMapProgId +
             L" created through COM; listening to the four markup messages.");
    out.line();
    if (options.document) {
        // Caught here rather than in wmain so that the message names the option; the exit status
        // is 2 either way.
        try {
            session.open(*options.document);
        } catch (const demo::HostError& error) {
            errors.line(L"tessel-demo: --open: " + error.message());
            return kNotStarted;
        }
        out.line();
    }
    // Runs after --open, so when both options are given the merge works on the document just
    // opened.
    if (options.merge) {
        try {
            // A CommandError that reached wmain would print the usage text too; here only the
            // reason is printed.
            session.merge(*options.merge);
        } catch (const demo::CommandError& error) {
            errors.line(L"tessel-demo: --merge: " + error.message());
            return kNotStarted;
        }
        out.line();
    }
    demo::Interpreter interpreter(session, out, errors);
    interpreter.run(*lines);
    // Tested before the failed lines, so an interrupted session ends with 130 even when some of
    // its lines were reported.
    if (demo::interrupted()) {
        errors.line(L"tessel-demo: interrupted; the session ends here");
        return demo::kInterrupted;
    }
    if (interpreter.failedLines() != 0) {
        errors.line(L"tessel-demo: " + std::to_wstring(interpreter.failedLines()) + L" line(s) reported");
        return kSomeLinesFailed;
    }
    return kAllLinesRan;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    // Both outputs are made outside the try block, so that the handlers below can still write to
    // errors.
    demo::Output out(STD_OUTPUT_HANDLE);
    demo::Output errors(STD_ERROR_HANDLE);
    try {
        // The program's own name is skipped: with argc 3 the vector holds argv[1] and argv[2].
        const std::vector<std::wstring> arguments(argv + 1, argv + argc);
        const demo::Options options = demo::parseCommandLine(arguments);
        if (options.help) {
            out.line(demo::usage());
            return kAllLinesRan;
        }
        // Whatever play lets through is reported by the handlers below and ends in status 2, even
        // if lines of the session have already run.
        return play(options, out, errors);
    } catch (const demo::CommandError& error) {
        // Only a command line error is followed by the usage text; the other handlers print their
        // message alone.
        errors.line(L"tessel-demo: " + error.message());
        errors.line(demo::usage());
    } catch (const demo::HostError& error) {
        errors.line(L"tessel-demo: " + error.message());
    } catch (const std::bad_alloc&) {
        errors.line(L"tessel-demo: out of memory");
    } catch (const std::exception& error) {
        errors.line(L"tessel-demo: internal error: " + hostcom::fromUtf8(error.what()));
    } catch (...) {
        errors.line(L"tessel-demo: internal error of an unknown kind");
    }
    return kNotStarted;
}
