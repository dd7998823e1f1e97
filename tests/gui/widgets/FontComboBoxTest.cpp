/*
 * Checks how a font combo box is filled, extended by names its list lacks, and painted row by row.
 * The list tests use plain combo boxes and a fixed set of screen fonts, so they don't depend on
 * the fonts installed. The drawing tests paint one item into an image prefilled with magenta and
 * compare it, mostly pixel by pixel, with the item's picture loaded separately by number. Any
 * magenta left inside a row, or missing outside it, therefore shows up as an error. Palette
 * colours are fixed in the fixture, as the expected pixels are exact values.
 */
#include "gui/widgets/FontComboBox.h"

#include "model/ZebraFonts.h"
#include "platform/Bitmap.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QPainter>

namespace {

// Returns its names in the order given and an empty substitute for each name, so the expected
// items can be written out as literals.
class FixedScreenFonts : public TScreenFonts {
public:
    explicit FixedScreenFonts(QStringList fonts) : m_list(std::move(fonts)) {}
    QStringList Fonts() const override { return m_list; }
    QString Substitute(const QString&) const override { return QString(); }

private:
    QStringList m_list;
};

TEST(FontComboBoxTest, FillReplacesTheItemsByTheFontList)
{
    const FixedScreenFonts screen({QStringLiteral("Zeta Sans"), QStringLiteral("Alpha Serif")});
    QComboBox box;
    box.addItem(QStringLiteral("old item"));
    FillFontComboBox(&box, &screen);
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    // This comparison alone would also pass if BuildFontList itself were wrong. The literals below
    // pin the order: a placeholder first, then the screen fonts in their given, unsorted order,
    // and placeholders again at the end.
    EXPECT_EQ(items, BuildFontList(screen.Fonts()));
    EXPECT_EQ(items.first(), QStringLiteral("$ZebraFont0$"));
    EXPECT_EQ(items.at(1), QStringLiteral("Zeta Sans"));
    EXPECT_EQ(items.last(), QStringLiteral("$ZebraFontGS$"));
    EXPECT_FALSE(items.contains(QStringLiteral("old item")));
}

// A name the list lacks stays selectable as one extra entry instead of silently
// becoming another font: a placeholder before the screen fonts, a screen font after them.
TEST(FontComboBoxTest, AFontTheListLacksIsAddedOnce)
{
    struct Case {
        const char* name;
        int index;  // -1: none
        int count;  // items afterwards
    };
    // Each case starts from four items, two of them between the placeholder at 0 and the end.
    // "Beta" matches at 2 and adds nothing; "Arial" is appended at 4, making five. "$ZebraFont0$"
    // goes in at 1, behind the existing placeholder, and moves "Alpha" to 2. An empty name gives
    // -1 and adds nothing.
    const Case cases[] = {
        {"Beta", 2, 4},
        {"beta", 4, 5},  // the letter case counts: an extra entry after the screen fonts
        {"Arial", 4, 5},
        {"$ZebraFont0$", 1, 5},  // a placeholder the list lacks: before the screen fonts
        {"", -1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QComboBox box;
        box.addItems({QStringLiteral("$ZebraFontA$"), QStringLiteral("Alpha"), QStringLiteral("Beta"),
                      QStringLiteral("Gamma")});
        EXPECT_EQ(FindOrAddFontEntry(&box, QString::fromLatin1(c.name)), c.index);
        EXPECT_EQ(box.count(), c.count);
        if (c.index >= 0) {
            EXPECT_EQ(box.itemText(c.index), QString::fromLatin1(c.name));
        }
        // Asking again finds the entry added before.
        EXPECT_EQ(FindOrAddFontEntry(&box, QString::fromLatin1(c.name)), c.index);
        EXPECT_EQ(box.count(), c.count);
    }
}

TEST(FontComboBoxTest, PicturesExistForTheNineteenFontsOnly)
{
    // 550 to 568 inclusive makes nineteen numbers; the loop below tries the direct neighbours 549
    // and 569 as well as 570 and 0.
    for (int number = 550; number <= 568; ++number) {
        SCOPED_TRACE(number);
        TBitmap picture;
        ASSERT_TRUE(LoadFontComboPicture(number, picture));
        EXPECT_EQ(picture.PixelFormat(), pf1bit);
        EXPECT_GE(picture.Height(), 12);
        EXPECT_LE(picture.Height(), 16);
        EXPECT_GE(picture.Width(), 137);
        EXPECT_LE(picture.Width(), 410);
        // Counts black pixels, since a blank bitmap of the right size would pass the checks above.
        int ink = 0;
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x)
                ink += picture.GetPixel(x, y) == clBlack;
        EXPECT_GT(ink, 20);
    }
    TBitmap none;
    for (int number : {549, 569, 570, 0})
        EXPECT_FALSE(LoadFontComboPicture(number, none)) << number;
}

// -------------------------------------------------------------------------------------
// Drawing items

constexpr QRgb kUntouched = 0xFFFF00FF;  // magenta: not drawn
// This white equals kHighlightText. In a selected row the background is kHighlight, so white there
// can only be ink or text.
constexpr QRgb kBase = 0xFFFFFFFF;
constexpr QRgb kHighlight = 0xFF000080;
constexpr QRgb kHighlightText = 0xFFFFFFFF;
constexpr QRgb kText = 0xFF000000;
// Not set in the palette: disabled items are expected in this grey whatever the palette holds.
constexpr QRgb kGray = 0xFF808080;

// Row 0 has a picture, rows 1 and 3 are placeholders expected to show none, and row 2 is a screen
// font written as text. The picture member is the reference for row 0 only.
class DrawItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        box.addItems({QStringLiteral("$ZebraFontA$"), QStringLiteral("$ZebraFontX$"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("$ZebraFont_CYRI_UN$")});
        QPalette pal = box.palette();
        pal.setColor(QPalette::Base, QColor::fromRgb(kBase));
        pal.setColor(QPalette::Highlight, QColor::fromRgb(kHighlight));
        pal.setColor(QPalette::HighlightedText, QColor::fromRgb(kHighlightText));
        pal.setColor(QPalette::Text, QColor::fromRgb(kText));
        box.setPalette(pal);
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // loaded picture.
        ASSERT_TRUE(LoadFontComboPicture(551, picture));
    }

