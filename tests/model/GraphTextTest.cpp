/*
 * Exercises TGraphText away from printing: how its box follows content, font and direction, how it
 * is dragged, copied and described, and how it goes to and from the "graphtext" element. The
 * fixture supplies a fresh label context and ready-made texts, and most expected lengths come from
 * the object's own MeasureText, so the checks concern the fitting and not the font metrics. The
 * Store functions put a value in place and leave the box alone, whereas the matching Set functions
 * snap or refit; a test that uses a Store function therefore calls FitToData when it needs the new
 * box. Tracking values are kept beside the committed ones and reach the font size only through
 * AdjustToSize. The XML part builds small label files as text, loads them directly or through the
 * object factory, and compares the result with what was saved.
 */
#include <gtest/gtest.h>

#include "common/TestLabelContext.h"
#include "core/TranslatedText.h"
#include "document/ObjectFactory.h"
#include "labelfile/LabelFile.h"
#include "model/GraphText.h"
#include "model/TextMeasure.h"
#include "ShapesTestUtil.h"
#include "tessmet/Tessmet.h"

#include <memory>

using namespace shapes;

namespace {

// Font 0 measures through Tessmet alone: its line height is the font height and its
// lengths do not depend on the installed screen fonts.
const QString kFont0 = QStringLiteral("$ZebraFont0$");

// Googletest builds a new fixture for each test, so a change to the label in one test cannot reach
// another.
class GraphTextTest : public ::testing::Test {
protected:
    void SetUp() override { PrepareLabel(doc); }

    // Gives a named text at (20, 10) without content; the caller owns it. Both font sizes get the
    // same value, so the text starts with equal proportions, and a later SetData fits the box
    // starting from this position.
    std::unique_ptr<TGraphText> Text(const QString& font = kFont0, double size = 5.0)
    {
        auto text = std::make_unique<TGraphText>(&doc);
        text->SetName(QStringLiteral("TXT 0001"));
        text->StoreFontName(font);
        text->StoreFontSize(size);
        text->StoreFontSizeX(size);
        text->SetXPos(20);
        text->SetYPos(10);
        return text;
    }

    // The length of a line of font 0 at 5 mm, as the object measures it.
    double Length(const QString& line)
    {
        // A fresh text is measured on each call, so the result does not depend on the content,
        // direction or style of the text under test. The height is required by the call but not
        // used.
        auto text = Text();
        double length = 0, height = 0;
        text->MeasureText(line, length, height);
        return length;
    }

    // Texts keep a pointer to this context. As a fixture member it outlives the texts that a test
    // body creates.
    tvtest::TTestLabelContext doc;
};

}  // namespace

TEST_F(GraphTextTest, NewTextDefaults)
{
    // Built directly, because Text() already stores a font and sizes, and the empty font name and
    // zero sizes are part of what is checked.
    TGraphText text(&doc);
    EXPECT_EQ(text.GetType(), TGraphAtomType::eText);
    EXPECT_EQ(text.GetOrientation(), 1);
    EXPECT_EQ(text.GetAlign(), kTextAlignLeft);
    EXPECT_TRUE(text.GetFixedXY());
    EXPECT_FALSE(text.GetBold());
    EXPECT_FALSE(text.GetItalic());
    EXPECT_FALSE(text.IsEditing());
    EXPECT_TRUE(text.GetFontName().isEmpty());
    EXPECT_EQ(text.GetFontSize(), 0.0);
    EXPECT_EQ(text.GetFontSizeX(), 0.0);
    EXPECT_EQ(text.GetLineSpacing(), 100);
    EXPECT_TRUE(text.OffersPropertiesDialog());
    // The pointer refers to the node inside the object itself; CopiesAreDeep relies on this to
    // tell two texts apart.
    EXPECT_EQ(text.GetParseNode(), &text.ParseNode());
}

