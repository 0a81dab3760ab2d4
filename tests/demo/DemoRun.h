// The demo program run as a user runs it: a child process with its own
// arguments and standard input, whose standard output and error are caught
// together, in the order it wrote them.
#pragma once

#include "hostcom/Utf8.h"

#include <windows.h>

#include <string>
#include <vector>

namespace demotest {

struct DemoRun {
    DWORD exitCode;
    // What the program wrote, decoded from UTF-8, with its CR LF turned into LF.
    std::wstring output;
};

// Runs tessel-demo.exe from the test program's folder with the arguments and
// the given text as its standard input; fails the test when it cannot be run
// or does not end within the limit.
DemoRun runDemo(const std::vector<std::wstring>& arguments, const std::string& standardInput = {});

// A UTF-8 file in the temporary folder, removed when the object goes.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& content);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::wstring& path() const { return path_; }

private:
    std::wstring path_;
};

std::wstring programFolder();
using hostcom::toUtf8;

// The file's bytes; empty when it cannot be read.
std::string readBytes(const std::wstring& path);

// A UTF-8 file's text with its CR LF turned into LF; empty when the file cannot be read.
std::wstring readTextFile(const std::wstring& path);

} // namespace demotest
