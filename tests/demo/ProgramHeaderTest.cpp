// tessel-demo.exe as the loader meets it: a review of a hundred thousand
// markups, merged with another, takes more than 2 GB of addresses, which a
// 32-bit program has only when its header says it is large-address-aware.
#include "DemoRun.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace demotest {
namespace {

TEST(DemoProgramHeader, IsLargeAddressAware)
{
    std::ifstream file(std::filesystem::path(programFolder() + L"tessel-demo.exe"), std::ios::binary);
    const std::string image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GE(image.size(), sizeof(IMAGE_DOS_HEADER));
    IMAGE_DOS_HEADER dos;
    image.copy(reinterpret_cast<char*>(&dos), sizeof dos);
    ASSERT_EQ(dos.e_magic, IMAGE_DOS_SIGNATURE);
    const auto headerAt = static_cast<std::size_t>(dos.e_lfanew);
    ASSERT_GE(image.size(), headerAt + sizeof(DWORD) + sizeof(IMAGE_FILE_HEADER));
    DWORD signature = 0;
    image.copy(reinterpret_cast<char*>(&signature), sizeof signature, headerAt);
    ASSERT_EQ(signature, static_cast<DWORD>(IMAGE_NT_SIGNATURE));
    IMAGE_FILE_HEADER header;
    image.copy(reinterpret_cast<char*>(&header), sizeof header, headerAt + sizeof signature);
    EXPECT_NE(header.Characteristics & IMAGE_FILE_LARGE_ADDRESS_AWARE, 0)
        << "characteristics 0x" << std::hex << header.Characteristics;
}

} // namespace
} // namespace demotest