TEST_F(GraphTextTest, BoxSpansTheLinesWithTheirSpacing)
{
    // Three lines 5 mm high: 15 mm, plus 20 % of a line for each further line.
    const struct {
        int spacing;
        // Extent across n lines of height h with spacing s in percent: h * (1 + (n - 1) * s /
        // 100). For 120 that is 5 * (1 + 2 * 1.2) = 17, for 50 it is 5 * (1 + 2 * 0.5) = 10, so
        // lines may overlap.
        double across;
    } cases[] = {{120, 17.0}, {100, 15.0}, {50, 10.0}};
    for (const auto& c : cases) {
        auto text = Text();
        text->SetLineSpacing(c.spacing);
        // The longest line is in the middle, so a box fitted to the first or the last line would
        // fail the width check.
        text->SetData(QStringLiteral("A\nBBB\nCC"));
        EXPECT_NEAR(text->GetHeight(), c.across, 1e-9) << c.spacing;
        EXPECT_DOUBLE_EQ(text->GetWidth(), Length(QStringLiteral("BBB")));
        // Turned, the same extents lie the other way.
        text->StoreOrientation(2);
        // Storing the orientation does not move the extents, so the refit has to be asked for
        // before width and height trade places.
        text->FitToData();
        EXPECT_NEAR(text->GetWidth(), c.across, 1e-9) << c.spacing;
        EXPECT_DOUBLE_EQ(text->GetHeight(), Length(QStringLiteral("BBB")));
    }
    auto empty = Text();
    // Without content the box has no length but still the height of one line.
    empty->SetData(QString());
    EXPECT_EQ(empty->GetWidth(), 0.0);
    EXPECT_DOUBLE_EQ(empty->GetHeight(), 5.0);
}

TEST_F(GraphTextTest, RefitKeepsTheAlignedEnd)
{
    // Each orientation and alignment keeps one point along the text and the edge on the
    // origin's side across it, when the text grows from "ab" to "abcdefgh" and from one
    // line to two.
    const double shortLen = Length(QStringLiteral("ab"));
    const double longLen = Length(QStringLiteral("abcdefgh"));
    // The growth has to be real, otherwise a refit that moved the wrong end would go unnoticed
    // below.
    ASSERT_GT(longLen, shortLen + 5);
    for (int orientation = 1; orientation <= 4; ++orientation) {
        for (int align : {kTextAlignLeft, kTextAlignRight, kTextAlignCenter}) {
            SCOPED_TRACE(testing::Message() << "orientation " << orientation << ", align " << align);
            auto text = Text();
            text->StoreOrientation(std::uint8_t(orientation));
            text->SetAlign(std::uint8_t(align));
            text->SetData(QStringLiteral("ab"));
            // SetData has already fitted the box and may have shifted it to hold the aligned end,
            // so the position is put back to get the same start for all combinations.
            text->SetXPos(20);
            text->SetYPos(10);
            text->FitToData();
            const bool horizontal = orientation == 1 || orientation == 3;
            // Along the text, in the text's direction: start, end and middle.
            auto along = [&](const TGraphText& t) {
                const double lo = horizontal ? t.GetXPos() : t.GetYPos();
                const double len = horizontal ? t.GetWidth() : t.GetHeight();
                const bool reversed = orientation == 3 || orientation == 4;
                const double start = reversed ? lo + len : lo;
                const double end = reversed ? lo : lo + len;
                return align == kTextAlignLeft ? start : align == kTextAlignRight ? end : lo + len / 2;
            };
            // Across the text: the edge on the origin's side.
            auto across = [&](const TGraphText& t) {
                switch (orientation) {
                case 1: return t.GetYPos();
                case 2: return t.GetXPos() + t.GetWidth();
                case 3: return t.GetYPos() + t.GetHeight();
                default: return t.GetXPos();
                }
            };
            // Both anchors are read before the content changes and compared with the same formulas
            // afterwards, so the box itself may move as long as they stay.
            const double a = along(*text);
            const double b = across(*text);
            text->SetData(QStringLiteral("abcdefgh\nx"));
            EXPECT_NEAR(along(*text), a, 1e-9);
            EXPECT_NEAR(across(*text), b, 1e-9);
            EXPECT_NEAR(horizontal ? text->GetWidth() : text->GetHeight(), longLen, 1e-9);
            // Two lines of 5 mm at the default spacing of 100 % give 10 mm; the short second line
            // has no influence on the length.
            EXPECT_NEAR(horizontal ? text->GetHeight() : text->GetWidth(), 10.0, 1e-9);
        }
    }
}

