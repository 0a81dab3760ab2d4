// The program folder's Tessel.dll as regsvr32 and COM see it.
#pragma once

#include <windows.h>

#include <string>

namespace tessel::test {

// The full path of Tessel.dll in the program's folder.
std::wstring tesselPath();

// Runs "regsvr32 /s [/u] <Tessel.dll>" and gives its exit code (0: done).
DWORD runRegsvr32(bool unregister);

// Registers Tessel.dll again when it goes, whatever the test did meanwhile.
class RegisterAgainAtEnd {
public:
    RegisterAgainAtEnd() = default;
    ~RegisterAgainAtEnd() { runRegsvr32(false); }
    RegisterAgainAtEnd(const RegisterAgainAtEnd&) = delete;
    RegisterAgainAtEnd& operator=(const RegisterAgainAtEnd&) = delete;
};

} // namespace tessel::test
