// A session held as one text: the built-in one or a script file read whole.
#include "session/ScriptText.h"

#include "DemoConstants.h"
#include "console/Text.h"
#include "document/FileBytes.h"

#include <string_view>

namespace demo {

ScriptText::ScriptText(std::wstring_view text) : lines_(splitLines(text))
{
}

ScriptText ScriptText::fromFile(const std::wstring& path)
{
    const std::string bytes = readFileBytes(path);
    std::string_view content = bytes;
    if (content.starts_with(kByteOrderMark)) {
        content.remove_prefix(kByteOrderMark.size());
    }
    return ScriptText(fromUtf8(content));
}

std::optional<std::wstring> ScriptText::next()
{
    if (position_ == lines_.size()) {
        return std::nullopt;
    }
    return lines_[position_++];
}

} // namespace demo