    // The default image is larger than the rows drawn into it, which makes painting outside the
    // rectangle visible. RGB32 pixels read back with alpha 0xFF, as the colour constants have it.
    QImage Draw(int index, const TRect& rect, TOwnerDrawState state, int imageWidth = 500, int imageHeight = 40)
    {
        QImage image(imageWidth, imageHeight, QImage::Format_RGB32);
        image.fill(kUntouched);
        QPainter painter(&image);
        DrawFontComboItem(&box, &painter, index, rect, state);
        painter.end();
        return image;
    }

    // The point must lie inside the picture; callers test the bounds first or know that their row
    // is smaller.
    bool PictureInk(int x, int y) const { return picture.GetPixel(x, y) == clBlack; }

    TFontComboBox box{20};
    TBitmap picture;
};

TEST_F(DrawItemTest, PicturePlacedOnePixelInAndCentredVertically)
{
    const TRect rect(10, 5, 10 + 450, 5 + 20);
    const QImage image = Draw(0, rect, 0);
    // Integer division puts an odd spare pixel below the picture: at height 13 the offset is (20 -
    // 13) / 2 = 3, so it starts at y 8 with 4 free rows beneath.
    const int top = 5 + (20 - picture.Height()) / 2;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 500; ++x) {
            const QRgb got = image.pixel(x, y);
            const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
            if (!inside) {
                ASSERT_EQ(got, kUntouched) << x << "," << y;
                continue;
            }
            // The row starts at x 10, so picture column 0 lands on x 11. Points left of or above
            // the picture give negative values, which the range check below turns into background.
            const int px = x - rect.left - 1;
            const int py = y - top;
            const bool onPicture = px >= 0 && px < picture.Width() && py >= 0 && py < picture.Height();
            const QRgb want = onPicture && PictureInk(px, py) ? 0xFF000000 : kBase;
            ASSERT_EQ(got, want) << x << "," << y;
        }
}

// Black ink becomes white and the white paper takes the highlight colour, so no white box may
// remain around the letters.
TEST_F(DrawItemTest, SelectedPictureIsInvertedOntoTheHighlight)
{
    const TRect rect(0, 0, 450, 20);
    const QImage image = Draw(0, rect, odSelected);
    const int top = (20 - picture.Height()) / 2;
    int inkSeen = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 450; ++x) {
            const int px = x - 1;
            const int py = y - top;
            const bool ink = px >= 0 && px < picture.Width() && py >= 0 && py < picture.Height() && PictureInk(px, py);
            inkSeen += ink;
            ASSERT_EQ(image.pixel(x, y), ink ? 0xFFFFFFFF : kHighlight) << x << "," << y;
        }
    EXPECT_GT(inkSeen, 0);
}

