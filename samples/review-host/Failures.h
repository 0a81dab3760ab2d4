// What ends a line of a session (or the set-up) early: a line that does not
// say what the command expects, or a COM call that failed. The interpreter
// reports either and goes on with the next line.
#pragma once

#include <windows.h>

#include <string>
#include <utility>

namespace demo {

// A line that cannot run as written; the message says what was expected.
class CommandError {
public:
    explicit CommandError(std::wstring message) : message_(std::move(message)) {}
    const std::wstring& message() const { return message_; }

private:
    std::wstring message_;
};

// A call that answered a failure code; call names what was called.
class ComFailure {
public:
    ComFailure(std::wstring call, HRESULT result) : call_(std::move(call)), result_(result) {}
    const std::wstring& call() const { return call_; }
    HRESULT result() const { return result_; }

private:
    std::wstring call_;
    HRESULT result_;
};

// Throws ComFailure when result is a failure code; gives it back otherwise (S_FALSE included).
inline HRESULT check(HRESULT result, std::wstring call)
{
    if (FAILED(result)) {
        throw ComFailure(std::move(call), result);
    }
    return result;
}

} // namespace demo