TEST_F(GraphTextTest, ShiftMakesTheOldAnchorTheEdge)
{
    // A right-aligned text whose box ran from 10 to 30 mm starts at 30 mm.
    auto text = Text();
    // The box is set by hand and not fitted, so the expected edges follow from round numbers and
    // not from the font.
    text->SetAlign(kTextAlignRight);
    text->SetXPos(10);
    text->SetWidth(20);
    // With the second argument true the old anchor is taken as the new box edge instead of being
    // held in place: 10 + 20 = 30.
    text->FitToText(QStringLiteral("abc"), true);
    EXPECT_DOUBLE_EQ(text->GetXPos(), 30.0);
    // Centred: the old middle; upside down the old bottom edge becomes the top.
    auto centred = Text();
    centred->StoreOrientation(3);
    centred->SetAlign(kTextAlignCenter);
    centred->SetXPos(10);
    centred->SetYPos(10);
    centred->SetWidth(20);
    centred->SetHeight(8);
    // Horizontally the middle of the old box counts, 10 + 20 / 2 = 20; vertically its far edge, 10
    // + 8 = 18.
    centred->FitToText(QStringLiteral("abc"), true);
    EXPECT_DOUBLE_EQ(centred->GetXPos(), 20.0);
    EXPECT_DOUBLE_EQ(centred->GetYPos(), 18.0);
    // Left-aligned text of orientation 1 does not move.
    auto left = Text();
    left->FitToText(QStringLiteral("abc"), true);
    EXPECT_DOUBLE_EQ(left->GetXPos(), 20.0);
}

TEST_F(GraphTextTest, TurningKeepsTheCornerAndTheExtents)
{
    TGraphText text(&doc);
    text.SetXPos(5);
    text.SetYPos(5);
    text.SetWidth(40);
    text.SetHeight(10);
    // Going from horizontal to vertical swaps width and height around the unchanged top left
    // corner: 40 x 10 becomes 10 x 40.
    text.SetOrientation(4);
    EXPECT_EQ(text.GetOrientation(), 4);
    EXPECT_DOUBLE_EQ(text.GetXPos(), 5.0);
    EXPECT_DOUBLE_EQ(text.GetYPos(), 5.0);
    EXPECT_DOUBLE_EQ(text.GetWidth(), 10.0);
    EXPECT_DOUBLE_EQ(text.GetHeight(), 40.0);
    // Both 4 and 2 are vertical, so nothing is swapped this time. The next step to 3 swaps the
    // extents back.
    text.SetOrientation(2);
    EXPECT_DOUBLE_EQ(text.GetXPos(), 5.0);
    EXPECT_DOUBLE_EQ(text.GetYPos(), 5.0);
    EXPECT_DOUBLE_EQ(text.GetWidth(), 10.0);
    EXPECT_DOUBLE_EQ(text.GetHeight(), 40.0);
    text.SetOrientation(3);
    EXPECT_DOUBLE_EQ(text.GetWidth(), 40.0);
    EXPECT_DOUBLE_EQ(text.GetHeight(), 10.0);

    // The text origin follows the direction.
    double x = 0, y = 0;
    // Indexed by orientation, hence the unused first row. The box is 40 x 10 at (5, 5), and the
    // origin goes round its corners: top left, top right (5 + 40), bottom right (5 + 10), bottom
    // left.
    const double expected[5][2] = {{0, 0}, {5, 5}, {45, 5}, {45, 15}, {5, 15}};
    for (int o = 1; o <= 4; ++o) {
        // StoreOrientation is used so that the box stays 40 x 10 for all four directions;
        // SetOrientation would swap it.
        text.StoreOrientation(std::uint8_t(o));
        text.GetTextOrigin(x, y);
        EXPECT_DOUBLE_EQ(x, expected[o][0]) << o;
        EXPECT_DOUBLE_EQ(y, expected[o][1]) << o;
        // Setting the origin has to undo the corner offset of GetTextOrigin. Moving it by (1, 2)
        // must move the box corner by the same amount, to (6, 7), whichever corner is the origin.
        text.SetTextOrigin(x + 1, y + 2);
        EXPECT_DOUBLE_EQ(text.GetXPos(), 6.0) << o;
        EXPECT_DOUBLE_EQ(text.GetYPos(), 7.0) << o;
        // The next direction is computed from the box at (5, 5) again.
        text.SetXPos(5);
        text.SetYPos(5);
    }
    // The tracking origin uses the committed size.
    text.StoreOrientation(3);
    text.BeginTracking();
    text.SetTrackingXPos(0);
    text.SetTrackingYPos(1);
    // A tracking width of 99 that must not show up: the origin is 0 + 40 and 1 + 10, made of the
    // tracking position and the committed extents.
    text.SetTrackingWidth(99);
    text.GetTrackingTextOrigin(x, y);
    EXPECT_DOUBLE_EQ(x, 40.0);
    EXPECT_DOUBLE_EQ(y, 11.0);
}

