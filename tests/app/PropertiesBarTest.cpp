// The properties bar: where its pairs stand, its blank state, and what the selection
// shows on it.
#include "TextBarsFixture.h"

#include "app/PropertiesBar.h"
#include "core/TranslatedText.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

using tvtest::TextBarsTest;

bool OnlyBackground(const TPropertiesBar& bar)
{
    const QImage& image = bar.GetImage();
    const QRgb background = bar.BackgroundColor().rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                return false;
    return true;
}

}  // namespace

// Each pair starts 15 pixels right of the previous pair's start plus the wider of its
// two texts; a pair with both texts empty is left out and the next one counts from 0.
TEST(PropertiesBar, PairsStandWhereTheirTextsEnd)
{
    TPropertiesBar bar;
    const QFontMetrics metrics(TPropertiesBar::PairFont(), &bar.GetImage());
    auto w = [&](const char* text) { return metrics.horizontalAdvance(QString::fromUtf8(text)); };
    struct Row {
        const char* why;
        std::array<QString, 4> captions, values;
        std::array<int, 4> positions;
    };
    const QString none;
    const Row rows[] = {
        {"four pairs, the wider text of each counts",
         {QStringLiteral("Position"), QStringLiteral("W"), QStringLiteral("Font"), QStringLiteral("X")},
         {QStringLiteral("1.00/2.00"), QStringLiteral("a much longer value"), QStringLiteral("A"), QStringLiteral("Y")},
         {0, 15 + w("1.00/2.00"), 15 + w("1.00/2.00") + 15 + w("a much longer value"),
          15 + w("1.00/2.00") + 15 + w("a much longer value") + 15 + w("Font")}},
        {"an empty second pair puts the third at 15",
         {QStringLiteral("Position"), none, QStringLiteral("Count"), none},
         {QStringLiteral("1/2"), none, QStringLiteral("3"), none},
         {0, -1, 15, -1}},
        {"an empty first pair: the second at 15, the third after it",
         {none, QStringLiteral("Size"), QStringLiteral("Z"), none},
         {none, QStringLiteral("10.00/5.00"), none, none},
         {-1, 15, 15 + 15 + std::max(w("Size"), w("10.00/5.00")), -1}},
        {"a value without a caption is drawn", {none, none, none, none},
         {QStringLiteral("only"), none, none, none}, {0, -1, -1, -1}},
    };
    for (const Row& row : rows) {
        bar.ShowPropertyInfo(row.captions, row.values);
        EXPECT_EQ(bar.GetPairPositions(), row.positions) << row.why;
        EXPECT_FALSE(OnlyBackground(bar)) << row.why;
    }
    bar.ClearPropertyInfo();
    EXPECT_TRUE(OnlyBackground(bar));
    EXPECT_EQ(bar.GetImage().size(), QSize(420, 22));
}

// One selected object shows its own texts; two show position, size and count.
TEST_F(TextBarsTest, TheSelectionShowsOnThePropertiesBar)
{
    TGraphText* first = AddText("A", 10, 10, QStringLiteral("one"));
    TGraphText* second = AddText("B", 10, 30, QStringLiteral("two"));
    const TPropertiesBar& bar = form->GetPropertiesBar();
    EXPECT_TRUE(OnlyBackground(bar));

    doc->Select(first);
    const std::array<int, 4> one = bar.GetPairPositions();
    EXPECT_EQ(one[0], 0);
    EXPECT_FALSE(OnlyBackground(bar));

    doc->Select(second);
    const std::array<int, 4> two = bar.GetPairPositions();
    const QFontMetrics metrics(TPropertiesBar::PairFont(), &bar.GetImage());
    // Position, size and count; the fourth pair is empty.
    EXPECT_EQ(two[0], 0);
    EXPECT_GE(two[1], 15 + metrics.horizontalAdvance(GetTranslatedText("IDT_POSITION")));
    EXPECT_GT(two[2], two[1]);
    EXPECT_EQ(two[3], -1);
    EXPECT_NE(one, two);

    doc->DeselectAll();
    EXPECT_TRUE(OnlyBackground(bar));
}
