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
    // The answer to a question just asked: the next line, read without a
    // prompt, after the end of input too where more can be typed.
    virtual std::optional<std::wstring> answer() { return next(); }
};

} // namespace demo
