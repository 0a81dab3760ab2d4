// Tessel.dll must load where the toolkit is not on the search path yet, so no
// toolkit library may be among the libraries that the loader binds at load time.
#include "TesselLibrary.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Names of the libraries in the load-time import table of a PE file of this
// program's own architecture (PE32 on x86, PE32+ on x64), as Tessel.dll is.
std::vector<std::string> loadTimeImports(const std::wstring& path)
{
    std::vector<std::string> names;
    std::ifstream file(std::string(path.begin(), path.end()), std::ios::binary);
    const std::vector<char> image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (image.size() < sizeof(IMAGE_DOS_HEADER)) {
        return names;
    }
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image.data());
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image.data() + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE || nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR_MAGIC) {
        return names;
    }
    const auto* sections = IMAGE_FIRST_SECTION(nt);
    auto offsetOf = [&](DWORD rva) -> size_t {
        for (WORD index = 0; index < nt->FileHeader.NumberOfSections; ++index) {
            const IMAGE_SECTION_HEADER& section = sections[index];
            if (rva >= section.VirtualAddress && rva < section.VirtualAddress + section.Misc.VirtualSize) {
                return rva - section.VirtualAddress + section.PointerToRawData;
            }
        }
        return 0;
    };
    const DWORD importRva = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
    for (size_t offset = offsetOf(importRva); offset != 0; offset += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        const auto* descriptor = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(image.data() + offset);
        if (descriptor->Name == 0) {
            break;
        }
        std::string name = image.data() + offsetOf(descriptor->Name);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        names.push_back(name);
    }
    return names;
}

TEST(ImportTable, NoToolkitLibraryIsBoundAtLoadTime)
{
    const std::vector<std::string> imports = loadTimeImports(tessel::test::TesselLibrary::instance().path());
    // The table is read correctly: the COM libraries the module needs are there.
    EXPECT_NE(imports.end(), std::find(imports.begin(), imports.end(), "ole32.dll"));
    EXPECT_NE(imports.end(), std::find(imports.begin(), imports.end(), "oleaut32.dll"));
    for (const char* toolkit : {"kvxcore_wt.1.6.0.dll", "kvxtk_wt.7.6.0.dll", "kvxapp_wt.1.6.0.dll"}) {
        EXPECT_EQ(imports.end(), std::find(imports.begin(), imports.end(), toolkit)) << toolkit;
    }
}

} // namespace
