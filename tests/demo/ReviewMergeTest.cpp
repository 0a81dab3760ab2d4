// The merge of two stored documents, on cases that two reviewers' sessions
// rarely make: histories that share entries above their common history,
// entries ended by LF alone, equal modification stamps, instances of no
// mapped markup, and fresh ids that either document already holds.
#include "console/Text.h"
#include "document/ReviewMerge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace demo {
namespace {

// Each test builds an open and an incoming document with markup() and document(), passes both to
// mergeDocuments along with a source of fresh ids, and checks the merged instances and the tallies
// that come back. The first two tests give both sides the same instance ids and Created stamps, so
// the copies are joined and no fresh id goes in. The third keeps the id but changes Created, so
// the incoming instance enters as a markup of its own under a fresh id, and whatever refers to it
// has to follow.
StoredInstance markup(const std::wstring& id, MarkupId markupId, const std::wstring& history,
                      const std::wstring& modified, const std::wstring& status = L"<None>")
{
    StoredInstance instance;
    instance.instanceId = id;
    instance.markupId = markupId;
    // The order matters: a test below reaches Created as properties[2], and reads properties
    // appended after these four with back().
    instance.properties = {{L"History", history, L"", L"string", L""},
                           {L"Status", status, L"", L"string", L""},
                           {L"Created", L"2026-12-01T08:00:00.000", L"", L"timeInstant", L""},
                           {L"Modified", modified, L"", L"timeInstant", L""}};
    return instance;
}

// Takes the first property named History. An instance without one gives an empty string, just as
// an empty history does.
std::wstring historyOf(const StoredInstance& instance)
{
    for (const StoredProperty& property : instance.properties) {
        if (property.name == L"History") {
            return property.value;
        }
    }
    return {};
}

// The next markup id, 10, lies above the markup ids the tests pass in (1 to 4), so a newly
// assigned number can be told from a kept one.
StoredDocument document(std::vector<StoredInstance> instances, long nextInstanceNumber = 90)
{
    StoredDocument stored;
    stored.nextMarkupId = 10;
    stored.nextInstanceNumber = nextInstanceNumber;
    stored.instances = std::move(instances);
    return stored;
}

// An entry is a header line, its text and a line of four hyphens. New entries go on top, so the
// history two copies have in common is the tail of both strings.
const std::wstring kBase = L"[carol  base]\r\nBase entry.\r\n----\r\n";
const std::wstring kShared = L"[dave  merged before]\r\nIn both.\r\n----\r\n";

struct HistoryCase {
    const char* what;
    std::wstring open;
    std::wstring openModified;
    std::wstring incoming;
    std::wstring incomingModified;
    std::wstring merged;
};

TEST(DemoReviewMerge, JoinsHistoriesWithoutRepeatsTheLaterCopyOnTop)
{
    const std::wstring a = L"[alice  A]\r\nFrom A.\r\n----\r\n";
    const std::wstring b = L"[bob  B]\r\nFrom B.\r\n----\r\n";
    // In the row with kShared, the common tail is kBase alone. Above it the open copy holds
    // kShared and a, the later incoming copy b and kShared. The later copy's entries go first, in
    // their order, and the open copy then adds only what is not there yet: b, kShared, a, kBase.
    const HistoryCase rows[] = {
        {"the merged copy later", a + kBase, L"2026-12-02T00:00:00.000", b + kBase, L"2026-12-03T00:00:00.000",
         b + a + kBase},
        {"the open copy later", a + kBase, L"2026-12-03T00:00:00.000", b + kBase, L"2026-12-02T00:00:00.000",
         a + b + kBase},
        {"equal stamps: the open copy counts as the later", a + kBase, L"2026-12-02T00:00:00.000", b + kBase,
         L"2026-12-02T00:00:00.000", a + b + kBase},
        {"an entry both added is kept once", kShared + a + kBase, L"2026-12-02T00:00:00.000", b + kShared + kBase,
         L"2026-12-03T00:00:00.000", b + kShared + a + kBase},
        {"one copy holds the other's whole history", a + kBase, L"2026-12-03T00:00:00.000", kBase,
         L"2026-12-01T00:00:00.000", a + kBase},
        {"entries ended by LF alone", L"[alice  A]\nFrom A.\n----\n" + kBase, L"2026-12-02T00:00:00.000",
         L"[bob  B]\nFrom B.\n----\n" + kBase, L"2026-12-03T00:00:00.000",
         L"[bob  B]\nFrom B.\n----\n[alice  A]\nFrom A.\n----\n" + kBase},
        {"nothing in common", a, L"2026-12-02T00:00:00.000", b, L"2026-12-03T00:00:00.000", b + a},
        {"text after the last entry's end is an entry", L"loose text", L"2026-12-02T00:00:00.000", b,
         L"2026-12-03T00:00:00.000", b + L"loose text"},
    };
    for (const HistoryCase& row : rows) {
        // Both sides carry the same instance id but markup ids 1 and 4, so the check on markupId
        // below shows which side's number survives the join.
        const StoredDocument open = document({markup(L"__Markup_Instance_Id__100", 1, row.open, row.openModified)});
        const StoredDocument incoming =
            document({markup(L"__Markup_Instance_Id__100", 4, row.incoming, row.incomingModified)});

        const MergedDocument merged = mergeDocuments(open, incoming, [] { return std::wstring(L"unused"); });

        // Stops here on a wrong count, since the checks below index the first instance.
        ASSERT_EQ(merged.document.instances.size(), 1u) << row.what;
        EXPECT_EQ(merged.joined, 1u) << row.what;
        EXPECT_EQ(toUtf8(historyOf(merged.document.instances[0])), toUtf8(row.merged)) << row.what;
        EXPECT_EQ(merged.document.instances[0].markupId, 1) << row.what << ": a joined markup keeps the open id";
    }
}

TEST(DemoReviewMerge, NamesAConflictOnlyWhenBothCopiesAddedEntries)
{
    const std::wstring a = L"[alice  A]\r\nFrom A.\r\n----\r\n";
    // The two markups mirror each other: in "one" only the open copy has an entry above kBase, in
    // "two" only the incoming copy. Status differs in both, so differing values alone must not
    // count as a conflict.
    const StoredDocument open = document({markup(L"one", 1, a + kBase, L"2026-12-02T00:00:00.000", L"Question"),
                                          markup(L"two", 2, kBase, L"2026-12-01T00:00:00.000", L"Question")});
    const StoredDocument incoming = document({markup(L"one", 1, kBase, L"2026-12-03T00:00:00.000", L"Done"),
                                              markup(L"two", 2, a + kBase, L"2026-12-03T00:00:00.000", L"Done")});

    const MergedDocument merged = mergeDocuments(open, incoming, [] { return std::wstring(L"unused"); });

    // One copy added nothing since the common history: the later value is taken, and that is no conflict.
    EXPECT_EQ(merged.conflicts, 0u);
    // One report line is expected for each of the two joined markups.
    ASSERT_EQ(merged.lines.size(), 2u);
    EXPECT_EQ(merged.lines[0].find(L"conflict"), std::wstring::npos) << toUtf8(merged.lines[0]);
}

TEST(DemoReviewMerge, FreshIdsPassOverIdsEitherDocumentHoldsAndLeaveUnmappedInstancesOut)
{
    StoredInstance unmapped = markup(L"__Markup_Instance_Id__70", 3, L"", L"2026-12-01T00:00:00.000");
    // markup() always sets a markup id, so it is cleared here to make an instance that no markup
    // maps to.
    unmapped.markupId.reset();
    const StoredDocument open = document({markup(L"__Markup_Instance_Id__100", 1, L"", L"2026-12-01T00:00:00.000")});
    StoredInstance other = markup(L"__Markup_Instance_Id__100", 1, L"", L"2026-12-01T00:00:00.000");
    // With the id still equal, the different Created stamp is what keeps this instance from being
    // joined with the open document's 100.
    other.properties[2].value = L"2026-11-30T00:00:00.000";
    other.properties.push_back({L"InstanceId", L"__Markup_Instance_Id__100", L"", L"string", L""});
    StoredInstance reply = markup(L"__Markup_Instance_Id__99", 2, L"", L"2026-12-01T00:00:00.000");
    // The reply names its parent twice, in the parent field and in the ParentId property. Both say
    // 100, which after the merge belongs to the open document's markup, so both have to be
    // rewritten to the parent's new id.
    reply.parent = L"__Markup_Instance_Id__100";
    reply.properties.push_back({L"ParentId", L"__Markup_Instance_Id__100", L"", L"string", L""});
    const StoredDocument incoming = document({other, reply, unmapped}, 60);
    // The first two ids are held by incoming instances, one of them the instance that is left out
    // of the result. Only the third is free.
    std::vector<std::wstring> handedOut = {L"__Markup_Instance_Id__99", L"__Markup_Instance_Id__70",
                                           L"__Markup_Instance_Id__98"};
    std::size_t next = 0;

    // A fourth request would make at() throw, so the merge cannot quietly ask for more ids than
    // the list holds.
    const MergedDocument merged = mergeDocuments(open, incoming, [&] { return handedOut.at(next++); });

    EXPECT_EQ(next, 3u) << "99 (the reply's) and 70 (the unmapped instance's) are passed over";
    EXPECT_EQ(merged.renumbered, 1u);
    EXPECT_EQ(merged.added, 1u);
    EXPECT_EQ(merged.leftOut, 1u);
    ASSERT_EQ(merged.document.instances.size(), 3u);
    // The open document's instance stays at index 0. The incoming ones follow in their own order,
    // the renumbered one before its reply.
    const StoredInstance& renumbered = merged.document.instances[1];
    EXPECT_EQ(toUtf8(renumbered.instanceId), "__Markup_Instance_Id__98");
    EXPECT_EQ(toUtf8(renumbered.properties.back().value), "__Markup_Instance_Id__98") << "its InstanceId follows";
    const StoredInstance& follower = merged.document.instances[2];
    EXPECT_EQ(toUtf8(follower.parent), "__Markup_Instance_Id__98");
    EXPECT_EQ(toUtf8(follower.properties.back().value), "__Markup_Instance_Id__98") << "its ParentId follows";
    // Incoming markup ids 1 and 2 are not kept: the added instances take 10 and 11 from the open
    // document's counter, which then stands at 12.
    EXPECT_EQ(renumbered.markupId, 10);
    EXPECT_EQ(follower.markupId, 11);
    EXPECT_EQ(merged.document.nextMarkupId, 12);
    // Below every number of both documents and of the fresh id.
    EXPECT_EQ(merged.document.nextInstanceNumber, 60);
}

} // namespace
} // namespace demo
