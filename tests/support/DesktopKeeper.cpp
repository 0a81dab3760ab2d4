// Holds one window open for as long as it runs. Wine starts its desktop
// process for the first program that needs a window (every test that enters a
// single-threaded COM apartment does), and that process inherits the program's
// standard streams and outlives it for a while, so a test runner reading the
// program's output waits on it. Started detached before the tests, this program
// owns the desktop process instead; `wineserver -k` ends both. With
// --warm-up it ends as soon as its window stands, the desktop with it.
#include <windows.h>

#include <cwchar>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"TesselDesktopKeeper";
    if (!RegisterClassW(&windowClass)) {
        return 1;
    }
    if (!CreateWindowExW(0, windowClass.lpszClassName, L"Tessel desktop keeper", WS_OVERLAPPED, 0, 0, 1, 1, nullptr,
                         nullptr, instance, nullptr)) {
        return 1;
    }
    if (std::wcscmp(commandLine, L"--warm-up") == 0) {
        return 0;
    }
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        DispatchMessageW(&message);
    }
    return 0;
}
