// Type names of the report by display type: exact, case-sensitive matches, and the default name
// for everything else.
#include "LocaleResources.h"

#include "idmap/MarkupTypeNames.h"
#include "com/Scoped.h"

#include <gtest/gtest.h>

using tessel::MarkupTypeNames;
using tessel::ScopedBstr;
using tessel::test::LocaleResources;

namespace {

struct Row {
    const wchar_t* displayType;
    unsigned stringId;
};

const Row kRows[] = {
    {L"Stamp", 2355},
    {L"Custom Symbol", 2356},
    {L"Rectangle Callout", 2358},
    {L"Triangle Callout Polycloud", 2366},
    {L"PolyLine Measurement", 2368},
    {L"Relative Distance Measurement", 2373},
    {L"Freehand", 2374},
    {L"Polyline", 2376},
    {L"Rectangle", 2377},
    {L"Text", 2379},
    {L"FreehandHighlighter", 8389},
    {L"RectangleHighlighter", 8390},
    {L"Rectangle Cloud", 8392},
    {L"Polygon Cloud", 8393},
    {L"Stamp ", 2380},
    {L"stamp", 2380},
    {L"STAMP", 2380},
    {L"Polyline Measurement", 2380},
    {L"Cloud", 2380},
    {L"", 2380},
};

TEST(MarkupTypeNames, StringIdsByDisplayType)
{
    for (const Row& row : kRows) {
        EXPECT_EQ(row.stringId, MarkupTypeNames::stringIdOf(ScopedBstr(row.displayType).get()))
            << "\"" << row.displayType << "\"";
    }
    EXPECT_EQ(2380u, MarkupTypeNames::stringIdOf(nullptr));
    // The whole text counts, what follows a NUL included.
    EXPECT_EQ(2380u, MarkupTypeNames::stringIdOf(ScopedBstr(L"Stamp\0x", 7).get()));
}

TEST(MarkupTypeNames, NamesFromTheLocaleResourceLibrary)
{
    const LocaleResources resources;
    ASSERT_TRUE(resources.loaded()) << "no locale resource library in " << resources.folder();
    MarkupTypeNames names;
    // Every row twice: the second answer comes from what the first one found.
    for (int round = 1; round <= 2; ++round) {
        for (const Row& row : kRows) {
            const std::wstring expected = resources.string(row.stringId);
            EXPECT_NE(L"", expected) << row.stringId;
            EXPECT_EQ(expected, names.nameOf(row.displayType)) << "\"" << row.displayType << "\", round " << round;
        }
    }
    EXPECT_EQ(resources.string(2380), names.nameOf(std::wstring_view(L"Stamp\0x", 7)));
}

TEST(MarkupTypeNames, EmptyWhereTheLibraryLacksTheString)
{
    // The test program itself has no string table.
    MarkupTypeNames names;
    EXPECT_EQ(L"", names.nameOf(L"Stamp"));
    EXPECT_EQ(L"", names.nameOf({}));
}

} // namespace
