// Gap filling of one font's width table.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "tessmet/FontSize.h"

using tessmet::TFontSize;

namespace {

// Checks how one font's width table keeps stored widths and fills the sizes between and around
// them. Widths go in as whole dots and come out as tenths. The order is fixed: copy the stored
// rows, then call FillGaps, then read Width. The table cases use a single character column, so
// each expected number can be worked out from a few stored sizes; the last test leaves out the
// filling to see the stored row alone.
constexpr int kCode = 'a';

struct GapCase {
    const char* what;
    std::vector<std::pair<int, int>> stored;   // size, whole dots
    std::vector<std::pair<int, int>> expected; // size, tenths after filling
};

// Stores the rows but does not fill the gaps; that is left to the caller. Sizes outside the table
// are passed on unchecked, because ignoring them is the job of CopyStoredRow.
std::unique_ptr<TFontSize> ColumnFont(const std::vector<std::pair<int, int>>& stored)
{
    auto font = std::make_unique<TFontSize>(zfFont0, "test");
    for (auto [size, dots] : stored) {
        std::vector<std::int16_t> row(256, 0);
        row[kCode] = static_cast<std::int16_t>(dots);
        font->CopyStoredRow(size, row);
    }
    return font;
}

// Between 330 tenths at 99 and 340 at 102 each size adds 10/3: 333.3 gives 333 and 336.7 gives
// 337. Below the first width the values climb evenly from 0: 10 tenths at size 4 make 2.5 a size,
// so 2.5, 5 and 7.5 become 3, 5 and 8. Above the last width they follow the size: 340 * 103 / 102
// is 343.3, so 343.
const GapCase kGapCases[] = {
    {"interpolation between stored sizes rounds half up",
     {{99, 33}, {102, 34}},
     {{99, 330}, {100, 333}, {101, 337}, {102, 340}}},
    {"below the first width a running sum from 0",
     {{3, 7}},
     {{0, 0}, {1, 23}, {2, 47}, {3, 70}}},
    {"running sum rounds halves up",
     {{4, 1}},
     {{1, 3}, {2, 5}, {3, 8}, {4, 10}}},
    {"long running sum below a late first width",
     {{99, 33}, {102, 34}},
     {{1, 3}, {2, 7}, {50, 167}, {98, 327}}},
    {"above the last width in proportion to the size",
     {{200, 100}},
     {{201, 1005}, {210, 1050}, {255, 1275}}},
    {"above a late width after an interpolation",
     {{99, 33}, {102, 34}},
     {{103, 343}, {153, 510}, {255, 850}}},
    {"a zero between two widths is a gap like a missing row",
     {{10, 10}, {11, 0}, {12, 30}},
     {{10, 100}, {11, 200}, {12, 300}}},
    {"falling widths interpolate downwards",
     {{10, 40}, {20, 20}},
     {{15, 300}, {19, 220}, {21, 210}}},
    {"adjacent stored sizes stay as stored",
     {{5, 2}, {6, 9}},
     {{5, 20}, {6, 90}, {7, 105}}},
    {"a column without any width stays 0",
     {},
     {{0, 0}, {1, 0}, {100, 0}, {255, 0}}},
    {"rows outside 1..255 are ignored",
     {{0, 50}, {256, 50}, {-3, 50}, {1000, 50}},
     {{0, 0}, {1, 0}, {255, 0}}},
    {"a width only at size 255",
     {{255, 51}},
     {{1, 2}, {5, 10}, {254, 508}, {255, 510}}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of GapCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const GapCase& c, std::ostream* os) { *os << c.what; }

class GapFill : public ::testing::TestWithParam<GapCase> {};

TEST_P(GapFill, Column)
{
    const GapCase& c = GetParam();
    auto font = ColumnFont(c.stored);
    font->FillGaps();
    for (auto [size, tenths] : c.expected)
        EXPECT_EQ(font->Width(size, kCode), tenths) << c.what << ", size " << size;
}

// The cases are named by their position in the table, so a row inserted in the middle renumbers
// those behind it.
INSTANTIATE_TEST_SUITE_P(FontSize, GapFill, ::testing::ValuesIn(kGapCases));

TEST(FontSize, FilledColumnHasAWidthAtEverySizeAndOtherColumnsStayEmpty)
{
    // Covers each kind of gap in one column: sizes before 7, between stored ones, the zero at 41
    // and those after 100.
    auto font = ColumnFont({{7, 3}, {40, 12}, {41, 0}, {100, 30}});
    font->FillGaps();
    for (int size = 0; size < TFontSize::kSizeCount; ++size) {
        if (size == 0) {
            EXPECT_EQ(font->Width(size, kCode), 0);
        } else {
            EXPECT_GT(font->Width(size, kCode), 0) << "size " << size;
        }
        for (int code = 0; code < TFontSize::kCodeCount; ++code) {
            if (code != kCode) {
                ASSERT_EQ(font->Width(size, code), 0) << size << "/" << code;
            }
        }
    }
}

TEST(FontSize, StoredRowIsKeptInTenthsAtItsOffset)
{
    TFontSize font(zfUnivers, "UNI_N");
    EXPECT_EQ(font.Id(), zfUnivers);
    EXPECT_EQ(font.Name(), "UNI_N");
    const std::vector<std::int16_t> row = {4, 0, 255, 3000};
    // The third argument is the code of the first entry, so the four widths land on 252 to 255.
    // FillGaps is not called, which is why size 16 stays at 0.
    font.CopyStoredRow(17, row, 252);
    EXPECT_EQ(font.Width(17, 251), 0);
    EXPECT_EQ(font.Width(17, 252), 40);
    EXPECT_EQ(font.Width(17, 253), 0);
    EXPECT_EQ(font.Width(17, 254), 2550);
    EXPECT_EQ(font.Width(17, 255), 30000); // the row ends at 255: nothing beyond
    EXPECT_EQ(font.Width(16, 252), 0);
}

} // namespace
