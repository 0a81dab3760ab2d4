// Lines read from standard input as they come: typed at a console (with a
// prompt), or piped in as UTF-8.
#pragma once

#include "console/LineSource.h"
#include "console/Output.h"

#include <windows.h>

#include <string>

namespace demo {

class StandardInput final : public LineSource {
public:
    // The prompt goes to out before each line typed at a console.
    explicit StandardInput(Output& out);

    std::optional<std::wstring> next() override;
    bool typed() const override { return console_; }
    std::optional<std::wstring> answer() override;

private:
    std::optional<std::wstring> nextTyped();
    std::optional<std::wstring> nextPiped();

    Output& out_;
    HANDLE handle_;
    bool console_;
    std::wstring typedPending_;
    std::string pipedPending_;
    // How much of pipedPending_ is known to hold no line break, so that a long
    // line is looked through once however many reads it takes.
    std::size_t pipedScanned_ = 0;
    bool started_ = false;
    bool prompting_ = true;
    bool ended_ = false;
};

} // namespace demo
