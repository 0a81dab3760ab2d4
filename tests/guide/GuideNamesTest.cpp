// The guide names everything the module looks up: every ProgID, file name, folder and registry key
// that the module's own constants and registry scripts hold stands in docs/hosts.md, word for word.
// A name added to the module and not to the guide fails here.
#include "factory/FactoryConstants.h"
#include "libraries/LibraryLoading.h"
#include "libraries/LibraryNames.h"
#include "locale/LocaleConstants.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <cctype>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tessel {
namespace {

// A file that cannot be opened yields an empty string, not an error, so the tests check for empty
// text before they search it. Binary mode keeps the bytes as they are on disk.
std::string readFile(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

const std::string& guide()
{
    // The guide is read on the first call and kept, so the parameterized tests and the script test
    // search the same text. A failed read is kept too, as an empty string.
    static const std::string text = readFile(TESSEL_GUIDE_PATH);
    return text;
}

// The module's names are ASCII.
std::string narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// The text is what must stand in the guide, while what only tells the reader of a failure which
// lookup it belongs to.
struct Name {
    std::string what;
    std::string text;
};

// GoogleTest finds this operator by the argument's type and prints the parameter with it; the
// failure message below uses it as well.
std::ostream& operator<<(std::ostream& out, const Name& name)
{
    return out << name.what << " \"" << name.text << "\"";
}

std::vector<Name> lookedUpNames()
{
    std::vector<Name> names;
    // Entry i of the toolkit's table is looked up when bit 2^i of its mask is set.
    for (std::size_t index = 0; const std::optional<std::wstring> name = libraryLoading::kvxLibraryName(index);
         ++index) {
        if (((1u << index) & libraries::kKvxLibraryMask) != 0) {
            names.push_back({"toolkit library", narrow(*name + libraries::kLibraryExtension)});
        }
    }
    names.push_back({"notifications library",
                     narrow(std::wstring(libraries::kNotificationsLibraryNames[0]) + libraries::kLibraryExtension)});
    names.push_back({"host common library", narrow(libraries::kCommonLibraryName)});
    names.push_back({"host common library ProgID", libraries::kCommonLibraryProgId});
    names.push_back({"host library", narrow(libraries::kHostLibraryName)});
    names.push_back({"host library ProgID", narrow(libraries::kHostLibraryProgId)});
    names.push_back({"viewer folder", narrow(libraries::kViewerFolder)});
    names.push_back({"locale resource library", narrow(locale::kResourceLibraryName)});
    names.push_back({"default locale", narrow(locale::kDefaultLocale)});
    names.push_back({"locale setting key",
                     narrow(std::wstring(locale::kSettingsKeyRoot) + locale::kProductName + locale::kSettingsKeyLeaf)});
    names.push_back({"locale setting value", narrow(locale::kLocaleValueName)});
    names.push_back({"service handler finder ProgID", narrow(locale::kServiceHandlerFinderProgId)});
    names.push_back({"locale library service", "RequestService(" + std::to_string(locale::kLocaleLibraryService)});
    names.push_back({"viewer utility ProgID", narrow(factory::kViewerUtilityProgId)});
    names.push_back({"user name service", "RequestService(" + std::to_string(factory::kUserNameService)});
    return names;
}

class GuideNames : public testing::TestWithParam<Name> {};

TEST_P(GuideNames, StandInTheGuide)
{
    // An unreadable guide stops here with its path, rather than reporting the name as missing.
    ASSERT_FALSE(guide().empty()) << "cannot read " << TESSEL_GUIDE_PATH;
    EXPECT_NE(std::string::npos, guide().find(GetParam().text)) << GetParam() << " is not in docs/hosts.md";
}

INSTANTIATE_TEST_SUITE_P(LookedUp, GuideNames, testing::ValuesIn(lookedUpNames()),
                         [](const testing::TestParamInfo<Name>& info) {
                             // GoogleTest takes only letters, digits and underscores here, so
                             // "Tessel.IdMap.1" would become "Tessel_IdMap_1". Test names must
                             // also be unique: two texts that differ only in punctuation, or one
                             // text listed twice, would clash.
                             std::string name;
                             for (const char c : info.param.text) {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

// Every key and value name that the registry scripts write (without their placeholders) stands in
// the guide: "Tessel.IdMap.1", "InprocServer32", "ThreadingModel" and so on.
std::vector<std::string> scriptNames(const std::string& script)
{
    std::vector<std::string> names;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string statement, key, valueName;
        // Words that a line lacks stay empty, so a blank line has an empty statement and is
        // skipped below.
        words >> statement >> key >> valueName;
        if (statement != "key" && statement != "fresh" && statement != "value") {
            continue;
        }
        std::istringstream parts(key);
        // The key is cut at its backslashes and a part with a placeholder is dropped:
        // "CLSID\%ID%\InprocServer32" would give "CLSID" and "InprocServer32".
        for (std::string part; std::getline(parts, part, '\\');) {
            if (part.find('%') == std::string::npos) {
                names.push_back(part);
            }
        }
        if (statement == "value" && valueName != "@") {
            names.push_back(valueName);
        }
    }
    return names;
}

TEST(GuideNames, EveryRegistryKeyOfTheScriptsStandsInTheGuide)
{
    for (const char* script : {"AppId.rgs", "CMetaDataFactory.rgs", "CIdMap.rgs"}) {
        const std::string text = readFile((std::string(TESSEL_REGISTRY_SCRIPTS) + "/" + script).c_str());
        // An empty script would give no names and pass without checking anything.
        ASSERT_FALSE(text.empty()) << "cannot read " << script;
        for (const std::string& name : scriptNames(text)) {
            EXPECT_NE(std::string::npos, guide().find(name))
                << script << ": \"" << name << "\" is not in docs/hosts.md";
        }
    }
}

} // namespace
} // namespace tessel
