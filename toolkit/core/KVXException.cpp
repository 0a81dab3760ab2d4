/*
 * Copies and assigns exceptions so that each one has its own heap copy of the function name. Every
 * path that stores a name goes through duplicate, and releaseFunction frees it with the matching
 * array delete.
 */
#include "contracts/kvx/KVXException.h"

#include <cstring>

namespace KVXCore {

namespace {

char* duplicate(const char* text)
{
    if (!text) {
        return nullptr;
    }
    const std::size_t size = std::strlen(text) + 1;
    char* copy = new char[size];
    std::memcpy(copy, text, size);
    return copy;
}

} // namespace

KVXException::KVXException(const wchar_t* message, const char* function, const wchar_t* file, unsigned line)
    : message_(message), function_(duplicate(function)), file_(file), line_(line)
{
}

KVXException::KVXException(const KVXException& other)
    : message_(other.message_), function_(duplicate(other.function_)), file_(other.file_), line_(other.line_)
{
}

KVXException& KVXException::operator=(const KVXException& other)
{
    if (this != &other) {
        // Duplicated before any member changes, so if this allocation throws, the target still
        // holds its old state.
        char* function = duplicate(other.function_);
        message_ = other.message_;
        file_ = other.file_;
        releaseFunction();
        function_ = function;
        line_ = other.line_;
    }
    return *this;
}

void KVXException::releaseFunction()
{
    delete[] function_;
    // Nulling the pointer makes a repeated release harmless.
    function_ = nullptr;
}

} // namespace KVXCore
