// Clipboard text split into cells, as spreadsheets put tables there.

#include "data/StringArray.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using TCells = std::vector<std::vector<QString>>;

// Reads the array through its public counts, row by row. Each row is read up to the common column
// count, so padding in short lines shows up as empty cells.
TCells CellsOf(const TStringArray& array)
{
    TCells cells(array.GetRowCount());
    for (int r = 0; r < array.GetRowCount(); ++r)
        for (int c = 0; c < array.GetColCount(); ++c)
            cells[r].push_back(array.GetCell(r, c));
    return cells;
}

}  // namespace

TEST(StringArray, SplitsCellsAndLines)
{
    struct Case {
        const char* text;
        bool rotated;
        TCells expected;
        const char* why;
    };
    // CR and LF next to each other, in either order, make one break, while the same character
    // twice makes two. Rotating happens with padding: the lines a, b, c and d give three rows of
    // two columns, with empty cells beside b and c.
    const Case cases[] = {
        {"a\tb\r\nc\td\r\n", false, {{"a", "b"}, {"c", "d"}}, "tabs end cells, CR LF ends a line"},
        {"a\tb\r\nc\td\r\n", true, {{"a", "c"}, {"b", "d"}}, "rotated, lines become columns"},
        {"", false, {{""}}, "an empty text is one empty cell"},
        {"a\r\n\r\nb", false, {{"a"}, {""}, {"b"}}, "an empty line is a row of one empty cell"},
        {"x\t\ty", false, {{"x", "", "y"}}, "two tabs leave an empty cell between"},
        {"a\n\rb", false, {{"a"}, {"b"}}, "LF CR is one break"},
        {"a\r\rb", false, {{"a"}, {""}, {"b"}}, "CR CR is two breaks"},
        {"a\nb", false, {{"a"}, {"b"}}, "a lone LF breaks"},
        {"a\tb\t", false, {{"a", "b"}}, "a trailing tab adds no column"},
        {"a\r\n", false, {{"a"}}, "a trailing break adds no row"},
        {"a\tb\tc\r\nd", false, {{"a", "b", "c"}, {"d", "", ""}}, "ragged rows are padded"},
        {"a\tb\tc\r\nd", true, {{"a", "d"}, {"b", ""}, {"c", ""}}, "ragged rows are padded when rotated too"},
    };
    for (const Case& c : cases) {
        const TStringArray array(QString::fromUtf8(c.text), c.rotated);
        EXPECT_EQ(CellsOf(array), c.expected) << c.why;
        EXPECT_EQ(array.GetRowCount(), int(c.expected.size())) << c.why;
        // The first expected row stands for all, as the rows within each case have equal length.
        EXPECT_EQ(array.GetColCount(), int(c.expected.front().size())) << c.why;
    }
}

TEST(StringArray, CellsOutsideAreEmpty)
{
    const TStringArray array(QStringLiteral("a\tb"), false);
    EXPECT_EQ(array.GetCell(0, 1), QStringLiteral("b"));
    // The text gives one row with columns 0 and 1, so column 2, row 1 and row -1 are the nearest
    // places outside.
    EXPECT_EQ(array.GetCell(0, 2), QString());
    EXPECT_EQ(array.GetCell(1, 0), QString());
    EXPECT_EQ(array.GetCell(-1, 0), QString());
}
