// Plays a session line by line. Each line is echoed (unless a person is typing
// it), then run; a line that cannot run is reported with its number (unless it
// was just typed) and what was expected, and the session goes on with the next
// line. The session ends at the end of its lines, at quit, or when interrupted.
#pragma once

#include "LineSource.h"
#include "Output.h"
#include "ReviewSession.h"

#include <string_view>

namespace demo {

class Interpreter {
public:
    Interpreter(ReviewSession& session, Output& out) : session_(session), out_(out) {}

    // Runs every line of the source, or up to quit.
    void run(LineSource& source);

    // Lines that were reported instead of run, or whose calls failed.
    unsigned failedLines() const { return failedLines_; }

private:
    // False once the session is to end.
    bool runLine(unsigned number, std::wstring_view line, bool typed);
    void report(unsigned number, bool typed, std::wstring_view message);

    ReviewSession& session_;
    Output& out_;
    unsigned failedLines_ = 0;
};

} // namespace demo
