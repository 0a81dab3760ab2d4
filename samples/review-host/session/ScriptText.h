// A session held as one text: the built-in session or a script file.
#pragma once

#include "console/LineSource.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

class ScriptText final : public LineSource {
public:
    explicit ScriptText(std::wstring_view text);

    // The UTF-8 script file at path (a leading byte order mark is skipped).
    // Throws ComFailure with the system's code when it cannot be read.
    static ScriptText fromFile(const std::wstring& path);

    std::optional<std::wstring> next() override;
    bool typed() const override { return false; }

private:
    std::vector<std::wstring> lines_;
    std::size_t position_ = 0;
};

} // namespace demo
