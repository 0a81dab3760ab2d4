// The host-side calls that a command is made of (creating a markup's metadata,
// mapping it, taking it out of the map, deleting it, undoing), each under a name,
// so that a test can have one of them fail in turn and see that the command
// leaves the document as it was. A step set to fail is not called: it answers
// E_FAIL at once, as a call that failed before it changed anything, or throws
// an exception that is none of the host's own errors, as a fault would.
#pragma once

#include "hostcom/Utf8.h"

#include <windows.h>

#include <stdexcept>

#include <string>
#include <string_view>
#include <utility>

namespace demo {

enum class StepFailure { Answers, Throws };

class HostSteps {
public:
    // The next call of that step fails so; the empty name fails none.
    void failNext(std::wstring step, StepFailure how = StepFailure::Answers)
    {
        failing_ = std::move(step);
        how_ = how;
    }

    template <class Call>
    HRESULT run(std::wstring_view step, Call&& call)
    {
        if (!failing_.empty() && failing_ == step) {
            failing_.clear();
            if (how_ == StepFailure::Throws) {
                throw std::logic_error("the step " + hostcom::toUtf8(step) + " was made to throw");
            }
            return E_FAIL;
        }
        return std::forward<Call>(call)();
    }

private:
    std::wstring failing_;
    StepFailure how_ = StepFailure::Answers;
};

} // namespace demo
