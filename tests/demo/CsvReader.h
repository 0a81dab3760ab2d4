// A reader of comma-separated values as RFC 4180 has them, kept apart from the
// host's writer: records end in CR LF (a last record may end without it), a
// field in double quotes may hold commas, quotes doubled and line breaks. A
// leading UTF-8 byte order mark is skipped. Malformed text fails the test.
#pragma once

#include <string>
#include <vector>

namespace demotest {

std::vector<std::vector<std::wstring>> readCsv(const std::string& bytes);

} // namespace demotest
