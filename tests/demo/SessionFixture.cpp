/*
 * SetUp redirects the process's standard output to a scratch file and builds the session on it;
 * TearDown undoes this in reverse and deletes the scratch files. Tests drive the session in
 * between, reading its output through transcript() and comparing document states through
 * fingerprint().
 */
#include "SessionFixture.h"

#include "DemoRun.h"
#include "document/FileBytes.h"

#include <windows.h>

namespace demotest {

namespace {

std::wstring temporaryFolder()
{
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    return folder;
}

} // namespace

void SessionFixture::SetUp()
{
    apartment_.emplace();
    ASSERT_TRUE(SUCCEEDED(apartment_->result()));
    // The session prints every step; the test reads none of it.
    transcriptPath_ = scratchFile(L"session-transcript.txt");
    // The handle stays open for writing until TearDown, so read sharing is what lets transcript()
    // open the file in the meantime.
    transcript_ = CreateFileW(transcriptPath_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    savedOutput_ = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, transcript_);
    out_ = std::make_unique<demo::Output>(STD_OUTPUT_HANDLE);
    session_ = std::make_unique<demo::ReviewSession>(*out_);
}

void SessionFixture::TearDown()
{
    // The session holds a reference to the output, so it goes first; the COM apartment outlives
    // both.
    session_.reset();
    out_.reset();
    SetStdHandle(STD_OUTPUT_HANDLE, savedOutput_);
    if (transcript_ != INVALID_HANDLE_VALUE) {
        CloseHandle(transcript_);
    }
    for (const std::wstring& path : scratch_) {
        DeleteFileW(path.c_str());
    }
    apartment_.reset();
}

std::wstring SessionFixture::transcript()
{
    return readTextFile(transcriptPath_);
}

std::wstring SessionFixture::scratchFile(const std::wstring& name)
{
    // The process id keeps test processes running at the same time from sharing a file.
    const std::wstring path = temporaryFolder() + L"tessel-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name;
    scratch_.push_back(path);
    return path;
}

void SessionFixture::writeFile(const std::wstring& path, const std::string& bytes)
{
    demo::replaceFile(path, bytes);
}

std::string SessionFixture::fingerprint()
{
    // Repeated calls reuse one path, so each save replaces the one before.
    const std::wstring path = scratchFile(L"fingerprint.json");
    session_->save(path);
    return demo::readFileBytes(path);
}

demo::NewMarkup SessionFixture::markup(const std::wstring& name, std::optional<demo::MarkupRef> parent) const
{
    return demo::NewMarkup{name,         L"Rectangle Cloud", L"Label of " + name, L"alice",
                           name + L"-1", L"Sheet 1",         L"Rectangle Cloud",  std::move(parent)};
}

} // namespace demotest
