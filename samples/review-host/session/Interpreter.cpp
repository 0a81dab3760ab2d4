// The loop that plays a session line by line and reports the lines that cannot run.
#include "session/Interpreter.h"

#include "console/ConsoleInterrupt.h"
#include "console/Failures.h"
#include "console/HResultNames.h"
#include "console/Text.h"
#include "session/Commands.h"
#include "session/Tokenizer.h"

#include <exception>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace demo {

// Drives a session from its first line to its end. Each line is read, echoed unless it was typed,
// and handed to runLine, which splits it into words, finds the command, checks the word count and
// calls the handler. Exceptions from a command stop in runLine, where they are counted and
// printed, so one bad line does not end the session. The end of the input, quit and an
// interruption all lead to mayEnd, which may ask about unsaved changes and can refuse, and then
// the loop goes on.
void Interpreter::run(LineSource& source)
{
    unsigned number = 0;
    while (true) {
        const std::optional<std::wstring> line = source.next();
        // Looked at before the line itself, so a line that arrives together with an interruption
        // is dropped rather than run, even if the person then cancels.
        if (interrupted()) {
            interruptionSeen();
            if (mayEnd(source)) {
                return;
            }
            continue;
        }
        if (!line) {
            if (mayEnd(source)) {
                return;
            }
            continue;
        }
        ++number;
        if (!source.typed()) {
            out_.line(isComment(*line) || line->find_first_not_of(L" \t") == std::wstring::npos
                          ? *line
                          : L"[" + std::to_wstring(number) + L"] " + *line);
        }
        const bool goOn = runLine(number, *line, source.typed());
        noteUnsavedChanges(session_.hasUnsavedChanges());
        // mayEnd is asked only when the line was a quit, so the question does not come up after
        // ordinary commands.
        if (!goOn && mayEnd(source)) {
            return;
        }
    }
}

std::optional<std::wstring> Interpreter::ask(LineSource& source, std::wstring_view question)
{
    out_.write(question);
    std::optional<std::wstring> answer = source.answer();
    // No value means that nobody answered, while a blank answer gives an empty string; mayEnd
    // treats the two differently.
    if (interrupted() || !answer) {
        return std::nullopt;
    }
    const std::size_t first = answer->find_first_not_of(L" \t");
    const std::size_t last = answer->find_last_not_of(L" \t");
    // Trims blanks and tabs: for two blanks, save and one blank, first is 2, last is 5, and four
    // characters are kept. A blank answer has no first position and must not reach substr.
    return first == std::wstring::npos ? std::wstring() : answer->substr(first, last - first + 1);
}

bool Interpreter::mayEnd(LineSource& source)
{
    if (!session_.hasUnsavedChanges()) {
        return true;
    }
    if (!source.typed()) {
        errors_.line(L"tessel-demo: warning: the document has unsaved changes, which this session ends without; "
                     L"a save line at the end of the session keeps them");
        return true;
    }
    while (true) {
        const std::optional<std::wstring> answer =
            ask(source, L"The document has unsaved changes. save, discard or cancel? ");
        if (!answer) {
            out_.line();
            errors_.line(L"tessel-demo: warning: no answer; the unsaved changes are lost");
            return true;
        }
        if (sameWord(*answer, L"discard")) {
            return true;
        }
        if (sameWord(*answer, L"cancel")) {
            interruptionCancelled();
            return false;
        }
        if (!sameWord(*answer, L"save")) {
            out_.line(L"  expected save, discard or cancel");
            continue;
        }
        std::optional<std::wstring> file = session_.documentPath();
        if (!file) {
            file = ask(source, L"Save to which file? ");
            // Without a file name the loop returns to the first question, where discard and cancel
            // can still be chosen.
            if (!file || file->empty()) {
                continue;
            }
        }
        try {
            session_.save(*file);
            return true;
        } catch (const HostError& error) {
            // A failed save does not end the session; the question is put again while the changes
            // are still held.
            out_.line(L"  save: " + error.message());
        }
    }
}

bool Interpreter::runLine(unsigned number, std::wstring_view line, bool typed)
{
    std::wstring_view commandName;
    // Captures commandName by reference, so messages carry the name once it has been found; errors
    // from splitting or looking up the line have no prefix.
    const auto prefixed = [&](std::wstring_view message) {
        return (commandName.empty() ? std::wstring() : std::wstring(commandName) + L": ") + std::wstring(message);
    };
    try {
        const std::vector<std::wstring> words = tokenize(line);
        if (words.empty()) {
            return true;
        }
        const Command* command = findCommand(words.front());
        if (!command) {
            throw CommandError(unknownCommand(words.front()));
        }
        commandName = command->name;
        const std::span<const std::wstring> arguments(words.begin() + 1, words.end());
        // The handlers rely on this check when they index their arguments. The span leaves out the
        // command word, so the limits count only what follows it.
        if (arguments.size() < command->fewestArguments || arguments.size() > command->mostArguments) {
            throw CommandError(L"expected " + std::wstring(command->syntax));
        }
        CommandContext context{session_, out_};
        command->run(context, arguments);
        return !context.quit;
    } catch (const HostError& error) {
        report(number, typed, prefixed(error.message()));
    } catch (const std::bad_alloc&) {
        report(number, typed, prefixed(L"out of memory"));
    } catch (const std::exception& error) {
        report(number, typed, prefixed(L"internal error: " + fromUtf8(error.what())));
    } catch (...) {
        report(number, typed, prefixed(L"internal error of an unknown kind"));
    }
    return true;
}

void Interpreter::report(unsigned number, bool typed, std::wstring_view message)
{
    ++failedLines_;
    // Whoever typed the line sees it just above: a number would name nothing they can see.
    out_.line(typed ? std::wstring(message) : L"line " + std::to_wstring(number) + L": " + std::wstring(message));
}

} // namespace demo
