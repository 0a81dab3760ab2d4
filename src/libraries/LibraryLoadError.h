// The failure of a library that could be loaded neither by name nor from its reference folder.
// It is the module's own class, not one of the toolkit's exceptions: the library that could not
// be loaded may be the toolkit itself, and reporting its absence must not call into it. Its words
// are fixed texts; copying it never fails.
#pragma once

#include <exception>

namespace tessel {

class LibraryLoadError : public std::exception {
public:
    LibraryLoadError(const wchar_t* message, const char* function, const wchar_t* file, unsigned line) noexcept
        : message_(message), function_(function), file_(file), line_(line)
    {
    }

    const char* what() const noexcept override { return function_; }
    const wchar_t* message() const noexcept { return message_; }
    const char* function() const noexcept { return function_; }
    const wchar_t* file() const noexcept { return file_; }
    unsigned line() const noexcept { return line_; }

private:
    const wchar_t* message_;
    const char* function_;
    const wchar_t* file_;
    unsigned line_;
};

} // namespace tessel
