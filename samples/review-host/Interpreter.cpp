#include "Interpreter.h"

#include "Commands.h"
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
    while (const std::optional<std::wstring> line = source.next()) {
        ++number;
        if (!source.typed()) {
            out_.line(isComment(*line) || line->find_first_not_of(L" \t") == std::wstring::npos
                          ? *line
                          : L"[" + std::to_wstring(number) + L"] " + *line);
        }
        if (!runLine(number, *line)) {
            return;
        }
    }
}

bool Interpreter::runLine(unsigned number, std::wstring_view line)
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
        if (arguments.size() < command->fewestArguments || arguments.size() > command->mostArguments) {
            throw CommandError(L"expected " + std::wstring(command->syntax));
        }
        CommandContext context{session_, out_};
        command->run(context, arguments);
        return !context.quit;
    } catch (const CommandError& error) {
        report(number, (commandName.empty() ? L"" : std::wstring(commandName) + L": ") + error.message());
    } catch (const ComFailure& failure) {
        report(number, std::wstring(commandName) + L": " + failure.call() + L" failed with " +
                           describeHresult(failure.result()));
    } catch (const std::bad_alloc&) {
        report(number, L"out of memory");
    }
    return true;
}

void Interpreter::report(unsigned number, std::wstring_view message)
{
    ++failedLines_;
    out_.line(L"line " + std::to_wstring(number) + L": " + std::wstring(message));
}

} // namespace demo