TEST_F(GraphTextTest, DraggingAcrossTheTextSnaps)
{
    auto screen = Text(QStringLiteral("DejaVu Sans"));
    screen->SetTrackingWidth(0.4);  // along a horizontal text: stored as it is
    EXPECT_DOUBLE_EQ(screen->GetTrackingWidth(), 0.4);
    // Across the text a screen font does not go below 1 mm, so 0.4 is raised to 1.
    screen->SetTrackingHeight(0.4);
    EXPECT_DOUBLE_EQ(screen->GetTrackingHeight(), 1.0);
    // With a vertical text the width is the extent across, so the lower limit changes from height
    // to width.
    screen->StoreOrientation(2);
    screen->SetTrackingWidth(0.4);
    EXPECT_DOUBLE_EQ(screen->GetTrackingWidth(), 1.0);
    screen->SetTrackingHeight(0.4);
    EXPECT_DOUBLE_EQ(screen->GetTrackingHeight(), 0.4);

    // A bitmap font jumps down to whole magnifications, for all lines together.
    auto bitmap = Text(QStringLiteral("$ZebraFontA$"));
    bitmap->SetLineSpacing(150);
    bitmap->SetData(QStringLiteral("A\nB"));  // k = 0.5 + 2 = 2.5 lines
    const double cell = 9 / 12.0;            // 300 dpi without a main window
    // 3.9 magnifications are cut to 3 and not rounded to 4: the box snaps from 7.3125 mm to 2.5 *
    // 0.75 * 3 = 5.625 mm.
    bitmap->SetTrackingHeight(2.5 * cell * 3.9);
    EXPECT_NEAR(bitmap->GetTrackingHeight(), 2.5 * cell * 3, 1e-9);
    // Dragging to exactly a snapped size stays there.
    bitmap->SetTrackingHeight(bitmap->GetTrackingHeight());
    EXPECT_NEAR(bitmap->GetTrackingHeight(), 2.5 * cell * 3, 1e-9);
}

TEST_F(GraphTextTest, TrackingSizeSetsTheFontSize)
{
    auto text = Text(QStringLiteral("DejaVu Sans"), 10.0);
    // Half as wide as high, with the fixed proportion switched off, so that the scaling of both
    // sizes can be told apart.
    text->StoreFontSizeX(5.0);
    text->SetFixedXY(false);
    text->SetData(QStringLiteral("x"));
    text->BeginTracking();
    text->SetTrackingHeight(20.0);
    // For kinds 0 and 1 the tracked height is ignored and the font size stays; kind 3, used below,
    // takes it over.
    for (std::uint8_t kind : {std::uint8_t(0), std::uint8_t(1)}) {
        text->AdjustToSize(kind);
        EXPECT_DOUBLE_EQ(text->GetFontSize(), 10.0);
    }
    // The single line is tracked to 20 mm, so the height goes from 10 to 20, and the width from 5
    // to 10 by the same factor.
    text->AdjustToSize(3);
    EXPECT_DOUBLE_EQ(text->GetFontSize(), 20.0);
    EXPECT_DOUBLE_EQ(text->GetFontSizeX(), 10.0);  // the proportion stays
    // With the proportion fixed, the width size simply becomes the height size.
    text->SetFixedXY(true);
    text->AdjustToSize(3);
    EXPECT_DOUBLE_EQ(text->GetFontSizeX(), 20.0);

    // A bitmap font takes the nearest magnification: font A, 2.6 cells high gives 3.
    auto bitmap = Text(QStringLiteral("$ZebraFontA$"));
    bitmap->SetData(QStringLiteral("x"));
    bitmap->BeginTracking();
    // The base class setter is called on purpose: the one of TGraphText would already snap 2.6
    // cells down to 2, and AdjustToSize would have nothing left to round.
    bitmap->TGraphAtom::SetTrackingHeight(2.6 * 9 / 12.0);
    // 1.95 mm are 2.6 cells of 0.75 mm, rounded to 3: 27 dots high and 3 * 5 = 15 dots wide, at 12
    // dots per millimetre.
    bitmap->AdjustToSize(3);
    EXPECT_DOUBLE_EQ(bitmap->GetFontSize(), 27 / 12.0);
    EXPECT_DOUBLE_EQ(bitmap->GetFontSizeX(), 15 / 12.0);
}

