// A demo transcript with what changes from run to run put out of sight: the
// version of Tessel.dll, time stamps, dates and times of day, and the name of the
// user who runs it.
#pragma once

#include <string>

namespace demotest {

// The version of Tessel.dll becomes <version>, stamps <stamp>, dates <date>, times
// of day <time>, the user's name <user>.
std::wstring maskTranscript(const std::wstring& transcript, const std::wstring& userName);

// The name of the user the tests run as.
std::wstring currentUserName();

} // namespace demotest
