// The toolkit's exceptions keep what the thrower gave them, caught by their
// common base, copied and assigned.
#include "contracts/kvx/KVXException.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using KVXCore::KVXException;

TEST(KVXExceptionKinds, CarryTheirDetailsAndName)
{
    struct Row {
        const wchar_t* type;
        std::function<void()> raise;
    };
    const Row rows[] = {
        {L"KVXException", [] { throw KVXException(L"plain", "Ns::plain", L".\\plain", 10); }},
        {L"KVXNullPointerException",
         [] { throw KVXCore::KVXNullPointerException(L"plain", "Ns::plain", L".\\plain", 10); }},
        {L"KVXUnexpectedException",
         [] { throw KVXCore::KVXUnexpectedException(L"plain", "Ns::plain", L".\\plain", 10); }},
    };
    for (const Row& row : rows) {
        const std::string label = testing::PrintToString(std::wstring(row.type));
        try {
            row.raise();
            ADD_FAILURE() << label << ": nothing thrown";
        } catch (const KVXException& error) {
            EXPECT_STREQ(row.type, error.type()) << label;
            EXPECT_STREQ(L"plain", error.message()) << label;
            EXPECT_STREQ("Ns::plain", error.function()) << label;
            EXPECT_STREQ(L".\\plain", error.file()) << label;
            EXPECT_EQ(10u, error.line()) << label;
        }
    }
}

TEST(KVXExceptionKinds, CopiesOutliveTheOriginal)
{
    auto* original = new KVXCore::KVXUnexpectedException(L"Could not load library", "DllUtilities::_loadKvxLibrary",
                                                         L".\\dllutil", 74);
    const KVXCore::KVXUnexpectedException copy(*original);
    KVXException assigned(L"other", nullptr, nullptr, 0);
    assigned = *original;
    delete original;

    EXPECT_STREQ(L"KVXUnexpectedException", copy.type());
    EXPECT_STREQ("DllUtilities::_loadKvxLibrary", copy.function());
    EXPECT_STREQ(L"Could not load library", assigned.message());
    EXPECT_STREQ("DllUtilities::_loadKvxLibrary", assigned.function());
    EXPECT_STREQ(L"KVXException", assigned.type()) << "assignment keeps the target's class";
    EXPECT_EQ(74u, assigned.line());
}

} // namespace