TEST_F(GraphTextTest, FontSettersSnapAndRefit)
{
    // Font A at 300 dpi and 1.875 mm: 2.5 cells, which rounds to 2.
    auto text = Text(QStringLiteral("$ZebraFontA$"));
    text->SetData(QStringLiteral("HELLO"));
    text->SetFontSize(1.875);
    EXPECT_DOUBLE_EQ(text->GetFontSize(), 18 / 12.0);
    EXPECT_DOUBLE_EQ(text->GetFontSizeX(), 10 / 12.0);
    // Five characters of 5 dots and four gaps of 1 dot, doubled by the magnification: 58 dots,
    // about 4.83 mm.
    EXPECT_NEAR(text->GetWidth(), 2 * (5 * 5 + 4) / 12.0, 0.01);
    EXPECT_DOUBLE_EQ(text->GetHeight(), 18 / 12.0);
    // Either size picks the magnification for both: 15 dots of width are three cells, so the
    // height follows to 27 dots.
    text->SetFontSizeX(3 * 5 / 12.0);
    EXPECT_DOUBLE_EQ(text->GetFontSize(), 27 / 12.0);
    EXPECT_DOUBLE_EQ(text->GetFontSizeX(), 15 / 12.0);

    // A screen font keeps the size as given; the box follows name and style.
    auto screen = Text(QStringLiteral("DejaVu Sans"), 3.0);
    screen->SetData(QStringLiteral("Hello"));
    const double plain = screen->GetWidth();
    // Style 2 means bold without italic. The wider box afterwards shows that a style change refits
    // as well.
    screen->SetFontStyle(2);
    EXPECT_TRUE(screen->GetBold());
    EXPECT_FALSE(screen->GetItalic());
    EXPECT_GT(screen->GetWidth(), plain);
    screen->SetFontSize(6.0);
    EXPECT_DOUBLE_EQ(screen->GetFontSizeX(), 6.0);
    EXPECT_DOUBLE_EQ(screen->GetHeight(), 6.0);
    // Only the name changes here. The box must match a new measurement with the new font, bold and
    // 6 mm still being set.
    screen->SetFontName(kFont0);
    double length = 0, height = 0;
    screen->MeasureText(QStringLiteral("Hello"), length, height);
    EXPECT_DOUBLE_EQ(screen->GetWidth(), length);
}

TEST_F(GraphTextTest, ContentByDataFieldType)
{
    // Counter: the box fits the masked value, the value becomes the start value.
    auto counter = Text();
    counter->SetDataFieldTyp(dftSerienummer);
    counter->SetMask(QStringLiteral("ABC ###"));
    // On a counter SetData fills the start value and leaves the data empty. The three places of
    // the mask pad 12 to 012, and the box is fitted to the whole masked text.
    counter->SetData(QStringLiteral("12"));
    EXPECT_EQ(counter->GetSerialNumberStart(), QStringLiteral("12"));
    EXPECT_EQ(counter->GetData(), QString());
    EXPECT_DOUBLE_EQ(counter->GetWidth(), Length(QStringLiteral("ABC 012")));
    // Changing the mask refits without another SetData: five places give 00012.
    counter->SetMask(QStringLiteral("#####"));
    EXPECT_DOUBLE_EQ(counter->GetWidth(), Length(QStringLiteral("00012")));

    // A mask on another kind of field is not stored.
    auto fixed = Text();
    fixed->SetMask(QStringLiteral("###"));
    EXPECT_TRUE(fixed->GetMask().isEmpty());

    // Database: the value is the column's, until then "[column]"; a font change on
    // a field without a value stores that text as its value.
    auto database = Text();
    database->SetDataFieldTyp(dftDatenbank);
    database->SetField(QStringLiteral("Artikel"));
    database->FitToData();
    EXPECT_DOUBLE_EQ(database->GetWidth(), Length(QStringLiteral("[Artikel]")));
    // The size is already 5 mm, so the placeholder becomes the value even though the number does
    // not change.
    database->SetFontSize(5.0);
    EXPECT_TRUE(database->IsDatabaseValueSet());
    EXPECT_EQ(database->GetDatabaseValue(), QStringLiteral("[Artikel]"));
    database->SetData(QStringLiteral("X"));
    EXPECT_EQ(database->GetText(), QStringLiteral("X"));
    EXPECT_DOUBLE_EQ(database->GetWidth(), Length(QStringLiteral("X")));

    // Formula: the box fits the last result, not the formula.
    auto formula = Text();
    formula->SetDataFieldTyp(dftFormel);
    formula->SetData(QStringLiteral("CONCAT(\"ab\", \"cd\")"));
    EXPECT_EQ(formula->GetWidth(), 0.0);  // never evaluated yet
    QString error, result;
    // The order matters: ParseData builds the formula's tree, Calculate evaluates it, and only
    // UpdateCalculatedText fits the box to the result. Asserts are used because each step needs
    // the one before.
    ASSERT_TRUE(formula->ParseData(error)) << error.toStdString();
    ASSERT_TRUE(formula->Calculate(&doc, result, error)) << error.toStdString();
    formula->UpdateCalculatedText();
    EXPECT_DOUBLE_EQ(formula->GetWidth(), Length(result));
}

