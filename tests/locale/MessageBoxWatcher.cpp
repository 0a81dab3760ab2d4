/*
 * Shows a message box on a private desktop and reports what it displayed, without a user. The
 * calling thread switches the process to a new window station, creates a desktop in it and starts
 * two threads there: one runs the caller's function, which blocks while the box is open, and the
 * other polls for the box by title, reads its controls and presses OK. Two atomics tell the
 * watcher which thread shows the box and whether it has finished. Both threads are joined before
 * the result is returned and the station is switched back.
 */
#include "MessageBoxWatcher.h"

#include <objbase.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <type_traits>

namespace tessel::test {

namespace {

// The static control that holds a message box's text.
constexpr int kMessageTextControl = 0xFFFF;
// How long the box is waited for: attempts, and the pause between them.
constexpr int kLookAttempts = 300;
// 300 attempts with 100 ms between them wait about 30 seconds.
constexpr DWORD kLookPauseMs = 100;

struct WindowStationCloser {
    void operator()(HWINSTA station) const { CloseWindowStation(station); }
};
using ScopedWindowStation = std::unique_ptr<std::remove_pointer_t<HWINSTA>, WindowStationCloser>;

struct DesktopCloser {
    void operator()(HDESK desktop) const { CloseDesktop(desktop); }
};
using ScopedDesktop = std::unique_ptr<std::remove_pointer_t<HDESK>, DesktopCloser>;

// A name that no earlier run used: what one left may still be there, tied to a display that
// has gone with its Xvfb.
std::wstring newName(const wchar_t* stem)
{
    // A GUID as text takes 38 characters with its braces and dashes, and the terminator makes 39.
    GUID id;
    wchar_t idText[39] = {};
    if (FAILED(CoCreateGuid(&id)) || !StringFromGUID2(id, idText, ARRAYSIZE(idText))) {
        throw std::runtime_error("no name for the message box's window station");
    }
    return stem + std::wstring(idText);
}

// The process's window station for as long as it lives, then the one before.
class ProcessWindowStation {
public:
    // The previous station is read before the new one is made, by the order of the members. If
    // this throws, the destructor does not run, but the process has not been switched and station_
    // closes its own handle.
    ProcessWindowStation()
        : previous_(GetProcessWindowStation()),
          station_(CreateWindowStationW(newName(L"TesselLocaleMessage").c_str(), 0, GENERIC_ALL, nullptr))
    {
        if (!station_ || !SetProcessWindowStation(station_.get())) {
            throw std::runtime_error("no window station for the message box");
        }
    }
    // This body runs before station_ is destroyed, so the process has left the new station when
    // its handle is closed; a station still in use by the process cannot be closed.
    ~ProcessWindowStation() { SetProcessWindowStation(previous_); }
    ProcessWindowStation(const ProcessWindowStation&) = delete;
    ProcessWindowStation& operator=(const ProcessWindowStation&) = delete;

private:
    HWINSTA previous_;
    ScopedWindowStation station_;
};

// The desktop is created in the process's current window station, so a ProcessWindowStation must
// already be in place.
ScopedDesktop newDesktop()
{
    ScopedDesktop desktop(CreateDesktopW(L"Default", nullptr, nullptr, 0, GENERIC_ALL, nullptr));
    if (!desktop) {
        throw std::runtime_error("no desktop for the message box");
    }
    return desktop;
}

std::wstring windowText(HWND window)
{
    // One character of room for the terminator; the resize to the number copied drops it again,
    // and a window without text gives an empty string.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring className(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, ARRAYSIZE(name));
    return name;
}

// Called by EnumChildWindows for each control, with the address of the result being filled. TRUE
// keeps the enumeration going.
BOOL CALLBACK readControl(HWND control, LPARAM seenAddress)
{
    auto& seen = *reinterpret_cast<SeenMessageBox*>(seenAddress);
    const std::wstring kind = className(control);
    if (CompareStringOrdinal(kind.c_str(), -1, L"Button", -1, TRUE) == CSTR_EQUAL) {
        seen.buttons.push_back(GetDlgCtrlID(control));
    } else if (CompareStringOrdinal(kind.c_str(), -1, L"Static", -1, TRUE) == CSTR_EQUAL) {
        // The type bits separate the icon from the text, as both are static controls.
        if ((GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            const auto icon = reinterpret_cast<HICON>(SendMessageW(control, STM_GETICON, 0, 0));
            // LoadIconW gives the shared handle of a system icon, so comparing handles is enough
            // to recognise the warning icon.
            seen.warningIcon = icon && icon == LoadIconW(nullptr, IDI_WARNING);
        } else if (GetDlgCtrlID(control) == kMessageTextControl) {
            seen.text = windowText(control);
        }
    }
    return TRUE;
}

BOOL CALLBACK closeWindow(HWND window, LPARAM)
{
    // Posted rather than sent, so the watcher does not wait for the thread that shows the window.
    PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

} // namespace

SeenMessageBox watchMessageBox(const wchar_t* title, const std::function<void()>& show)
{
    // Declared before the desktop and the threads, so it is destroyed last, after the desktop is
    // closed.
    const ProcessWindowStation station;
    const ScopedDesktop desktop = newDesktop();
    std::atomic<DWORD> showingThread{0};
    std::atomic<bool> showDone{false};
    std::thread shower([&] {
        // A thread can change its desktop only while it has no windows there, hence a fresh thread
        // and this call before anything else.
        SetThreadDesktop(desktop.get());
        showingThread = GetCurrentThreadId();
        show();
        showDone = true;
    });

    SeenMessageBox seen;
    std::thread watcher([&] {
        SetThreadDesktop(desktop.get());
        // Also ends early when the function returns without showing a box, so such a test does not
        // wait the full time.
        for (int attempt = 0; attempt < kLookAttempts && !showDone; ++attempt) {
            if (const HWND box = FindWindowW(nullptr, title)) {
                seen.found = true;
                seen.owned = GetWindow(box, GW_OWNER) != nullptr;
                EnumChildWindows(box, readControl, reinterpret_cast<LPARAM>(&seen));
                // What the OK button tells the box when it is clicked.
                PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
                return;
            }
            Sleep(kLookPauseMs);
        }
        // The function is still blocked, perhaps by a box with another title. Closing the windows
        // of its thread lets it return; otherwise the join below would wait forever.
        if (!showDone) {
            EnumThreadWindows(showingThread, closeWindow, 0);
        }
    });
    // The watcher alone writes the result, and it is read only after this join.
    watcher.join();
    shower.join();
    return seen;
}

} // namespace tessel::test
