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

TEST(DemoReviewMerge, AFreshIdTakesOneCallAndPassesOverIdsEitherDocumentHolds)
{
    StoredInstance unmapped = markup(L"__Markup_Instance_Id__70", 3, L"", L"2026-12-01T00:00:00.000");
    unmapped.markupId.reset();
    const StoredDocument open = document({markup(L"__Markup_Instance_Id__100", 1, L"", L"2026-12-01T00:00:00.000")});
    StoredInstance other = markup(L"__Markup_Instance_Id__100", 1, L"", L"2026-12-01T00:00:00.000");
    other.properties[2].value = L"2026-11-30T00:00:00.000";
    other.properties.push_back({L"InstanceId", L"__Markup_Instance_Id__100", L"", L"string", L""});
    StoredInstance reply = markup(L"__Markup_Instance_Id__99", 2, L"", L"2026-12-01T00:00:00.000");
    reply.parent = L"__Markup_Instance_Id__100";
    reply.properties.push_back({L"ParentId", L"__Markup_Instance_Id__100", L"", L"string", L""});
    const StoredDocument incoming = document({other, reply, unmapped}, 60);
    // What the sequence answers: an id that either document holds, one above
    // the merged document's numbers, one that is free and within them.
    const struct {
        const char* what;
        std::wstring handedOut;
        std::string fresh;
    } rows[] = {
        {"the reply's id", L"__Markup_Instance_Id__99", "__Markup_Instance_Id__60"},
        {"the unmapped instance's id", L"__Markup_Instance_Id__70", "__Markup_Instance_Id__60"},
        {"an id above the merged numbers", L"__Markup_Instance_Id__2147483000", "__Markup_Instance_Id__60"},
        {"no generated id", L"made-up", "__Markup_Instance_Id__60"},
        {"a free id within them", L"__Markup_Instance_Id__42", "__Markup_Instance_Id__42"},
    };
    for (const auto& row : rows) {
        std::size_t calls = 0;

        const MergedDocument merged = mergeDocuments(open, incoming, [&] {
            ++calls;
            return row.handedOut;
        });

        EXPECT_EQ(calls, 1u) << row.what;
        EXPECT_EQ(merged.renumbered, 1u) << row.what;
        EXPECT_EQ(merged.added, 1u) << row.what;
        EXPECT_EQ(merged.leftOut, 1u) << row.what;
        ASSERT_EQ(merged.document.instances.size(), 3u) << row.what;
        const StoredInstance& renumbered = merged.document.instances[1];
        EXPECT_EQ(toUtf8(renumbered.instanceId), row.fresh) << row.what;
        EXPECT_EQ(toUtf8(renumbered.properties.back().value), row.fresh) << row.what << ": its InstanceId follows";
        EXPECT_EQ(toUtf8(renumbered.renumberedFrom), "__Markup_Instance_Id__100") << row.what;
        const StoredInstance& follower = merged.document.instances[2];
        EXPECT_EQ(toUtf8(follower.parent), row.fresh) << row.what;
        EXPECT_EQ(toUtf8(follower.properties.back().value), row.fresh) << row.what << ": its ParentId follows";
        EXPECT_EQ(renumbered.markupId, 10) << row.what;
        EXPECT_EQ(follower.markupId, 11) << row.what;
        EXPECT_EQ(merged.document.nextMarkupId, 12) << row.what;
        // Below every number of both documents and of the fresh id.
        EXPECT_EQ(merged.document.nextInstanceNumber, instanceNumberOf(fromUtf8(row.fresh)).value() - 1) << row.what;
    }
}

