// Where the lines of a session come from, one at a time.
#pragma once

#include <optional>
#include <string>

namespace demo {

class LineSource {
public:
    virtual ~LineSource() = default;
    // The next line without its line end, or nothing at the end.
    virtual std::optional<std::wstring> next() = 0;
    // Whether a person types the lines as they are read, so that they need no echo.
    virtual bool typed() const = 0;
    // Reads on after the end of input, for an answer to a question; only a console can.
    virtual void resume() {}
};

} // namespace demo
