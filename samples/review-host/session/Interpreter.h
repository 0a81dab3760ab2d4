// Plays a session line by line. Each line is echoed (unless a person is typing
// it), then run; a line that cannot run is reported with its number (unless it
// was just typed) and what was expected, and the session goes on with the next
// line. The session ends at the end of its lines, at quit, or when interrupted;
// with unsaved changes, a person at the console is asked whether to save them
// first (save, discard or cancel), and a session read from a file or a pipe is
// warned of them on standard error.
#pragma once

#include "console/LineSource.h"
#include "console/Output.h"
#include "session/ReviewSession.h"

#include <optional>
#include <string>
#include <string_view>

namespace demo {

class Interpreter {
public:
    Interpreter(ReviewSession& session, Output& out, Output& errors) : session_(session), out_(out), errors_(errors) {}

    // Runs every line of the source, or up to quit.
    void run(LineSource& source);

    // Lines that were reported instead of run, or whose calls failed.
    unsigned failedLines() const { return failedLines_; }

private:
    // False once the session is to end.
    bool runLine(unsigned number, std::wstring_view line, bool typed);
    void report(unsigned number, bool typed, std::wstring_view message);
    // Whether the session may end now: false when the person asked cancels.
    bool mayEnd(LineSource& source);
    // Asks at the console until an answer is given; nothing when none can be read.
    std::optional<std::wstring> ask(LineSource& source, std::wstring_view question);

    ReviewSession& session_;
    Output& out_;
    Output& errors_;
    unsigned failedLines_ = 0;
};

} // namespace demo
