/*
 * Checks the vertical ink shares of fonts: how much of a character cell lies above the highest
 * ink, between the highest and the lowest ink, and from there to the bottom. TTextSizeInfoHelper
 * keeps one TTextSizeInfo row per font name, starting with nine fixed rows and adding a measured
 * one when an unknown name is queried. The tests follow this from the outside in: first the table
 * and its lookup, then ScanInkRows on a single bitmap, then MeasureGlyphs, which combines the
 * scans of many characters. Drawn test glyphs stand in for a real font in that last part, so its
 * expected numbers do not depend on installed fonts.
 */
#include "model/TextSizeInfoHelper.h"

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "common/MissingPackage.h"

#include <gtest/gtest.h>

#include <QFontDatabase>

#include <map>
#include <utility>
#include <vector>

namespace {

// The shares start at -9, which no measurement gives, so an output that was not written is
// noticed.
struct Ratios {
    double top = -9, body = -9, bottom = -9, capitalE = -9;
    std::uint8_t bottomChar = 0, topChar = 0;
};

// Looks the name up and, if the helper has no row for it, measures the font and adds one. A query
// can therefore change Count().
Ratios Query(TTextSizeInfoHelper& helper, const QString& name)
{
    Ratios r;
    helper.GetTextSizeInfo(name, r.top, r.body, r.bottom, r.capitalE, r.bottomChar, r.topChar);
    return r;
}

TEST(TextSizeInfoTest, DefaultAndFullRows)
{
    // An empty row names character 32, the space, for both extremes. It has no ink and so stands
    // for no character found.
    const TTextSizeInfo empty;
    EXPECT_TRUE(empty.GetFontName().isEmpty());
    EXPECT_EQ(empty.GetTopRatio(), 0.0);
    EXPECT_EQ(empty.GetBodyRatio(), 0.0);
    EXPECT_EQ(empty.GetBottomRatio(), 0.0);
    EXPECT_EQ(empty.GetCapitalERatio(), 0.0);
    EXPECT_EQ(empty.GetBottomChar(), 32);
    EXPECT_EQ(empty.GetTopChar(), 32);

    const TTextSizeInfo full(QStringLiteral("X"), 0.1, 0.7, 0.2, 0.5, 103, 200);
    TTextSizeInfo copy;
    copy = full;
    const TTextSizeInfo copied(full);
    for (const TTextSizeInfo* row : {static_cast<const TTextSizeInfo*>(&copy), &copied}) {
        EXPECT_EQ(row->GetFontName(), QStringLiteral("X"));
        EXPECT_EQ(row->GetTopRatio(), 0.1);
        EXPECT_EQ(row->GetBodyRatio(), 0.7);
        EXPECT_EQ(row->GetBottomRatio(), 0.2);
        EXPECT_EQ(row->GetCapitalERatio(), 0.5);
        EXPECT_EQ(row->GetBottomChar(), 103);
        EXPECT_EQ(row->GetTopChar(), 200);
    }
}

TEST(TextSizeInfoHelperTest, NineFixedRowsAnsweredWithoutMeasuring)
{
    TTextSizeInfoHelper helper;
    ASSERT_EQ(helper.Count(), 9);
    const char* triumvirate[] = {"$ZebraFont0$", "$ZebraFont_TRIN$", "$ZebraFont_TRII$", "$ZebraFont_TRIB$",
                                 "$ZebraFont_TRIJ$"};
    const char* univers[] = {"$ZebraFont_UNIN$", "$ZebraFont_UNII$", "$ZebraFont_UNIB$", "$ZebraFont_UNIJ$"};
    // Counts on through both lists, because the fixed rows have a set order: Triumvirate at 0 to
    // 4, then Univers at 5 to 8.
    int index = 0;
    for (const char* name : triumvirate) {
        SCOPED_TRACE(name);
        EXPECT_EQ(helper.Find(QString::fromLatin1(name)), index++);
        const Ratios r = Query(helper, QString::fromLatin1(name));
        EXPECT_EQ(r.top, 0.0);
        // The fixed shares are given values and need not add up to 1: 0 + 0.9797 + 0.0202 is
        // 0.9999. None of them may be derived from the other two.
        EXPECT_EQ(r.body, 0.9797);
        EXPECT_EQ(r.bottom, 0.0202);
        EXPECT_EQ(r.capitalE, 0.5656);
        EXPECT_EQ(r.bottomChar, 123);
        EXPECT_EQ(r.topChar, 197);
    }
    for (const char* name : univers) {
        SCOPED_TRACE(name);
        EXPECT_EQ(helper.Find(QString::fromLatin1(name)), index++);
        const Ratios r = Query(helper, QString::fromLatin1(name));
        EXPECT_EQ(r.top, 0.0);
        EXPECT_EQ(r.body, 0.99);
        EXPECT_EQ(r.bottom, 0.01);
        EXPECT_EQ(r.capitalE, 0.6);
        EXPECT_EQ(r.bottomChar, 124);
        EXPECT_EQ(r.topChar, 197);
    }
    double top = -1, body = -1, bottom = -1;
    helper.GetVerticalRatios(QStringLiteral("$ZebraFont_UNIB$"), top, body, bottom);
    EXPECT_EQ(top, 0.0);
    EXPECT_EQ(body, 0.99);
    EXPECT_EQ(bottom, 0.01);
    EXPECT_EQ(helper.Count(), 9);  // nothing was measured
}

TEST(TextSizeInfoHelperTest, OtherPlaceholdersAreMeasuredLikeScreenFonts)
{
    TTextSizeInfoHelper helper;
    // The last name differs from a fixed row only in its letter case and is still not found. Find
    // only looks and adds nothing, so the count below starts from nine.
    for (const char* name : {"$ZebraFontA$", "$ZebraFontGS$", "$ZebraFont_CYRI_UN", "$ZebraFont_CYRI_CGT",
                             "$zebrafont0$"})
        EXPECT_EQ(helper.Find(QString::fromLatin1(name)), -1) << name;
    const Ratios r = Query(helper, QStringLiteral("$ZebraFontA$"));
    EXPECT_EQ(helper.Count(), 10);
    EXPECT_EQ(helper.Find(QStringLiteral("$ZebraFontA$")), 9);
    EXPECT_GT(r.body, 0.0);
}

TEST(TextSizeInfoHelperTest, ScreenFontIsMeasuredOnceAndKept)
{
    if (QFontDatabase::families().isEmpty())
        TV_SKIP_MISSING("no fonts installed (fonts-liberation2, fonts-dejavu-core)");
    const QString font = QFontDatabase::families().contains(QStringLiteral("DejaVu Sans"))
                             ? QStringLiteral("DejaVu Sans")
                             : QFontDatabase::families().first();
    TTextSizeInfoHelper helper;
    const Ratios first = Query(helper, font);
    ASSERT_EQ(helper.Count(), 10);
    // The first measured font follows the nine fixed rows, hence index 9.
    const TTextSizeInfo& row = helper.GetRow(9);
    EXPECT_EQ(row.GetFontName(), font);
    EXPECT_EQ(row.GetTopRatio(), first.top);
    EXPECT_EQ(row.GetBodyRatio(), first.body);
    EXPECT_EQ(row.GetBottomRatio(), first.bottom);
    EXPECT_EQ(row.GetCapitalERatio(), first.capitalE);
    EXPECT_EQ(row.GetBottomChar(), first.bottomChar);
    EXPECT_EQ(row.GetTopChar(), first.topChar);

    const Ratios again = Query(helper, font);
    EXPECT_EQ(helper.Count(), 10);
    EXPECT_EQ(again.body, first.body);
    EXPECT_EQ(again.topChar, first.topChar);

    // The name is compared exactly: another letter case is another row.
    Query(helper, font.toLower());
    EXPECT_EQ(helper.Count(), 11);
    EXPECT_EQ(helper.Find(font.toLower()), 10);
    EXPECT_EQ(helper.Find(font), 9);

    // Plausible ink shares, the same on every measurement (no antialiasing).
    EXPECT_GT(first.body, 0.5);
    EXPECT_LT(first.body, 1.0);
    EXPECT_GE(first.top, 0.0);
    EXPECT_GT(first.bottom, 0.0);
    // Measured shares do add up to 1, unlike the fixed ones, because the body is what the top and
    // bottom shares leave over.
    EXPECT_DOUBLE_EQ(first.top + first.body + first.bottom, 1.0);
    EXPECT_GT(first.capitalE, 0.3);
    // The body spans the highest and lowest ink of all measured characters, the E among them, so
    // the E cannot be taller.
    EXPECT_LE(first.capitalE, first.body);
    EXPECT_NE(first.topChar, 32);
    EXPECT_NE(first.bottomChar, 32);

    Ratios measured;
    // A fresh helper has no row for this font, so its numbers come from a second measurement and
    // not from a kept one.
    TTextSizeInfoHelper other;
    other.MeasureFont(font, measured.top, measured.body, measured.bottom, measured.capitalE, measured.bottomChar,
                      measured.topChar);
    EXPECT_EQ(measured.top, first.top);
    EXPECT_EQ(measured.body, first.body);
    EXPECT_EQ(measured.bottom, first.bottom);
    EXPECT_EQ(measured.capitalE, first.capitalE);
    EXPECT_EQ(measured.bottomChar, first.bottomChar);
    EXPECT_EQ(measured.topChar, first.topChar);
    EXPECT_EQ(other.Count(), 9);  // measuring alone adds no row
}

// -------------------------------------------------------------------------------------
// Scanning one character

// A white bitmap of w x h with black pixels in the given rows (all columns from x0 on).
TBitmap InkRows(int w, int h, const std::vector<int>& rows, TPixelFormat format = pf24bit, int x0 = 0)
{
    TBitmap bmp(w, h, format);
    for (int y : rows)
        for (int x = x0; x < w; ++x)
            bmp.SetPixel(x, y, clBlack);
    return bmp;
}

// The shares follow from the first and the last ink row: first / h, (last - first) / h and (h -
// last) / h. Rows 5 and 12 of 20 give 0.25, 0.35 and 0.40. The last ink row counts towards the
// bottom share, so that share is above 0 even when the ink touches the lower edge, and a single
// ink row has a body of 0.
TEST(TextSizeInfoHelperTest, ScanInkRowsGivesSharesOfTheHeight)
{
    struct Case {
        const char* what;
        int h;
        std::vector<int> rows;
        double top, body, bottom;
    };
    const Case cases[] = {
        {"rows 5 to 12 of 20", 20, {5, 12}, 0.25, 0.35, 0.40},
        {"ink in the last row", 20, {19}, 0.95, 0.0, 0.05},
        {"first and last row", 10, {0, 9}, 0.0, 0.9, 0.1},
        {"first row only", 10, {0}, 0.0, 0.0, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (TPixelFormat format : {pf24bit, pf1bit}) {
            TBitmap bmp = InkRows(7, c.h, c.rows, format);
            double top = -1, body = -1, bottom = -1;
            ASSERT_TRUE(TTextSizeInfoHelper::ScanInkRows(bmp, top, body, bottom));
            EXPECT_NEAR(top, c.top, 1e-12);
            EXPECT_NEAR(body, c.body, 1e-12);
            EXPECT_NEAR(bottom, c.bottom, 1e-12);
            // The scan converts the caller's bitmap to one bit per pixel in place. Whoever needs
            // the colours afterwards has to keep a copy.
            EXPECT_EQ(bmp.PixelFormat(), pf1bit);
        }
    }
}

TEST(TextSizeInfoHelperTest, ScanInkRowsWithoutInk)
{
    double top = -1, body = -1, bottom = -1;
    TBitmap blank(9, 12);
    EXPECT_FALSE(TTextSizeInfoHelper::ScanInkRows(blank, top, body, bottom));
    // A bitmap without any rows counts as having no ink, like a blank one, and must not lead to a
    // division by its height.
    TBitmap empty;
    EXPECT_FALSE(TTextSizeInfoHelper::ScanInkRows(empty, top, body, bottom));
    // Light grey is paper, dark grey ink (the nearer of black and white).
    TBitmap grey(4, 4);
    grey.SetPixel(1, 1, RGB(0xC0, 0xC0, 0xC0));
    EXPECT_FALSE(TTextSizeInfoHelper::ScanInkRows(grey, top, body, bottom));
    TBitmap dark(4, 4);
    dark.SetPixel(2, 3, RGB(0x40, 0x40, 0x40));
    ASSERT_TRUE(TTextSizeInfoHelper::ScanInkRows(dark, top, body, bottom));
    // The ink is in row 3 of 4, so three quarters lie above it and the remaining row is the bottom
    // share.
    EXPECT_DOUBLE_EQ(top, 0.75);
    EXPECT_DOUBLE_EQ(bottom, 0.25);
}

TEST(TextSizeInfoHelperTest, ScanInkRowsIgnoresPaddingBits)
{
    // 5 pixels per row: the low three bits of each row's byte are padding. Zero padding
    // bits must not read as ink; the last real pixel must.
    TBitmap bmp(5, 6, pf1bit);
    for (int y = 0; y < 6; ++y) {
        std::uint8_t* row = bmp.ScanLine(y);
        // A set bit is white, and the leftmost pixel is the highest bit. F8 is 11111000: five
        // white pixels, then three padding bits that would look black if they were read.
        row[0] = 0xF8;  // five white pixels, padding 0
        // A scan line can be longer than the one byte that holds pixels; the rest is padding too
        // and gets the same zero bits.
        for (int i = 1; i < bmp.ScanLineSize(); ++i)
            row[i] = 0;
    }
    double top = -1, body = -1, bottom = -1;
    EXPECT_FALSE(TTextSizeInfoHelper::ScanInkRows(bmp, top, body, bottom));

    // F0 is 11110000, which clears the bit of the fifth pixel. Row 2 of 6 then gives a top share
    // of 2 / 6 and a bottom share of 4 / 6.
    bmp.ScanLine(2)[0] = 0xF0;  // pixel 4 of row 2 is ink
    ASSERT_TRUE(TTextSizeInfoHelper::ScanInkRows(bmp, top, body, bottom));
    EXPECT_DOUBLE_EQ(top, 2.0 / 6);
    EXPECT_DOUBLE_EQ(bottom, 4.0 / 6);
}

// -------------------------------------------------------------------------------------
// The measuring loop with drawn test glyphs

// Draws each listed code as a 6 x h bitmap with ink in the given rows; every other code
// leaves the bitmap blank.
struct GlyphFont {
    int h = 10;
    std::map<int, std::vector<int>> ink;

    bool operator()(std::uint8_t code, TBitmap& bmp) const
    {
        // Format, size and background are set again for each character. A scan leaves its bitmap
        // at one bit per pixel, and a bitmap handed in again would otherwise keep that format and
        // the ink of the previous character.
        bmp.SetPixelFormat(pf24bit);
        bmp.SetSize(6, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 6; ++x)
                bmp.SetPixel(x, y, clWhite);
        const auto it = ink.find(code);
        if (it != ink.end())
            for (int y : it->second)
                bmp.SetPixel(3, y, clBlack);
        return true;
    }
};

Ratios Measure(const GlyphFont& font)
{
    Ratios r;
    TTextSizeInfoHelper::MeasureGlyphs(font, r.top, r.body, r.bottom, r.capitalE, r.bottomChar, r.topChar);
    return r;
}

TEST(TextSizeInfoHelperTest, MeasuringFindsHighestAndLowestInkAndCapitalE)
{
    // Character 69 has the least space above, 1 / 10, and 103 the least below, (10 - 9) / 10.
    // Character 200 equals both, but a tie keeps the earlier character. The body is 1 - 0.1 - 0.1
    // = 0.8. Code 69 is the capital E, whose own body is (6 - 1) / 10 = 0.5.
    const Ratios r = Measure({10, {{65, {2, 8}}, {69, {1, 6}}, {103, {4, 9}}, {200, {1, 9}}}});
    EXPECT_DOUBLE_EQ(r.top, 0.1);
    EXPECT_EQ(r.topChar, 69);  // 200 reaches as high but comes later
    EXPECT_DOUBLE_EQ(r.bottom, 0.1);
    EXPECT_EQ(r.bottomChar, 103);
    EXPECT_DOUBLE_EQ(r.body, 0.8);
    EXPECT_DOUBLE_EQ(r.capitalE, 0.5);
}

TEST(TextSizeInfoHelperTest, MeasuringWithASingleInkedCharacter)
{
    {
        SCOPED_TRACE("ink below the first row");
        const Ratios r = Measure({10, {{200, {3, 7}}}});
        EXPECT_EQ(r.topChar, 200);
        EXPECT_EQ(r.bottomChar, 200);
        EXPECT_DOUBLE_EQ(r.top, 0.3);
        EXPECT_DOUBLE_EQ(r.bottom, 0.3);
        EXPECT_DOUBLE_EQ(r.body, 0.4);
        EXPECT_EQ(r.capitalE, 0.0);
    }
    {
        SCOPED_TRACE("ink in the first row only");
        // The top share of 0 beats the starting value of 1, so the character is recorded. Its
        // bottom share is 1, which is not smaller than the start, so the bottom character stays at
        // 32.
        const Ratios r = Measure({10, {{200, {0}}}});
        EXPECT_EQ(r.topChar, 200);
        EXPECT_DOUBLE_EQ(r.top, 0.0);
        EXPECT_EQ(r.bottomChar, 32);
        EXPECT_DOUBLE_EQ(r.bottom, 1.0);
        EXPECT_DOUBLE_EQ(r.body, 0.0);
    }
    {
        SCOPED_TRACE("no ink at all");
        const Ratios r = Measure({10, {}});
        EXPECT_EQ(r.top, 1.0);
        EXPECT_EQ(r.bottom, 1.0);
        // Both shares keep their starting value of 1, and the body is still calculated as 1 - 1 -
        // 1 = -1. A caller can recognise a font without ink by this negative body.
        EXPECT_EQ(r.body, -1.0);
        EXPECT_EQ(r.capitalE, 0.0);
        EXPECT_EQ(r.topChar, 32);
        EXPECT_EQ(r.bottomChar, 32);
    }
}

TEST(TextSizeInfoHelperTest, MeasuringVisitsCodes32To254InOrder)
{
    std::vector<int> codes;
    double top, body, bottom, capitalE;
    std::uint8_t bottomChar, topChar;
    TTextSizeInfoHelper::MeasureGlyphs(
        [&codes](std::uint8_t code, TBitmap&) {
            codes.push_back(code);
            // False reports that there is no picture for the code. The loop has to skip that
            // character and go on, or the list would end after the first entry.
            return false;
        },
        top, body, bottom, capitalE, bottomChar, topChar);
    // Codes 32 to 254 with both ends included are 254 - 32 + 1 = 223. The order matters because
    // ties between characters go to the earlier one.
    ASSERT_EQ(codes.size(), 223u);
    for (std::size_t i = 0; i < codes.size(); ++i)
        ASSERT_EQ(codes[i], int(32 + i));
}

}  // namespace
