// The host-side calls that a command is made of (creating a markup's metadata,
// mapping it, taking it out of the map, deleting it, undoing), each under a name,
// so that a test can have one of them fail in turn and see that the command
// leaves the document as it was. A step set to fail is not called: it answers
// E_FAIL at once, as a call that failed before it changed anything.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <utility>

namespace demo {

class HostSteps {
public:
    // The next call of that step fails; the empty name fails none.
    void failNext(std::wstring step) { failing_ = std::move(step); }

    template <class Call>
    HRESULT run(std::wstring_view step, Call&& call)
    {
        if (!failing_.empty() && failing_ == step) {
            failing_.clear();
            return E_FAIL;
        }
        return std::forward<Call>(call)();
    }

private:
    std::wstring failing_;
};

} // namespace demo