TEST_F(GraphTextTest, CopiesAreDeep)
{
    auto text = Text();
    text->SetDataFieldTyp(dftFormel);
    text->SetData(QStringLiteral("ADD(1, 2)"));
    QString error;
    ASSERT_TRUE(text->ParseData(error));
    text->SetAlign(kTextAlignCenter);
    text->SetOrientation(3);
    text->SetBold(true);
    text->SetEditing(true);
    // Clone adds the copy to this list as well as returning it; the size check below makes sure it
    // does so once.
    TGraphObjPtrVectType list;
    // The copy must refer to the label it is made for and not to that of its source.
    tvtest::TTestLabelContext other;
    TGraphAtom* clone = text->Clone(list, &other);
    ASSERT_EQ(list.size(), 1u);
    auto* copy = dynamic_cast<TGraphText*>(clone);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetEtikette(), &other);
    EXPECT_EQ(copy->GetFontName(), kFont0);
    EXPECT_EQ(copy->GetAlign(), kTextAlignCenter);
    EXPECT_EQ(copy->GetOrientation(), 3);
    EXPECT_TRUE(copy->GetBold());
    EXPECT_TRUE(copy->IsEditing());
    EXPECT_EQ(copy->ParseNode().GetFormula(), QStringLiteral("ADD(1, 2)"));
    EXPECT_NE(copy->GetParseNode(), text->GetParseNode());
    // Different node addresses alone would not exclude a shared tree, so the source's formula is
    // changed and the copy's must stay.
    text->ParseNode().SetFormula(QStringLiteral("3"));
    EXPECT_EQ(copy->ParseNode().GetFormula(), QStringLiteral("ADD(1, 2)"));
    // The test frees the copy itself, while the label it refers to still exists. The list is not
    // read afterwards.
    delete clone;
}

TEST_F(GraphTextTest, InfoTexts)
{
    auto text = Text();
    text->SetData(QStringLiteral("first\nsecond"));
    text->SetXPos(5);
    text->SetYPos(12.5);
    QString c1, c2, c3, c4, v1, v2, v3, v4;
    // The last argument selects the committed position (false) or the tracking position (true). Of
    // a text with several lines only the first is shown.
    EXPECT_TRUE(text->GetInfoTexts(c1, c2, c3, c4, v1, v2, v3, v4, false));
    EXPECT_EQ(c1, GetTranslatedText("IDT_POSITION"));
    EXPECT_EQ(c2, GetTranslatedText("IDT_SCHRIFTART"));
    EXPECT_EQ(c3, GetTranslatedText("IDT_GROESSE"));
    EXPECT_EQ(c4, GetTranslatedText("IDT_TEXT"));
    EXPECT_EQ(v1, QStringLiteral("5.00 mm/12.50 mm"));
    EXPECT_EQ(v2, QStringLiteral("Font 0"));
    EXPECT_EQ(v3, QStringLiteral("5.00 mm"));
    EXPECT_EQ(v4, QStringLiteral("first"));
    text->StoreFontName(QStringLiteral("DejaVu Sans"));
    text->BeginTracking();
    // Only x is tracked. The y of 12.50 in the result comes from the committed position that
    // BeginTracking took over.
    text->SetTrackingXPos(7.25);
    text->GetInfoTexts(c1, c2, c3, c4, v1, v2, v3, v4, true);
    EXPECT_EQ(v1, QStringLiteral("7.25 mm/12.50 mm"));
    EXPECT_EQ(v2, QStringLiteral("DejaVu Sans"));
}

// -------------------------------------------------------------------------------
// The "graphtext" element

