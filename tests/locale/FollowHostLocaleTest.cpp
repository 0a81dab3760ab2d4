// Following the language that the host shows: the host's service handler hands out its current
// locale resource library, and the module switches its own to the locale of that library's folder.
#include "LocaleLayout.h"

#include "locale/LocaleConstants.h"
#include "locale/LocaleFollowHost.h"
#include "com/TesselModule.h"

#include "oxcommon/OxCommonHooks.h"

#include "Tessel.h"

#include <gtest/gtest.h>
#include <wrl/client.h>

#include <optional>
#include <vector>

namespace tessel::test {
namespace {

using Microsoft::WRL::ComPtr;

// Where a library of a row lies: beside the module, or in a layout of no concern to the module.
enum class Place { BesideModule, Elsewhere };

struct FollowRow {
    const char* what;
    std::vector<const wchar_t*> moduleFolders;
    // The resource library that the module holds before: its folder and where it lies.
    const wchar_t* currentFolder;
    Place currentPlace;
    // The folder of the host's library; null when the host answers no library.
    const wchar_t* hostFolder;
    // The resource library that the module holds afterwards.
    const wchar_t* expectedFolder;
    Place expectedPlace;
};

const FollowRow kRows[] = {
    {"the host shows ja-JP: the module's ja-JP library replaces its en-US one",
     {L"en-US", L"ja-JP"},
     L"en-US",
     Place::BesideModule,
     L"ja-JP",
     L"ja-JP",
     Place::BesideModule},
    {"the module lacks ja-JP: its en-US library is loaded again and kept",
     {L"en-US"},
     L"en-US",
     Place::BesideModule,
     L"ja-JP",
     L"en-US",
     Place::BesideModule},
    {"the host shows the locale of the module's library: nothing is loaded",
     {L"en-US"},
     L"en-US",
     Place::Elsewhere,
     L"en-US",
     L"en-US",
     Place::Elsewhere},
    {"EN-US differs from en-US: the module's en-US library is loaded",
     {L"en-US"},
     L"EN-US",
     Place::Elsewhere,
     L"en-US",
     L"en-US",
     Place::BesideModule},
    {"the host's folder is no plain locale name: nothing changes",
     {L"en-US", L"ja JP"},
     L"en-US",
     Place::BesideModule,
     L"ja JP",
     L"en-US",
     Place::BesideModule},
    {"the host answers no library: nothing changes",
     {L"en-US", L"ja-JP"},
     L"en-US",
     Place::BesideModule,
     nullptr,
     L"en-US",
     Place::BesideModule},
};

// The module's handles as one test sets them, cleared again when it ends.
class ModuleHandles {
public:
    ModuleHandles(HMODULE module, HMODULE resources)
    {
        theModule().setModuleHandle(module);
        theModule().setResourceHandle(resources);
    }
    ~ModuleHandles() { theModule().setModuleHandle(nullptr); }
    ModuleHandles(const ModuleHandles&) = delete;
    ModuleHandles& operator=(const ModuleHandles&) = delete;
};

// What the host's service handler answers for its locale library while a test runs.
class HostLocaleLibrary {
public:
    HostLocaleLibrary()
    {
        // COM loads the host's common library for its first object; its hooks are found then.
        CoCreateInstance(locale::kServiceHandlerFinderClsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&finder_));
        hooks_ = oxcommon::findHooks();
    }
    ~HostLocaleLibrary()
    {
        if (hooks_) {
            hooks_->setLocaleLibrary(nullptr);
        }
    }
    HostLocaleLibrary(const HostLocaleLibrary&) = delete;
    HostLocaleLibrary& operator=(const HostLocaleLibrary&) = delete;

    bool ready() const { return finder_ && hooks_; }
    void answer(HMODULE library) { hooks_->setLocaleLibrary(library); }

private:
    ComPtr<IOxServiceHandlerFinder> finder_;
    std::optional<oxcommon::Hooks> hooks_;
};

TEST(FollowHostLocale, AdoptsTheLocaleFolderOfTheHostsLibrary)
{
    HostLocaleLibrary host;
    ASSERT_TRUE(host.ready()) << "the host's common library is registered and answers";
    for (const FollowRow& row : kRows) {
        LocaleLayout moduleLayout;
        LocaleLayout otherLayout;
        LocaleLayout hostLayout;
        for (const wchar_t* folder : row.moduleFolders) {
            moduleLayout.addLibrary(folder);
        }
        const auto layoutOf = [&](Place place) -> LocaleLayout& {
            return place == Place::BesideModule ? moduleLayout : otherLayout;
        };
        const std::wstring currentPath = layoutOf(row.currentPlace).addLibrary(row.currentFolder);
        ScopedHModule hostLibrary;
        if (row.hostFolder) {
            hostLibrary.reset(LoadLibraryW(hostLayout.addLibrary(row.hostFolder, L"ja-JP").c_str()));
            ASSERT_NE(hostLibrary.get(), nullptr) << row.what;
        }
        host.answer(hostLibrary.get());

        {
            const ModuleHandles handles(moduleLayout.module(), nullptr);
            theModule().adoptResourceLibrary(LoadLibraryW(currentPath.c_str()));
            ASSERT_NE(theModule().resourceHandle(), nullptr) << row.what;
            followHostLocale();
            host.answer(nullptr);
            EXPECT_EQ(loadedFileName(theModule().resourceHandle()),
                      layoutOf(row.expectedPlace).libraryPath(row.expectedFolder))
                << row.what;
            // A reader on another thread may still hold a string of the library held before.
            EXPECT_TRUE(isLoaded(currentPath)) << row.what << ": the library held before stays until unload";

            // The unload frees the resource library and every library it replaced, once each.
            theModule().releaseResourceLibraries();
        }
        for (const wchar_t* folder : row.moduleFolders) {
            EXPECT_FALSE(isLoaded(moduleLayout.libraryPath(folder))) << row.what << ": module's " << folder;
        }
        EXPECT_FALSE(isLoaded(currentPath)) << row.what << ": the library held before";
    }
}

} // namespace
} // namespace tessel::test