// The counts of a joined history add up to the entries it keeps, however the
// entries that both copies added lie.
TEST(DemoReviewMerge, TheHistoryCountsAddUpToTheEntriesKept)
{
    const std::wstring a = L"[alice  A]\r\nFrom A.\r\n----\r\n";
    const std::wstring b = L"[bob  B]\r\nFrom B.\r\n----\r\n";
    const std::wstring c = L"[carol  C]\r\nFrom C.\r\n----\r\n";
    const struct {
        const char* what;
        std::wstring open;
        std::wstring incoming;
        std::wstring merged;
        const char* counts;
    } rows[] = {
        {"one entry added in both above the common one", kShared + a + kBase, b + kShared + kBase,
         b + kShared + a + kBase, "history entries: 4 (1 from here, 1 from the file, 2 in common)"},
        {"the same entry added twice in one copy stays twice", a + a + kBase, b + kBase, b + a + a + kBase,
         "history entries: 4 (2 from here, 1 from the file, 1 in common)"},
        {"both added the same two entries", a + c + kBase, a + c + kBase, a + c + kBase,
         "history entries: 3 (0 from here, 0 from the file, 3 in common)"},
    };
    for (const auto& row : rows) {
        const StoredDocument open =
            document({markup(L"__Markup_Instance_Id__100", 1, row.open, L"2026-12-02T00:00:00.000")});
        const StoredDocument incoming =
            document({markup(L"__Markup_Instance_Id__100", 4, row.incoming, L"2026-12-03T00:00:00.000")});

        const MergedDocument merged = mergeDocuments(open, incoming, [] { return std::wstring(L"unused"); });

        ASSERT_EQ(merged.document.instances.size(), 1u) << row.what;
        EXPECT_EQ(toUtf8(historyOf(merged.document.instances[0])), toUtf8(row.merged)) << row.what;
        ASSERT_EQ(merged.lines.size(), 1u) << row.what;
        EXPECT_NE(merged.lines[0].find(fromUtf8(row.counts)), std::wstring::npos) << row.what << "\n"
                                                                                  << toUtf8(merged.lines[0]);
    }
}

StoredInstance reply(const std::wstring& id, MarkupId markupId, const std::wstring& parent)
{
    StoredInstance instance = markup(id, markupId, L"", L"2026-12-01T00:00:00.000");
    instance.parent = parent;
    instance.properties.push_back({L"ParentId", parent, L"", L"string", L""});
    return instance;
}

std::wstring parentOf(const StoredInstance& instance)
{
    for (const StoredProperty& property : instance.properties) {
        if (property.name == L"ParentId") {
            return property.value;
        }
    }
    return {};
}

// Bob replied to his b1 and deleted it; alice's new markup has b1's instance
// id. Bob's reply joins as no reply, not as a reply to alice's markup; a
// reply of the open document whose parent was gone there is not hung under
// the file's markup of that id either. A reply whose gone parent's id nothing
// holds keeps its link, as open keeps it.
TEST(DemoReviewMerge, AReplyWhoseParentIsGoneFromItsDocumentKeepsNoParent)
{
    const StoredDocument open = document({markup(L"__Markup_Instance_Id__100", 1, L"", L"2026-12-01T00:00:00.000"),
                                          reply(L"__Markup_Instance_Id__97", 2, L"__Markup_Instance_Id__95")});
    const StoredDocument incoming = document({reply(L"__Markup_Instance_Id__99", 3, L"__Markup_Instance_Id__100"),
                                              markup(L"__Markup_Instance_Id__95", 4, L"", L"2026-12-01T00:00:00.000"),
                                              reply(L"__Markup_Instance_Id__94", 5, L"__Markup_Instance_Id__95"),
                                              reply(L"__Markup_Instance_Id__93", 6, L"__Markup_Instance_Id__150")});

    const MergedDocument merged = mergeDocuments(open, incoming, [] { return std::wstring(L"unused"); });

    ASSERT_EQ(merged.document.instances.size(), 6u);
    EXPECT_EQ(merged.orphaned, 2u);
    const StoredInstance& bobsReply = merged.document.instances[2];
    EXPECT_EQ(toUtf8(bobsReply.instanceId), "__Markup_Instance_Id__99");
    EXPECT_EQ(toUtf8(bobsReply.parent), "");
    EXPECT_EQ(toUtf8(parentOf(bobsReply)), "") << "its ParentId goes too";
    EXPECT_EQ(toUtf8(parentOf(merged.document.instances[1])), "") << "the open reply is not hung under the file's 95";
    EXPECT_EQ(toUtf8(parentOf(merged.document.instances[4])), "__Markup_Instance_Id__95")
        << "a reply whose parent is in its file keeps it";
    EXPECT_EQ(toUtf8(parentOf(merged.document.instances[5])), "__Markup_Instance_Id__150")
        << "a reply whose parent is gone, and whose id nothing here holds, keeps its link";
    const std::wstring count = mergeCount(merged);
    EXPECT_NE(count.find(L"2 replies of a markup gone from its own document now no reply"), std::wstring::npos)
        << toUtf8(count);
    EXPECT_NE(merged.lines[0].find(L"its parent [__Markup_Instance_Id__100] is not a markup of the file"),
              std::wstring::npos)
        << toUtf8(merged.lines[0]);
}

