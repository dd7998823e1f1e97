// The generated width rows: stored sizes per font, the zero rules and the known widths.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tessmet/StoredWidths.h"

using tessmet::kFirstStoredCode;
using tessmet::TStoredFont;

namespace {

// Compares the generated width rows with expectations written out here. Three of the tests walk
// one list of cases, each holding a font table, its expected id and name, and its sizes as runs;
// the last test looks only at font 0. Widths are read through one helper that turns a character
// code into a column and answers 0 for codes below the first stored one. The tests only read the
// tables, so they can run in any order.
struct SizeRun {
    int first, last, step;
};

struct StoredCase {
    const TStoredFont* font;
    int id;
    const char* name;
    std::vector<SizeRun> sizes;
};

const std::vector<StoredCase>& Cases()
{
    // A run includes both ends, so {103, 199, 2} stands for 103, 105 and so on to 199. TRI_N thus
    // has 101 + 49 + 10 = 160 rows. Keep the runs ascending, because the sizes are compared
    // position by position.
    static const std::vector<StoredCase> cases = {
        {&tessmet::kStoredNullFont, 0, "Null-Font", {{1, 100, 1}, {102, 200, 2}}},
        {&tessmet::kStoredTriN, 9, "TRI_N", {{1, 101, 1}, {103, 199, 2}, {200, 245, 5}}},
        {&tessmet::kStoredTriI, 10, "TRI_I", {{1, 101, 1}, {103, 199, 2}, {200, 245, 5}}},
        {&tessmet::kStoredTriB, 11, "TRI_B", {{1, 101, 1}, {103, 199, 2}, {200, 245, 5}}},
        {&tessmet::kStoredTriJ, 12, "TRI_J", {{1, 100, 1}, {102, 200, 2}, {205, 245, 5}}},
        {&tessmet::kStoredUniN, 13, "UNI_N", {{1, 100, 1}, {102, 200, 2}, {205, 245, 5}}},
        {&tessmet::kStoredUniI, 14, "UNI_I", {{1, 100, 1}, {102, 200, 2}, {205, 225, 5}}},
        {&tessmet::kStoredUniB, 15, "UNI_B", {{1, 100, 1}, {102, 200, 2}, {205, 245, 5}}},
        {&tessmet::kStoredUniJ, 16, "UNI_J", {{1, 101, 1}, {103, 199, 2}, {200, 225, 5}}},
        {&tessmet::kStoredCyriUn, 17, "CYRI_UN", {{1, 99, 1}, {102, 200, 2}, {205, 245, 5}}},
        {&tessmet::kStoredCyriCgt, 18, "CYRI_CGT", {{1, 100, 1}, {102, 200, 2}, {205, 245, 5}}},
    };
    return cases;
}

int StoredWidth(const TStoredFont& font, std::size_t row, int code)
{
    // Columns start at kFirstStoredCode; without this test a smaller code would give a negative
    // index.
    return code < kFirstStoredCode ? 0 : font.rows[row][code - kFirstStoredCode];
}

// Codes with no width in any row of the font, by the rules of the code pages.
bool AlwaysZero(int id, int code)
{
    if (code < 32)
        return true;
    // Ids 0 to 16 share these four gaps. A code listed here must be 0 in every row, and another
    // code from 32 to 254 must have a width in every row.
    if (id <= 16)
        return code == 136 || code == 149 || code == 152 || code == 160;
    return false; // the Cyrillic gaps are counted, not listed
}

TEST(StoredWidths, EachFontHasItsIdNameAndStoredSizes)
{
    for (const StoredCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.font->id, c.id);
        EXPECT_EQ(std::string(c.font->name), c.name);
        std::vector<int> expected;
        for (const SizeRun& run : c.sizes)
            for (int s = run.first; s <= run.last; s += run.step)
                expected.push_back(s);
        EXPECT_EQ(std::vector<int>(c.font->sizes, c.font->sizes + c.font->rowCount), expected);
    }
}

TEST(StoredWidths, ZeroRulesHoldInEveryRow)
{
    for (const StoredCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const TStoredFont& f = *c.font;
        std::set<int> cyrillicGaps;
        for (int code = 0; code < 255; ++code) {
            int zeroRows = 0;
            for (std::size_t r = 0; r < f.rowCount; ++r)
                zeroRows += StoredWidth(f, r, code) == 0;
            // One zero row is enough to class a code as a gap, and a gap must then be zero in all
            // rows. A code with 3 zeros in 150 rows therefore fails as 3 against 150.
            const bool cyrillicGap = c.id >= 17 && code >= 128 && code <= 190 && zeroRows > 0;
            if (cyrillicGap)
                cyrillicGaps.insert(code);
            if (AlwaysZero(c.id, code) || cyrillicGap)
                EXPECT_EQ(zeroRows, static_cast<int>(f.rowCount)) << "code " << code;
            else
                EXPECT_EQ(zeroRows, 0) << "code " << code;
        }
        if (c.id >= 17) {
            // The range 128 to 190 has 63 codes, so the other 12 must have a width in every row.
            EXPECT_EQ(cyrillicGaps.size(), 51u);
            EXPECT_TRUE(cyrillicGaps.count(128)); // the first code above 127 has no width
            EXPECT_TRUE(cyrillicGaps.count(152)); // undefined in cp1251
        }
        // Code 255 is missing in some rows, not in all.
        int zero255 = 0;
        for (std::size_t r = 0; r < f.rowCount; ++r)
            zero255 += StoredWidth(f, r, 255) == 0;
        EXPECT_GT(zero255, 0);
        EXPECT_LT(zero255, static_cast<int>(f.rowCount));
    }
}

TEST(StoredWidths, WidthsNeverShrinkWithTheSize)
{
    for (const StoredCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const TStoredFont& f = *c.font;
        // Comparing neighbouring rows is enough, as the sizes ascend. Code 255 stays out because
        // it is zero in some rows.
        for (int code = kFirstStoredCode; code < 255; ++code)
            for (std::size_t r = 1; r < f.rowCount; ++r)
                ASSERT_LE(StoredWidth(f, r - 1, code), StoredWidth(f, r, code))
                    << "code " << code << " size " << f.sizes[r];
    }
}

TEST(StoredWidths, FontZeroHasTheKnownWidths)
{
    const TStoredFont& f = tessmet::kStoredNullFont;
    struct Known {
        char ch;
        int atSize1, atSize100;
    };
    const Known known[] = {{' ', 3, 30}, {'0', 5, 48}, {'A', 6, 56}, {'W', 8, 81}, {'i', 3, 26}};
    // Ties row numbers to sizes before widths are read: row 0 is size 1, row 99 is size 100.
    ASSERT_EQ(f.sizes[0], 1);
    ASSERT_EQ(f.sizes[99], 100);
    for (const Known& k : known) {
        EXPECT_EQ(StoredWidth(f, 0, k.ch), k.atSize1) << k.ch;
        EXPECT_EQ(StoredWidth(f, 99, k.ch), k.atSize100) << k.ch;
    }
    // Sizes 1 to 10 hold the same widths.
    for (std::size_t r = 1; r < 10; ++r) {
        ASSERT_EQ(f.sizes[r], static_cast<int>(r) + 1);
        for (int code = kFirstStoredCode; code < 256; ++code)
            EXPECT_EQ(StoredWidth(f, r, code), StoredWidth(f, 0, code)) << "size " << r + 1 << " code " << code;
    }
}

} // namespace