// The state passed is 0; the grey has to come from the box being disabled. The paper keeps the
// base colour.
TEST_F(DrawItemTest, DisabledPictureTurnsGrey)
{
    box.setEnabled(false);
    const QImage image = Draw(0, TRect(0, 0, 450, 20), 0);
    const int top = (20 - picture.Height()) / 2;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            ASSERT_EQ(image.pixel(x + 1, y + top), PictureInk(x, y) ? kGray : kBase) << x << "," << y;
}

TEST_F(DrawItemTest, PictureCutToASmallerRow)
{
    // Lower than the picture: drawn from the row's top edge, cut at its bottom; narrower:
    // cut on the right.
    const TRect rect(0, 0, 60, 8);
    // Needed for the cut to happen at all, and it keeps PictureInk inside the bitmap. Plain
    // centring of a picture 12 high would start at (8 - 12) / 2 = -2, whereas the loop expects
    // picture row 0 at y 0.
    ASSERT_LT(rect.Height(), picture.Height());
    const QImage image = Draw(0, rect, 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 500; ++x) {
            const bool inside = x < rect.right && y < rect.bottom;
            QRgb want = kUntouched;
            if (inside)
                want = x >= 1 && PictureInk(x - 1, y) ? 0xFF000000 : kBase;
            ASSERT_EQ(image.pixel(x, y), want) << x << "," << y;
        }
}

// The placeholder's name must not appear as text either: every pixel has to be background,
// selected or not.
TEST_F(DrawItemTest, UnknownPlaceholderShowsOnlyTheBackground)
{
    for (int index : {1, 3}) {
        for (TOwnerDrawState state : {0u, unsigned(odSelected)}) {
            SCOPED_TRACE(testing::Message() << index << "/" << state);
            const QImage image = Draw(index, TRect(0, 0, 200, 20), state);
            const QRgb background = state ? kHighlight : kBase;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 200; ++x)
                    ASSERT_EQ(image.pixel(x, y), background) << x << "," << y;
        }
    }
}

TEST_F(DrawItemTest, ScreenFontWrittenInTextColourOrGrey)
{
    const auto count = [](const QImage& image, QRgb colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == colour;
        return n;
    };
    // The image is exactly the row, 200 * 20 = 4000 pixels, so text and background counts must add
    // up to all of it. A blended edge pixel would match neither colour and break the sum.
    const TRect rect(0, 0, 200, 20);
    const QImage normal = Draw(2, rect, 0, 200, 20);
    EXPECT_GT(count(normal, kText), 30);
    EXPECT_EQ(count(normal, kText) + count(normal, kBase), 200 * 20);  // no antialiasing
    // Nothing in the first column: the text starts 1 pixel in.
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ(normal.pixel(0, y), kBase);

    // Equal counts of text pixels stand for the same glyphs in another colour; the disabled case
    // below uses the same measure.
    const QImage selected = Draw(2, rect, odSelected, 200, 20);
    EXPECT_EQ(count(selected, kHighlightText), count(normal, kText));
    EXPECT_EQ(count(selected, kHighlightText) + count(selected, kHighlight), 200 * 20);

    box.setEnabled(false);
    const QImage disabled = Draw(2, rect, 0, 200, 20);
    EXPECT_EQ(count(disabled, kText), 0);
    EXPECT_EQ(count(disabled, kGray), count(normal, kText));
}

TEST(FontComboBoxWidgetTest, RowsHaveTheFixedItemHeight)
{
    const FixedScreenFonts screen({QStringLiteral("Zeta Sans")});
    for (int height : {16, 20}) {
        TFontComboBox box(height);
        FillFontComboBox(&box, &screen);
        QStyleOptionViewItem option;
        // The offered rectangle is only 5 high, so the expected 16 or 20 can't come from it.
        option.rect = QRect(0, 0, 300, 5);
        for (int row = 0; row < box.count(); ++row)
            EXPECT_EQ(box.itemDelegate()->sizeHint(option, box.model()->index(row, 0)).height(), height);
        // The closed box paints its current item without trouble.
        box.resize(300, height + 8);
        box.setCurrentIndex(0);
        // grab() renders the box without showing it. Only a non-null result is checked, not the
        // colours.
        const QImage face = box.grab().toImage();
        EXPECT_FALSE(face.isNull());
    }
}

}  // namespace
