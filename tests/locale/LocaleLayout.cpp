/*
 * Builds a throwaway folder tree under the temporary directory, with a copy of the test module and
 * resource libraries in folders around it, all copied from the program's own folder. The module is
 * copied and loaded only when first asked for, and the layout keeps that reference until it is
 * destroyed. Libraries that a test loads from the tree itself must be freed before then, or their
 * files stay behind.
 */
#include "LocaleLayout.h"

#include "locale/LocaleConstants.h"

#include <atomic>
#include <stdexcept>
#include <string_view>

namespace tessel::test {

namespace {

namespace fs = std::filesystem;

constexpr wchar_t kModuleFolder[] = L"module";
constexpr wchar_t kModuleFile[] = L"LocaleTestModule.dll";

// The process id keeps concurrent runs apart, the counter the layouts of one run: process 812 gets
// tessel-locale-812-0, then tessel-locale-812-1.
fs::path uniqueRoot()
{
    static std::atomic<unsigned> count{0};
    const std::wstring name =
        L"tessel-locale-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(count++);
    return fs::temp_directory_path() / name;
}

std::wstring programFolder()
{
    wchar_t fileName[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, fileName, MAX_PATH);
    const std::wstring_view name(fileName, length);
    return std::wstring(name.substr(0, name.find_last_of(L'\\') + 1));
}

} // namespace

LocaleLayout::LocaleLayout() : root_(uniqueRoot())
{
    // Process ids recur, so an earlier run may have left a tree of this name.
    fs::remove_all(root_);
    fs::create_directories(root_ / kModuleFolder);
}

LocaleLayout::~LocaleLayout()
{
    // Freed first, since the file of a loaded module cannot be deleted.
    module_.reset();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

std::wstring LocaleLayout::moduleFolder() const
{
    return (root_ / kModuleFolder).wstring() + locale::kPathSeparator;
}

HMODULE LocaleLayout::module()
{
    if (!module_.get()) {
        const fs::path copy = root_ / kModuleFolder / kModuleFile;
        fs::copy_file(programFolder() + kModuleFile, copy, fs::copy_options::overwrite_existing);
        module_.reset(LoadLibraryW(copy.c_str()));
        if (!module_.get()) {
            throw std::runtime_error("the module copy does not load");
        }
    }
    return module_.get();
}

std::wstring LocaleLayout::addLibrary(const std::wstring& folder, const wchar_t* builtLocale)
{
    const fs::path target = fs::path(libraryPath(folder)).lexically_normal();
    // Nested folders such as shared\de-DE are created whole.
    fs::create_directories(target.parent_path());
    fs::copy_file(builtLibraryPath(builtLocale), target, fs::copy_options::overwrite_existing);
    return target.wstring();
}

std::wstring LocaleLayout::libraryPath(const std::wstring& folder) const
{
    const fs::path path = fs::path(moduleFolder()) / folder / locale::kResourceLibraryName;
    // Normalized, so that it compares equal to the file name Windows reports.
    return path.lexically_normal().wstring();
}

std::wstring builtLibraryPath(const wchar_t* locale)
{
    return programFolder() + locale + tessel::locale::kPathSeparator + tessel::locale::kResourceLibraryName;
}

std::wstring loadedFileName(HMODULE module)
{
    wchar_t fileName[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(module, fileName, MAX_PATH);
    return std::wstring(fileName, length);
}

bool isLoaded(const std::wstring& fileName)
{
    // Takes no reference, so asking does not keep the library loaded.
    return GetModuleHandleW(fileName.c_str()) != nullptr;
}

} // namespace tessel::test
