// What ends a line of a session (or the set-up) early. Every error of the host's
// own is a HostError: its message says what went wrong and, where a call
// answered a failure code, which code. The interpreter reports it and goes on
// with the next line; anything else that is thrown is reported as an internal
// error with its message.
#pragma once

#include "console/HResultNames.h"

#include "hostcom/Utf8.h"

#include <windows.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace demo {

class HostError : public std::runtime_error {
public:
    explicit HostError(std::wstring message, std::optional<HRESULT> result = std::nullopt)
        : std::runtime_error(hostcom::toUtf8(message)), message_(std::move(message)), result_(result)
    {
    }
    const std::wstring& message() const { return message_; }
    // The failure code behind the error, when a call answered one.
    std::optional<HRESULT> result() const { return result_; }

private:
    std::wstring message_;
    std::optional<HRESULT> result_;
};

// A line that cannot run as written; the message says what was expected.
class CommandError : public HostError {
public:
    using HostError::HostError;
};

// A call that answered a failure code; call names what was called.
class ComFailure : public HostError {
public:
    ComFailure(std::wstring call, HRESULT result)
        : HostError(call + L" failed with " + describeHresult(result), result), call_(std::move(call)), code_(result)
    {
    }
    const std::wstring& call() const { return call_; }
    HRESULT code() const { return code_; }

private:
    std::wstring call_;
    HRESULT code_;
};

// What is wrong with a document file, and where.
class DocumentError : public HostError {
public:
    using HostError::HostError;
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
