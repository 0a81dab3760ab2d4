/*
 * maskTranscript applies the fixed patterns in table order, each to the result of the one before,
 * and replaces the user's name last.
 */
#include "TranscriptMask.h"

#include <windows.h>

#include <regex>

namespace demotest {

namespace {

struct Mask {
    std::wregex pattern;
    const wchar_t* replacement;
};

// In this order: a version would read as a date, and a stamp holds a date and a time of its own.
const Mask kMasks[] = {
    {std::wregex(LR"(Tessel review host \((x86|x64)\))"), L"Tessel review host (<arch>)"},
    {std::wregex(LR"(Tessel\.dll \d+\.\d+\.\d+)"), L"Tessel.dll <version>"},
    {std::wregex(LR"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3})"), L"<stamp>"},
    {std::wregex(LR"(\b\d{1,4}[./-]\d{1,2}[./-]\d{1,4}\b)"), L"<date>"},
    {std::wregex(LR"(\b\d{1,2}:\d{2}(:\d{2})?(\s?[AaPp]\.?[Mm]\.?)?)"), L"<time>"},
};

std::wstring escapedForPattern(const std::wstring& text)
{
    // A name such as a.b becomes a\.b, so its dot matches only a dot.
    static const std::wregex special(LR"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, L"\\$&");
}

} // namespace

std::wstring maskTranscript(const std::wstring& transcript, const std::wstring& userName)
{
    std::wstring masked = transcript;
    for (const Mask& mask : kMasks) {
        masked = std::regex_replace(masked, mask.pattern, mask.replacement);
    }
    // An empty name would leave a pattern of bare word boundaries, which would insert <user> at
    // both ends of every word.
    if (!userName.empty()) {
        const std::wregex user(L"\\b" + escapedForPattern(userName) + L"\\b");
        masked = std::regex_replace(masked, user, L"<user>");
    }
    return masked;
}

std::wstring currentUserName()
{
    wchar_t name[257];
    DWORD length = static_cast<DWORD>(std::size(name));
    // On failure the empty result makes maskTranscript skip the name.
    return GetUserNameW(name, &length) ? std::wstring(name) : std::wstring();
}

} // namespace demotest
