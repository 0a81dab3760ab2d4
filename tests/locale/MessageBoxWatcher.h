// The locale warning as a user sees it. Message boxes need a display: these tests run under Xvfb,
// on a window station and desktop of their own, which Wine shows on that display even when the
// prefix's default desktop has none. Wine loads one display driver per process, from the first
// desktop that needs one: the program must not have used windows (nor COM, which makes one)
// before.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace tessel::test {

struct SeenMessageBox {
    bool found = false;
    std::wstring text;
    bool warningIcon = false;
    std::vector<int> buttons;
    bool owned = false;
};

// Runs `show` on a thread of a new desktop, in a new window station, while a second thread there waits for a top-level
// window titled `title`, reads what it shows and presses its OK button. A box that does not
// appear in time is reported as not found, and whatever the first thread shows is closed.
SeenMessageBox watchMessageBox(const wchar_t* title, const std::function<void()>& show);

} // namespace tessel::test