// Merged once, a renumbered markup remembers the id it came with; the same
// file merged into the result again joins every markup and adds nothing.
TEST(DemoReviewMerge, MergingTheSameFileAgainAddsNothing)
{
    const StoredDocument open = document({markup(L"__Markup_Instance_Id__100", 1, L"", L"2026-12-01T00:00:00.000")});
    StoredInstance other = markup(L"__Markup_Instance_Id__100", 1, L"", L"2026-12-01T00:00:00.000");
    other.properties[2].value = L"2026-11-30T00:00:00.000";
    const StoredDocument incoming =
        document({other, reply(L"__Markup_Instance_Id__99", 2, L"__Markup_Instance_Id__100")});
    std::size_t calls = 0;
    const auto fresh = [&] {
        ++calls;
        return std::wstring(L"unused");
    };

    const MergedDocument once = mergeDocuments(open, incoming, fresh);
    const MergedDocument twice = mergeDocuments(once.document, incoming, fresh);

    EXPECT_EQ(once.renumbered, 1u);
    EXPECT_EQ(once.added, 1u);
    EXPECT_EQ(calls, 1u) << "the second merge needs no fresh id";
    EXPECT_EQ(twice.added, 0u);
    EXPECT_EQ(twice.renumbered, 0u);
    EXPECT_EQ(twice.joined, 2u);
    ASSERT_EQ(twice.document.instances.size(), once.document.instances.size());
    for (std::size_t at = 0; at < twice.document.instances.size(); ++at) {
        EXPECT_EQ(toUtf8(twice.document.instances[at].instanceId), toUtf8(once.document.instances[at].instanceId));
        EXPECT_EQ(toUtf8(parentOf(twice.document.instances[at])), toUtf8(parentOf(once.document.instances[at])));
        EXPECT_EQ(twice.document.instances[at].markupId, once.document.instances[at].markupId);
    }
    for (const std::wstring& line : twice.lines) {
        EXPECT_NE(line.find(L"the same in both"), std::wstring::npos) << toUtf8(line);
    }
    EXPECT_EQ(twice.document.nextMarkupId, once.document.nextMarkupId);
}

// The open document took the markup out of its id map; the file's copy is
// mapped. The joined markup is in the id map, with the next markup id.
TEST(DemoReviewMerge, AnUnmappedCopyHereDoesNotSwallowAMappedOne)
{
    StoredInstance unmapped = markup(L"__Markup_Instance_Id__100", 1, L"", L"2026-12-01T00:00:00.000");
    unmapped.markupId.reset();
    unmapped.name = L"door";
    StoredInstance mapped = markup(L"__Markup_Instance_Id__100", 3, L"", L"2026-12-02T00:00:00.000", L"Done");
    mapped.name = L"door";

    const MergedDocument merged =
        mergeDocuments(document({unmapped}), document({mapped}), [] { return std::wstring(); });

    ASSERT_EQ(merged.document.instances.size(), 1u);
    EXPECT_EQ(merged.document.instances[0].markupId, 10);
    EXPECT_EQ(toUtf8(merged.document.instances[0].name), "door");
    EXPECT_EQ(merged.joined, 1u);
    ASSERT_EQ(merged.lines.size(), 1u);
    EXPECT_NE(merged.lines[0].find(L"it was out of the id map here and joins it as markup 10"), std::wstring::npos)
        << toUtf8(merged.lines[0]);
}

} // namespace
} // namespace demo