namespace {

// A label with a single object whose base data is complete, so a failed load can be put down to
// the part passed in. That part is inserted unchanged and may be wrong or missing.
QString ObjectXml(const QString& graphtext)
{
    return QStringLiteral("<labeldata><object type=\"text\"><graphbase xposmm=\"20.000\" yposmm=\"10.000\" "
                          "xsizemm=\"1.000\" ysizemm=\"1.000\" name=\"TXT 0001\" printable=\"TRUE\"/>%1"
                          "</object></labeldata>")
        .arg(graphtext);
}

// The values go into the attributes without escaping, so callers pass only characters XML allows
// there. Type 0 is a fixed text and 2 a formula.
QString DataFieldXml(const char* type, const char* data, const char* spacing)
{
    return QStringLiteral("<datafield datafieldtyp=\"%1\" data=\"%2\" linespacing=\"%3\"/>")
        .arg(QString::fromLatin1(type), QString::fromLatin1(data), QString::fromLatin1(spacing));
}

}  // namespace

TEST_F(GraphTextTest, ElementRoundTrip)
{
    auto text = Text(QStringLiteral("C:\\Fonts\\My Font"), 4.0);
    // Differs from the height of 4 mm, so swapped or merged size attributes would show.
    text->StoreFontSizeX(2.5);
    text->SetBold(true);
    text->SetAlign(kTextAlignRight);
    text->StoreOrientation(4);
    text->SetFixedXY(false);
    text->SetLineSpacing(130);
    text->SetData(QStringLiteral("one\ntwo"));
    IXMLDocument xml = SaveObject(*text);
    const pugi::xml_node object = xml->DocumentElement()->Node().child("object");
    EXPECT_STREQ(object.attribute("type").value(), "text");
    const pugi::xml_node element = object.child("graphtext");
    ASSERT_TRUE(element);
    // Comparing lists fixes the order of the attributes as well as their names.
    EXPECT_EQ(AttributeNames(element), (QStringList{"font", "fontsize", "fontsizex", "fixedxy", "align",
                                                    "orientation", "bold", "italic"}));
    EXPECT_STREQ(element.attribute("font").value(), "C:\\Fonts\\My Font");  // not escaped
    EXPECT_STREQ(element.attribute("fontsize").value(), "4.000");
    EXPECT_STREQ(element.attribute("fontsizex").value(), "2.500");
    EXPECT_STREQ(element.attribute("fixedxy").value(), "FALSE");
    EXPECT_STREQ(element.attribute("align").value(), "1");
    EXPECT_STREQ(element.attribute("orientation").value(), "4");
    EXPECT_STREQ(element.attribute("bold").value(), "TRUE");
    EXPECT_STREQ(element.attribute("italic").value(), "FALSE");
    // Reading takes the first "datafield", so a second one would be ignored without notice;
    // exactly one may be written.
    int datafields = 0;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
        datafields += QString::fromUtf8(child.name()) == QLatin1String("datafield");
    EXPECT_EQ(datafields, 1);

    // Through the file bytes and the object factory.
    QByteArray bytes;
    ASSERT_TRUE(SaveLabelFile(xml, bytes));
    IXMLDocument reread = LoadLabelFile(bytes);
    ASSERT_TRUE(reread);
    // The factory hands over ownership. Version 1.9 lies above the limit for widening old line
    // spacing, so the 130 must come back unchanged.
    std::unique_ptr<TGraphAtom> atom(CreateObjectFromXml(FirstObject(reread), &doc, QStringLiteral("1.9")));
    auto* loaded = dynamic_cast<TGraphText*>(atom.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetFontName(), text->GetFontName());
    EXPECT_EQ(loaded->GetFontSize(), 4.0);
    EXPECT_EQ(loaded->GetFontSizeX(), 2.5);
    EXPECT_TRUE(loaded->GetBold());
    EXPECT_FALSE(loaded->GetItalic());
    EXPECT_FALSE(loaded->GetFixedXY());
    EXPECT_EQ(loaded->GetAlign(), kTextAlignRight);
    EXPECT_EQ(loaded->GetOrientation(), 4);
    EXPECT_EQ(loaded->GetLineSpacing(), 130);
    EXPECT_EQ(loaded->GetData(), QStringLiteral("one\ntwo"));
    // Refitted on loading.
    EXPECT_NEAR(loaded->GetWidth(), text->GetWidth(), 1e-9);
    EXPECT_NEAR(loaded->GetHeight(), text->GetHeight(), 1e-6);
}

