// The version resource of the built Tessel.dll: installers decide upgrades by it, and Windows
// shows it in the file's properties.
#include "TesselLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessel::test {
namespace {

// Loads the version resource of the built module into a buffer and checks its two halves: the
// fixed numeric block and the named strings. SetUp fills the buffer before each test, and later
// queries return pointers into it, so it must stay unchanged while they are used.
class VersionResource : public testing::Test {
protected:
    void SetUp() override
    {
        const std::wstring path = TesselLibrary::instance().path();
        DWORD handle = 0;
        const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
        // A size of 0 means that no version resource could be found.
        ASSERT_NE(0u, size);
        data_.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, data_.data()));
    }

    std::wstring text(const wchar_t* name)
    {
        wchar_t* value = nullptr;
        UINT length = 0;
        // The block name is the language and code page in hexadecimal: 0409 is US English and 04B0
        // is 1200, Unicode.
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        if (!VerQueryValueW(data_.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) || !value) {
            // This marker equals no expected value, so an absent string fails with a readable
            // message.
            return L"(missing)";
        }
        return value;
    }

    std::vector<BYTE> data_;
};

TEST_F(VersionResource, CarriesTheProjectVersionAsFileAndProductVersion)
{
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(data_.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    // Each DWORD packs two 16-bit parts: version 1.2.3 has 0x00010002 in MS and 3 in the high word
    // of LS.
    const std::wstring fileVersion = std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." +
                                     std::to_wstring(LOWORD(fixed->dwFileVersionMS)) + L"." +
                                     std::to_wstring(HIWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(TESSEL_VERSION, fileVersion);
    EXPECT_EQ(fixed->dwFileVersionMS, fixed->dwProductVersionMS);
    EXPECT_EQ(fixed->dwFileVersionLS, fixed->dwProductVersionLS);
    EXPECT_EQ(static_cast<DWORD>(VFT_DLL), fixed->dwFileType);
    EXPECT_EQ(TESSEL_VERSION, text(L"FileVersion"));
    EXPECT_EQ(TESSEL_VERSION, text(L"ProductVersion"));
}

TEST_F(VersionResource, NamesTheFileItsDescriptionAndItsCompany)
{
    EXPECT_EQ(L"Tessel.dll", text(L"OriginalFilename"));
    EXPECT_EQ(L"Tessel markup identity and metadata module", text(L"FileDescription"));
    EXPECT_EQ(L"Tessel", text(L"CompanyName"));
    EXPECT_EQ(L"Tessel", text(L"ProductName"));
}

} // namespace
} // namespace tessel::test
