// The viewer's configured locale, set in its settings key for one run and put back.
#include "viewer/LocaleOverride.h"

#include "DemoConstants.h"
#include "console/Failures.h"

#include "hostcom/Scoped.h"

namespace demo {

namespace {

// A key that is there but cannot be opened for reading counts as absent too.
bool keyExists(HKEY hive)
{
    hostcom::ScopedKey key;
    return RegOpenKeyExW(hive, kSettingsKey, 0, KEY_READ, key.receive()) == ERROR_SUCCESS;
}

// ERROR_SUCCESS maps to S_OK, so only a real registry error reaches check as a failure.
void checkRegistry(LSTATUS status, const wchar_t* call)
{
    check(HRESULT_FROM_WIN32(status), call);
}

} // namespace

// The hive is chosen once, before the key may be created, and restore() reuses that choice.
LocaleOverride::LocaleOverride(const std::wstring& locale)
    : hive_(keyExists(HKEY_LOCAL_MACHINE) ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER)
{
    hostcom::ScopedKey key;
    checkRegistry(RegCreateKeyExW(hive_, kSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                                  nullptr, key.receive(), nullptr),
                  L"RegCreateKeyExW(settings key)");
    DWORD type = 0;
    DWORD size = 0;
    // Called without a buffer, this only reports type and size; when there is no value, previous_
    // stays empty and restore() deletes ours.
    if (RegQueryValueExW(key.get(), kLocaleValue, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        StoredValue stored{type, std::vector<BYTE>(size)};
        if (RegQueryValueExW(key.get(), kLocaleValue, nullptr, &stored.type, stored.data.data(), &size) ==
            ERROR_SUCCESS) {
            stored.data.resize(size);
            previous_ = std::move(stored);
        }
    }
    // REG_SZ data is sized in bytes with its terminator: "de-DE" gives (5 + 1) * 2 = 12.
    const DWORD bytes = static_cast<DWORD>(locale.size() + 1) * DWORD{sizeof(wchar_t)};
    checkRegistry(
        RegSetValueExW(key.get(), kLocaleValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(locale.c_str()), bytes),
        L"RegSetValueExW(Locale)");
}

void LocaleOverride::restore()
{
    // The exchange lets just one caller through, even when destructor and interrupt handler run on
    // different threads.
    if (restored_.exchange(true)) {
        return;
    }
    hostcom::ScopedKey key;
    // Failures are passed over here, since an exception leaving the destructor would end the
    // process.
    if (RegOpenKeyExW(hive_, kSettingsKey, 0, KEY_WRITE, key.receive()) != ERROR_SUCCESS) {
        return;
    }
    if (previous_) {
        RegSetValueExW(key.get(), kLocaleValue, 0, previous_->type, previous_->data.data(),
                       static_cast<DWORD>(previous_->data.size()));
    } else {
        RegDeleteValueW(key.get(), kLocaleValue);
    }
}

} // namespace demo
