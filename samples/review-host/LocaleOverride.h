// The viewer's configured locale, set for one run of the demo: Tessel.dll reads
// "Locale" from its settings key when it is loaded, under HKEY_LOCAL_MACHINE if
// that key is there, else under HKEY_CURRENT_USER. The value is written where
// Tessel will read it, and what was there before is put back at the end (a
// key made for it stays, without the value: Tessel then reads en-US).
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace demo {

class LocaleOverride {
public:
    // Throws ComFailure when the value cannot be written.
    explicit LocaleOverride(const std::wstring& locale);
    ~LocaleOverride();
    LocaleOverride(const LocaleOverride&) = delete;
    LocaleOverride& operator=(const LocaleOverride&) = delete;

private:
    struct StoredValue {
        DWORD type;
        std::vector<BYTE> data;
    };

    HKEY hive_;
    std::optional<StoredValue> previous_;
};

} // namespace demo
