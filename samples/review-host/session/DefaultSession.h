// The review session that the demo plays when it is given none.
#pragma once

#include <string_view>

namespace demo {

std::wstring_view defaultSession();

// The folder, below the current one, that the built-in session writes its
// files into (the session names them relative to it): the documents of its
// two reviewers, the CSV report, the summary page and the web annotations.
inline constexpr wchar_t kDefaultSessionFolder[] = L"review-output";

} // namespace demo
