// The installer package under Windows Installer, in a prefix of its own where nothing of Tessel
// is registered: it installs the files of bin/ and the registration, a client creates the
// classes by ProgID, and uninstalling leaves the registry as it found it. What the package
// registers is what DllRegisterServer registers, key for key.
//   installer_test <package> <staged bin/ folder> <installer_client.exe> [GoogleTest options]
#include "RegistrySnapshot.h"
#include "com/Scoped.h"

#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tessel::test {
namespace {

std::wstring packagePath;
std::wstring stagedBin;
std::wstring clientPath;

// Windows Installer keeps its own books under HKEY_CLASSES_ROOT\Installer.
constexpr wchar_t kInstallerKey[] = L"Installer";

// Closes a process's handles when it goes.
class ProcessHandles {
public:
    explicit ProcessHandles(const PROCESS_INFORMATION& process) : process_(process) {}
    ~ProcessHandles()
    {
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    ProcessHandles(const ProcessHandles&) = delete;
    ProcessHandles& operator=(const ProcessHandles&) = delete;

    HANDLE process() const { return process_.hProcess; }

private:
    PROCESS_INFORMATION process_;
};

DWORD runProgram(std::wstring commandLine)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        ADD_FAILURE() << "cannot start " << testing::PrintToString(commandLine);
        return ~0u;
    }
    const ProcessHandles handles(process);
    WaitForSingleObject(handles.process(), INFINITE);
    DWORD status = ~0u;
    GetExitCodeProcess(handles.process(), &status);
    return status;
}

std::wstring inQuotes(const std::wstring& text)
{
    return L"\"" + text + L"\"";
}

// Every key and value under HKEY_CLASSES_ROOT but the installer's own books.
std::vector<std::wstring> classesSnapshot()
{
    std::vector<std::wstring> keys;
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = ARRAYSIZE(name);
        if (RegEnumKeyExW(HKEY_CLASSES_ROOT, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            break;
        }
        if (_wcsicmp(name, kInstallerKey) != 0) {
            keys.emplace_back(name, length);
        }
    }
    return registrySnapshot(HKEY_CLASSES_ROOT, keys);
}

// The lines of `after` that `before` lacks, with `folder` written as <folder>.
std::vector<std::wstring> added(const std::vector<std::wstring>& before, const std::vector<std::wstring>& after,
                                const std::wstring& folder)
{
    std::vector<std::wstring> lines;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(lines));
    for (std::wstring& line : lines) {
        for (std::size_t at = line.find(folder); at != std::wstring::npos; at = line.find(folder, at)) {
            line.replace(at, folder.size(), L"<folder>");
        }
    }
    return lines;
}

std::wstring installFolder()
{
    wchar_t programFiles[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, programFiles);
    return std::wstring(programFiles) + L"\\Tessel";
}

// The files below `folder`, by their paths relative to it.
void listFiles(const std::wstring& folder, const std::wstring& relative, std::vector<std::wstring>& files)
{
    WIN32_FIND_DATAW found;
    const ScopedFind search(FindFirstFileW((folder + L"\\*").c_str(), &found));
    if (!search) {
        return;
    }
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") {
            continue;
        }
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            listFiles(folder + L"\\" + name, relative + name + L"\\", files);
        } else {
            files.push_back(relative + name);
        }
    } while (FindNextFileW(search.get(), &found));
}

std::vector<std::wstring> filesBelow(const std::wstring& folder)
{
    std::vector<std::wstring> files;
    listFiles(folder, L"", files);
    std::sort(files.begin(), files.end());
    return files;
}

DWORD install()
{
    return runProgram(L"msiexec.exe /i " + inQuotes(packagePath) + L" /qn");
}

DWORD uninstall()
{
    return runProgram(L"msiexec.exe /x " + inQuotes(packagePath) + L" /qn");
}

TEST(Installer, InstallsTheFilesAndTheRegistrationAndUninstallsWithoutATrace)
{
    const std::vector<std::wstring> before = classesSnapshot();
    const std::wstring folder = installFolder();
    ASSERT_EQ(0u, install());

    EXPECT_EQ(filesBelow(stagedBin), filesBelow(folder));
    EXPECT_EQ(0u, runProgram(inQuotes(clientPath) + L" " + inQuotes(folder))) << "the client";

    ASSERT_EQ(0u, uninstall());
    EXPECT_EQ(std::vector<std::wstring>(), filesBelow(folder));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(folder.c_str())) << "the program folder is gone";
    EXPECT_EQ(before, classesSnapshot()) << "every key is gone";
}

// Deletes the files below `folder` and its folders, `folder` itself last.
void deleteByHand(const std::wstring& folder)
{
    for (const std::wstring& file : filesBelow(folder)) {
        EXPECT_TRUE(DeleteFileW((folder + L"\\" + file).c_str())) << testing::PrintToString(file);
    }
    WIN32_FIND_DATAW found;
    // Closed before the folder itself is removed.
    if (const ScopedFind search(FindFirstFileW((folder + L"\\*").c_str(), &found)); search) {
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L".." && (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                RemoveDirectoryW((folder + L"\\" + name).c_str());
            }
        } while (FindNextFileW(search.get(), &found));
    }
    EXPECT_TRUE(RemoveDirectoryW(folder.c_str()));
}

// The removal reads nothing of the installed files: with Tessel.dll gone, every key goes still.
TEST(Installer, UninstallsEveryKeyAfterTheFilesWereDeletedByHand)
{
    const std::vector<std::wstring> before = classesSnapshot();
    const std::wstring folder = installFolder();
    ASSERT_EQ(0u, install());
    deleteByHand(folder);
    ASSERT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(folder.c_str()));

    EXPECT_EQ(0u, uninstall());
    EXPECT_EQ(before, classesSnapshot()) << "every key is gone";
}

TEST(Installer, RegistersWhatDllRegisterServerRegisters)
{
    const std::vector<std::wstring> before = classesSnapshot();
    ASSERT_EQ(0u, install());
    const std::vector<std::wstring> installed = added(before, classesSnapshot(), installFolder());
    ASSERT_EQ(0u, uninstall());

    const std::wstring staged = stagedBin + L"\\Tessel.dll";
    ASSERT_EQ(0u, runProgram(L"regsvr32.exe /s " + inQuotes(staged)));
    const std::vector<std::wstring> registered = added(before, classesSnapshot(), stagedBin);
    ASSERT_EQ(0u, runProgram(L"regsvr32.exe /s /u " + inQuotes(staged)));

    EXPECT_FALSE(registered.empty());
    EXPECT_EQ(registered, installed);
    EXPECT_EQ(before, classesSnapshot()) << "unregistered";
}

} // namespace
} // namespace tessel::test

int wmain(int argc, wchar_t** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 4) {
        std::fwprintf(stderr, L"usage: installer_test <package> <staged bin/ folder> <installer_client.exe>\n");
        return 2;
    }
    tessel::test::packagePath = argv[1];
    tessel::test::stagedBin = argv[2];
    tessel::test::clientPath = argv[3];
    return RUN_ALL_TESTS();
}
