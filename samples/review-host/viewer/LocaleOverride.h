// The viewer's configured locale, set for one run of the demo: Tessel.dll reads
// "Locale" from its settings key when it is loaded, under HKEY_LOCAL_MACHINE if
// that key is there, else under HKEY_CURRENT_USER. The value is written where
// Tessel will read it, and what was there before is put back on every way out
// that runs code (a key made for it stays, without the value: Tessel then
// reads en-US). The platform has no per-process view of HKEY_LOCAL_MACHINE
// that an in-process server's own reads would go through, so the setting is
// the machine's for the length of the session.
#pragma once

#include <windows.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

namespace demo {

class LocaleOverride {
public:
    // Throws ComFailure when the value cannot be written.
    explicit LocaleOverride(const std::wstring& locale);
    ~LocaleOverride() { restore(); }
    // Puts the previous setting back, once: from the destructor, or from the
    // interrupt handler when it ends a session that does not come back in time.
    void restore();
    LocaleOverride(const LocaleOverride&) = delete;
    LocaleOverride& operator=(const LocaleOverride&) = delete;

private:
    struct StoredValue {
        DWORD type;
        std::vector<BYTE> data;
    };

    HKEY hive_;
    std::optional<StoredValue> previous_;
    std::atomic<bool> restored_{false};
};

} // namespace demo