TEST_F(GraphTextTest, OlderFilesWidenScalableLineSpacing)
{
    const struct {
        const char* font;
        const char* version;
        const char* spacing;
        // Scalable printer fonts in files before 1.4 are widened by about 19 %: 100 becomes 119,
        // and 150 becomes 179, which fits 150 * 1.19 = 178.5 rounded up. As text, "1.10" sorts
        // before "1.4" and so counts as old.
        int expected;
    } cases[] = {
        {"$ZebraFont0$", "1.3", "100", 119},
        {"$ZebraFont_TRIN$", "1.0", "150", 179},
        {"$ZebraFontA$", "1.3", "100", 100},  // bitmap fonts kept their pitch
        {"Arial", "1.3", "100", 100},
        {"$ZebraFont0$", "1.4", "100", 100},
        {"$ZebraFont0$", "1.9", "100", 100},
        {"$ZebraFont0$", "1.10", "100", 119},  // compared as text
    };
    for (const auto& c : cases) {
        const QString element =
            QStringLiteral("<graphtext font=\"%1\" fontsize=\"3.000\" orientation=\"1\">%2</graphtext>")
                .arg(QString::fromLatin1(c.font), DataFieldXml("0", "x", c.spacing));
        IXMLDocument xml = LoadLabelXmlText(ObjectXml(element));
        ASSERT_TRUE(xml);
        TGraphText text(&doc);
        ASSERT_TRUE(text.LoadFromXml(FirstObject(xml), QString::fromLatin1(c.version))) << c.font;
        EXPECT_EQ(text.GetLineSpacing(), c.expected) << c.font << " " << c.version;
    }
}

TEST_F(GraphTextTest, ElementReading)
{
    // Missing attributes read as empty: no sizes, alignment and orientation 0, flags
    // clear (fixedxy too, although a new object has it set).
    {
        IXMLDocument xml = LoadLabelXmlText(ObjectXml(QStringLiteral("<graphtext>%1</graphtext>")
                                                          .arg(DataFieldXml("0", "x", "100"))));
        TGraphText text(&doc);
        ASSERT_TRUE(text.LoadFromXml(FirstObject(xml), QStringLiteral("1.9")));
        EXPECT_FALSE(text.GetFixedXY());
        // Orientation 0 lies outside the directions 1 to 4, so code that handles a loaded text has
        // to cope with it.
        EXPECT_EQ(text.GetOrientation(), 0);
        EXPECT_EQ(text.GetAlign(), 0);
        EXPECT_EQ(text.GetFontSize(), 0.0);
    }
    // The first "datafield" counts.
    {
        IXMLDocument xml = LoadLabelXmlText(ObjectXml(
            QStringLiteral("<graphtext font=\"$ZebraFont0$\" fontsize=\"3.000\" orientation=\"1\">%1%2</graphtext>")
                .arg(DataFieldXml("0", "first", "100"), DataFieldXml("0", "second", "100"))));
        TGraphText text(&doc);
        ASSERT_TRUE(text.LoadFromXml(FirstObject(xml), QStringLiteral("1.9")));
        EXPECT_EQ(text.GetData(), QStringLiteral("first"));
    }
    // A formula that does not parse is reported, and the object loads.
    {
        // The bracket is left open on purpose. Loading still succeeds, and the formula text is
        // kept as written.
        IXMLDocument xml = LoadLabelXmlText(ObjectXml(
            QStringLiteral("<graphtext font=\"$ZebraFont0$\" fontsize=\"3.000\" orientation=\"1\">%1</graphtext>")
                .arg(DataFieldXml("2", "CONCAT(", "100"))));
        TGraphText text(&doc);
        ASSERT_TRUE(text.LoadFromXml(FirstObject(xml), QStringLiteral("1.9")));
        EXPECT_TRUE(text.IsFormulaField());
        EXPECT_EQ(text.ParseNode().GetFormula(), QStringLiteral("CONCAT("));
    }
    // Without its element or its data field the object does not load; the factory
    // gives nothing.
    for (const QString& body : {QStringLiteral("<graphtext font=\"Arial\"/>"), QStringLiteral("<graphimage/>"),
                                QStringLiteral("<GraphText>%1</GraphText>").arg(DataFieldXml("0", "x", "100"))}) {
        // The three bodies lack the data field, lack the element, and spell the element with
        // capitals: XML names are case-sensitive, so the last counts as missing too.
        IXMLDocument xml = LoadLabelXmlText(ObjectXml(body));
        TGraphText text(&doc);
        EXPECT_FALSE(text.LoadFromXml(FirstObject(xml), QStringLiteral("1.9"))) << body.toStdString();
        EXPECT_EQ(CreateObjectFromXml(FirstObject(xml), &doc, QStringLiteral("1.9")), nullptr);
    }
}
