// The toolkit's exceptions, thrown and caught by value. Each carries the
// message, the qualified name of the throwing function, the source file and
// the line; type() names the class.
#pragma once

#include "contracts/kvx/KVXExport.h"
#include "contracts/kvx/KVXString.h"

namespace KVXCore {

class KVXException {
public:
    KVXCORE_API KVXException(const wchar_t* message, const char* function, const wchar_t* file, unsigned line);
    KVXCORE_API KVXException(const KVXException& other);
    KVXCORE_API KVXException& operator=(const KVXException& other);
    virtual ~KVXException() { releaseFunction(); }

    virtual const wchar_t* type() const { return L"KVXException"; }

    // Null where the thrower gave none.
    const wchar_t* message() const { return message_; }
    const char* function() const { return function_; }
    const wchar_t* file() const { return file_; }
    unsigned line() const { return line_; }

private:
    KVXCORE_API void releaseFunction();

    KVXString message_;
    char* function_;
    KVXString file_;
    unsigned line_;
};

class KVXNullPointerException : public KVXException {
public:
    KVXNullPointerException(const wchar_t* message, const char* function, const wchar_t* file, unsigned line)
        : KVXException(message, function, file, line)
    {
    }

    const wchar_t* type() const override { return L"KVXNullPointerException"; }
};

class KVXUnexpectedException : public KVXException {
public:
    KVXUnexpectedException(const wchar_t* message, const char* function, const wchar_t* file, unsigned line)
        : KVXException(message, function, file, line)
    {
    }

    const wchar_t* type() const override { return L"KVXUnexpectedException"; }
};

} // namespace KVXCore
