// The console handler that turns Ctrl-C and Ctrl-Break into the end of the session.
#include "console/ConsoleInterrupt.h"

#include <windows.h>

#include <atomic>

namespace demo {

namespace {

constexpr DWORD kGraceMilliseconds = 2000;
constexpr DWORD kPollMilliseconds = 20;

// Windows runs the handler on a thread of its own, so the flags it shares with the session are
// atomic.
std::atomic<bool> interruptedFlag{false};
std::atomic<bool> seenFlag{false};
std::atomic<bool> unsavedFlag{false};
Output* errorOutput = nullptr;
std::atomic<void (*)()> forcedEndCleanUp{nullptr};

BOOL WINAPI onControl(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        return FALSE;
    }
    interruptedFlag = true;
    // Polls up to 100 times, 20 ms apart, for the session to call interruptionSeen.
    for (DWORD waited = 0; waited < kGraceMilliseconds; waited += kPollMilliseconds) {
        if (seenFlag) {
            return TRUE;
        }
        Sleep(kPollMilliseconds);
    }
    // The exchange takes the pointer out, so a second handler call cannot run the clean-up again.
    // It is needed because ExitProcess does not run the destructors of the session's local
    // objects.
    if (void (*cleanUp)() = forcedEndCleanUp.exchange(nullptr)) {
        cleanUp();
    }
    if (errorOutput) {
        errorOutput->line(unsavedFlag ? L"tessel-demo: interrupted; the session ends here, and the document's "
                                        L"unsaved changes with it"
                                      : L"tessel-demo: interrupted; the session ends here");
    }
    ExitProcess(kInterrupted);
}

} // namespace

void watchInterrupts(Output& errors)
{
    // Set before the handler is installed, so the handler finds it from the start; errors must
    // outlive the session.
    errorOutput = &errors;
    SetConsoleCtrlHandler(onControl, TRUE);
}

bool interrupted()
{
    return interruptedFlag;
}

void interruptionSeen()
{
    seenFlag = true;
}

void noteUnsavedChanges(bool unsaved)
{
    unsavedFlag = unsaved;
}

void interruptionCancelled()
{
    interruptedFlag = false;
    // Left set, this flag would make the next Ctrl-C return at once, without the wait and the
    // forced end.
    seenFlag = false;
}

void atForcedEnd(void (*cleanUp)())
{
    forcedEndCleanUp = cleanUp;
}

} // namespace demo
