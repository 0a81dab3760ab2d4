// Lines read from standard input, typed at a console or piped in as UTF-8.
#include "console/StandardInput.h"

#include "DemoConstants.h"
#include "console/Text.h"

namespace demo {

namespace {

// The end of input typed at a console: Ctrl-D as on a terminal, Ctrl-Z as on
// Windows consoles (where Enter usually follows it).
constexpr wchar_t kControlD = 0x04;
constexpr wchar_t kControlZ = 0x1A;
constexpr wchar_t kEndOfInput[] = {kControlD, kControlZ, 0};

// The first complete line of pending, taken out of it; all that is left once no more is to come.
template <class Text>
std::optional<Text> takeLine(Text& pending, bool more)
{
    if (const std::optional<LineBreak> end = firstLineBreak(pending, more)) {
        Text line = pending.substr(0, end->at);
        pending.erase(0, end->at + end->length);
        return line;
    }
    if (more || pending.empty()) {
        return std::nullopt;
    }
    Text line = std::move(pending);
    pending.clear();
    return line;
}

} // namespace

StandardInput::StandardInput(Output& out) : out_(out), handle_(GetStdHandle(STD_INPUT_HANDLE))
{
    DWORD mode = 0;
    console_ = GetConsoleMode(handle_, &mode) != 0;
}

std::optional<std::wstring> StandardInput::next()
{
    if (ended_) {
        return std::nullopt;
    }
    return console_ ? nextTyped() : nextPiped();
}

std::optional<std::wstring> StandardInput::answer()
{
    if (!console_) {
        return next();
    }
    // At a console more can be typed after Ctrl-D or Ctrl-Z.
    ended_ = false;
    prompting_ = false;
    std::optional<std::wstring> line = nextTyped();
    prompting_ = true;
    return line;
}

// A console may hand over several lines at once, as when lines are pasted.
std::optional<std::wstring> StandardInput::nextTyped()
{
    // A console hands over whole lines: a CR at the end of what it gave ends a line.
    if (prompting_ && !firstLineBreak(typedPending_, false)) {
        out_.write(kPrompt);
    }
    while (true) {
        if (std::optional<std::wstring> line = takeLine(typedPending_, false)) {
            return line;
        }
        wchar_t buffer[256];
        DWORD read = 0;
        // Ctrl-D and Ctrl-Z end the read at once, as they are typed: the
        // console's line editor would otherwise take them as characters of
        // the line and wait for Enter.
        CONSOLE_READCONSOLE_CONTROL control{sizeof control, 0, (1u << kControlD) | (1u << kControlZ) | (1u << L'\n'),
                                            0};
        if (!ReadConsoleW(handle_, buffer, static_cast<DWORD>(std::size(buffer)), &read, &control) || read == 0) {
            ended_ = true;
            out_.line();
            return std::nullopt;
        }
        const std::wstring_view typed(buffer, read);
        const std::size_t endOfInput = typed.find_first_of(kEndOfInput);
        if (endOfInput != std::wstring_view::npos) {
            // What was typed before it on the line is the session's last line.
            typedPending_.append(typed.substr(0, endOfInput));
            ended_ = true;
            out_.line();
            std::optional<std::wstring> line = takeLine(typedPending_, false);
            return line && !line->empty() ? line : std::nullopt;
        }
        typedPending_.append(typed);
    }
}

std::optional<std::wstring> StandardInput::nextPiped()
{
    while (true) {
        // Only what came since the last look can hold the line break; a CR last may be half of a CR LF.
        const std::size_t from = pipedScanned_ == 0 ? 0 : pipedScanned_ - 1;
        if (std::optional<LineBreak> end = firstLineBreak(std::string_view(pipedPending_).substr(from), true)) {
            const std::size_t at = from + end->at;
            std::wstring line = fromUtf8(std::string_view(pipedPending_).substr(0, at));
            pipedPending_.erase(0, at + end->length);
            pipedScanned_ = 0;
            return line;
        }
        pipedScanned_ = pipedPending_.size();
        char buffer[4096];
        DWORD read = 0;
        if (!handle_ || handle_ == INVALID_HANDLE_VALUE || !ReadFile(handle_, buffer, sizeof buffer, &read, nullptr) ||
            read == 0) {
            ended_ = true;
            pipedScanned_ = 0;
            const std::optional<std::string> line = takeLine(pipedPending_, false);
            return line ? std::optional(fromUtf8(*line)) : std::nullopt;
        }
        pipedPending_.append(buffer, read);
        if (!started_) {
            started_ = true;
            if (pipedPending_.starts_with(kByteOrderMark)) {
                pipedPending_.erase(0, kByteOrderMark.size());
                pipedScanned_ = 0;
            }
        }
    }
}

} // namespace demo
