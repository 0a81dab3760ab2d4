// The viewer's settings keys (HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER), the test's own while it
// lasts. When it ends, keys that did not exist before are removed again, and a settings key that
// did exist gets back its "Locale" value (or its lack of one).
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace tessel::test {

class LocaleSettingsKeys {
public:
    // Remembers both hives, then removes both settings keys: no key, no value.
    LocaleSettingsKeys();
    ~LocaleSettingsKeys();
    LocaleSettingsKeys(const LocaleSettingsKeys&) = delete;
    LocaleSettingsKeys& operator=(const LocaleSettingsKeys&) = delete;

    // The settings key of the hive, with no "Locale" value.
    void createKey(HKEY hive);
    // "Locale" as a string with its terminator.
    void setLocale(HKEY hive, const std::wstring& value);
    // "Locale" stored exactly as given.
    void setLocaleData(HKEY hive, DWORD type, const void* data, DWORD size);

private:
    struct StoredValue {
        DWORD type;
        std::vector<BYTE> data;
    };
    struct HiveState {
        HKEY hive;
        // The first key of the settings path that did not exist, if one did not.
        std::optional<std::wstring> firstMissingKey;
        std::optional<StoredValue> locale;
    };

    static HiveState remember(HKEY hive);
    static void restore(const HiveState& state);

    std::vector<HiveState> saved_;
};

} // namespace tessel::test
