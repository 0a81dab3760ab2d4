/*
 * Reads lines from a source, echoes those that were not typed, and runs each as a command with its
 * arguments. A CommandError, a ComFailure or exhausted memory ends only the current line: report
 * counts and prints it, and the loop reads on. The loop stops at an interruption, at the end of
 * the lines, or when a command sets quit.
 */
#include "Interpreter.h"

#include "Commands.h"
#include "ConsoleInterrupt.h"
#include "Failures.h"
#include "HResultNames.h"
#include "Tokenizer.h"

#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace demo {

void Interpreter::run(LineSource& source)
{
    unsigned number = 0;
    while (true) {
        const std::optional<std::wstring> line = source.next();
        // Checked after the read, which may have been what the interruption ended; a line that did
        // arrive is dropped, not run.
        if (interrupted()) {
            interruptionSeen();
            return;
        }
        if (!line) {
            return;
        }
        // Blank lines and comments count too, so the number matches the line's place in the
        // source.
        ++number;
        if (!source.typed()) {
            out_.line(isComment(*line) || line->find_first_not_of(L" \t") == std::wstring::npos
                          ? *line
                          : L"[" + std::to_wstring(number) + L"] " + *line);
        }
        if (!runLine(number, *line, source.typed())) {
            return;
        }
    }
}

bool Interpreter::runLine(unsigned number, std::wstring_view line, bool typed)
{
    std::wstring_view commandName;
    try {
        const std::vector<std::wstring> words = tokenize(line);
        if (words.empty()) {
            return true;
        }
        const Command* command = findCommand(words.front());
        if (!command) {
            throw CommandError(L"unknown command \"" + words.front() + L"\"; expected one of " + commandNames());
        }
        commandName = command->name;
        const std::span<const std::wstring> arguments(words.begin() + 1, words.end());
        // The command word is not counted: a line of three words has two arguments.
        if (arguments.size() < command->fewestArguments || arguments.size() > command->mostArguments) {
            throw CommandError(L"expected " + std::wstring(command->syntax));
        }
        CommandContext context{session_, out_};
        command->run(context, arguments);
        return !context.quit;
    } catch (const CommandError& error) {
        report(number, typed, (commandName.empty() ? L"" : std::wstring(commandName) + L": ") + error.message());
    } catch (const ComFailure& failure) {
        report(number, typed,
               std::wstring(commandName) + L": " + failure.call() + L" failed with " +
                   describeHresult(failure.result()));
    } catch (const std::bad_alloc&) {
        report(number, typed, L"out of memory");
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
