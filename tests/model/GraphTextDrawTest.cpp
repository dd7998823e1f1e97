/*
 * Draws text objects into bitmaps and judges them by counting pixels of exact colours and
 * comparing their bounds with the box the text should occupy. The fixture's Text builds an object
 * at x 10, y 5, its Draw paints it unscrolled at a given zoom and mode, and InnerBox works out the
 * expected box from position and size; FindInk and Inside bring the two together. Text frames are
 * off unless a test turns them on, so that frame colours do not mix with the text. Flags on the
 * shared label, such as rendering for the report, stay in force until the test resets them.
 */
#include <gtest/gtest.h>

#include "common/TestLabelContext.h"
#include "core/CodePages.h"
#include "core/Units.h"
#include "model/GraphLabel.h"
#include "model/GraphText.h"
#include "model/TextMeasure.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "ShapesTestUtil.h"

#include <functional>
#include <memory>

using namespace shapes;

namespace {

const QString kFont = QStringLiteral("DejaVu Sans");
constexpr TColor kFuchsia = RGB(255, 0, 255);

// Pixels of one colour and their bounding rectangle.
struct TInk {
    int count = 0;
    // Right and bottom are exclusive: a single pixel at (7, 3) gives (7, 3, 8, 4). With count 0
    // the rectangle means nothing.
    TRect bounds;
};

// Only exact matches count, so a pixel blended at the edge of a letter belongs to no colour and
// the bounds can fall slightly short of the outline.
TInk FindInk(const TBitmap& bitmap, TColor color)
{
    TInk ink;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            if (bitmap.GetPixel(x, y) != color)
                continue;
            // The first match seeds the rectangle; widening an all-zero one instead would leave
            // left and top stuck at 0.
            if (ink.count++ == 0)
                ink.bounds = TRect(x, y, x + 1, y + 1);
            ink.bounds.left = std::min(ink.bounds.left, x);
            ink.bounds.top = std::min(ink.bounds.top, y);
            ink.bounds.right = std::max(ink.bounds.right, x + 1);
            ink.bounds.bottom = std::max(ink.bounds.bottom, y + 1);
        }
    return ink;
}

bool SameImage(const TBitmap& a, const TBitmap& b)
{
    return a.Image().convertToFormat(QImage::Format_RGB32) == b.Image().convertToFormat(QImage::Format_RGB32);
}

// Shared edges count as inside. Slack widens outer on all four sides: with slack 1, an outer left
// of 120 admits an inner left of 119.
bool Inside(const TRect& inner, const TRect& outer, int slack = 0)
{
    return inner.left >= outer.left - slack && inner.top >= outer.top - slack && inner.right <= outer.right + slack &&
           inner.bottom <= outer.bottom + slack;
}

class GraphTextDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareLabel(doc);
        doc.GetGraphLabel()->SetShowTextBorder(false);
    }
    // The quick-input object is a local of the test and already destroyed when TearDown runs, so
    // the label has to drop the pointer here. This also happens when a failed assertion ends the
    // test early.
    void TearDown() override { doc.SetQuickInputObject(nullptr); }

    std::unique_ptr<TGraphText> Text(const QString& content, const QString& font = kFont, double size = 5.0)
    {
        // Font and sizes go in before the content, and the box is already fitted on return:
        // TheFontHeightIsTheInkOfTheFontsExtremes measures it without calling FitToData.
        auto text = std::make_unique<TGraphText>(&doc);
        text->StoreFontName(font);
        text->StoreFontSize(size);
        text->StoreFontSizeX(size);
        text->SetXPos(10);
        text->SetYPos(5);
        text->SetData(content);
        return text;
    }

    // The design view: the label's left margin (2 mm) and the band of 10 pixels above.
    static TRect InnerBox(const TGraphText& text, double zoom)
    {
        // The band is added after scaling and stays 10 pixels at any zoom: the corner of a text
        // from Text lies at (120, 60) at zoom 1 and at (240, 110) at zoom 2. Right and bottom are
        // converted from the summed millimetres, so the width is never rounded on its own.
        return TRect(MmToDesignPixels(text.GetXPos() + 2.0, zoom, 0), MmToDesignPixels(text.GetYPos(), zoom, 0) + 10,
                     MmToDesignPixels(text.GetXPos() + text.GetWidth() + 2.0, zoom, 0),
                     MmToDesignPixels(text.GetYPos() + text.GetHeight(), zoom, 0) + 10);
    }

    TBitmap Draw(TGraphText& text, double zoom, std::uint8_t mode = 0, TRect* dirty = nullptr)
    {
        TBitmap bitmap(900, 500);
        TRect d;
        text.Draw(&bitmap, d, 0, 0, zoom, mode);
        if (dirty)
            *dirty = d;
        return bitmap;
    }

    tvtest::TTestLabelContext doc;
};

}  // namespace

TEST_F(GraphTextDrawTest, TheFontHeightIsTheInkOfTheFontsExtremes)
{
    // A line of the characters that reach highest and lowest spans the whole font
    // height, at every zoom, and stays in its box.
    double top = 0, body = 0, bottom = 0, e = 0;
    std::uint8_t low = 0, high = 0;
    TGraphText::GetTextSizeInfo(kFont, top, body, bottom, e, low, high);
    const QString extremes = QString(CodePageToChar(TCodePage::Cp1252, high)) + QStringLiteral("x") +
                             QString(CodePageToChar(TCodePage::Cp1252, low));
    int width1 = 0;
    for (const double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        auto text = Text(extremes);
        const TRect box = InnerBox(*text, zoom);
        const TBitmap bitmap = Draw(*text, zoom);
        const TInk ink = FindInk(bitmap, clBlack);
        ASSERT_GT(ink.count, 0);
        // The font size is 5 mm, so the ink should be about 50 pixels high at zoom 1 and 100 at
        // zoom 2.
        const int v = MmToDesignPixels(5.0, zoom, 0);
        EXPECT_NEAR(ink.bounds.Height(), v, 2);
        EXPECT_TRUE(Inside(ink.bounds, box, 1));
        // Along the text the ink fills the box fitted to it.
        EXPECT_NEAR(ink.bounds.Width(), box.Width(), 0.1 * box.Width() + 2);
        // The first pass stores its width for the second, so 1.0 must stay first in the list of
        // zooms.
        if (zoom == 1.0)
            width1 = ink.bounds.Width();
        else
            EXPECT_NEAR(ink.bounds.Width(), 2 * width1, 4);
    }
}

TEST_F(GraphTextDrawTest, DirectionsTurnTheLine)
{
    auto upright = Text(QStringLiteral("Wide text"));
    const TInk a = FindInk(Draw(*upright, 1.0), clBlack);
    ASSERT_GT(a.count, 0);
    EXPECT_GT(a.bounds.Width(), 3 * a.bounds.Height());
    for (int orientation : {2, 3, 4}) {
        auto text = Text(QStringLiteral("Wide text"));
        text->SetOrientation(std::uint8_t(orientation));
        // Turning swaps the sides the text needs, so the box is fitted again before it is
        // measured.
        text->FitToData();
        const TInk b = FindInk(Draw(*text, 1.0), clBlack);
        SCOPED_TRACE(orientation);
        EXPECT_TRUE(Inside(b.bounds, InnerBox(*text, 1.0), 1));
        // Directions 2 and 4 run vertically, so the length of the line is read from the height of
        // the ink; 3 is upside down and keeps the sides.
        const bool vertical = orientation != 3;
        EXPECT_NEAR(vertical ? b.bounds.Height() : b.bounds.Width(), a.bounds.Width(), 2);
        EXPECT_NEAR(vertical ? b.bounds.Width() : b.bounds.Height(), a.bounds.Height(), 2);
        EXPECT_NEAR(b.count, a.count, a.count / 10);
    }
}

TEST_F(GraphTextDrawTest, LinesOutsideTheViewAreLeftOutWithoutChangingTheOthers)
{
    // A view scrolled into the middle of a text of many lines shows exactly what the
    // whole drawing shows there, in all four directions and at any line spacing.
    QString content;
    for (int i = 0; i < 40; ++i)
        content += QStringLiteral("Line %1 Wg\n").arg(i);
    for (int orientation = 1; orientation <= 4; ++orientation) {
        for (int spacing : {100, 160, 70}) {
            SCOPED_TRACE(orientation * 1000 + spacing);
            auto text = Text(content, kFont, 2.0);
            text->SetLineSpacing(spacing);
            text->SetOrientation(std::uint8_t(orientation));
            text->FitToData();
            TBitmap whole(1400, 1400);
            TRect dirty;
            text->Draw(&whole, dirty, 0, 0, 1.0, 0);
            // The lines run across the middle of the view.
            const bool across = orientation == 2 || orientation == 4;
            // With the text's corner at (120, 60), the view starts 20 pixels inside the left edge,
            // or 10 below the top edge for vertical text. The 430 pixels run in the direction in
            // which the lines follow each other, so many lines fall outside the view.
            const int sx = across ? 430 : 140, sy = across ? 70 : 430;
            TBitmap view(160, 120);
            text->Draw(&view, dirty, sx, sy, 1.0, 0);
            int ink = 0;
            for (int y = 0; y < view.Height(); ++y)
                for (int x = 0; x < view.Width(); ++x) {
                    // ASSERT ends the test at the first differing pixel; with EXPECT one shifted
                    // picture could report up to 160 x 120 = 19200 failures.
                    ASSERT_EQ(view.GetPixel(x, y), whole.GetPixel(x + sx, y + sy)) << x << "," << y;
                    ink += view.GetPixel(x, y) == clBlack;
                }
            // Two blank areas would match as well, so the view must have shown some text.
            EXPECT_GT(ink, 0);
        }
    }
}

TEST_F(GraphTextDrawTest, PrinterFontPreviewFillsItsBox)
{
    // Font A at magnification 2 (300 dpi): the screen font stands in, stretched over
    // the printed length.
    auto text = Text(QStringLiteral("HELLO"), QStringLiteral("$ZebraFontA$"));
    text->SetFontSize(1.5);
    for (const double zoom : {2.0, 4.0}) {
        const TRect box = InnerBox(*text, zoom);
        const TInk ink = FindInk(Draw(*text, zoom), clBlack);
        ASSERT_GT(ink.count, 0) << zoom;
        EXPECT_TRUE(Inside(ink.bounds, box, 1)) << zoom;
        // A box 300 pixels wide asks for more than 240 pixels of ink.
        EXPECT_GT(ink.bounds.Width(), box.Width() * 8 / 10) << zoom;
    }
}

// Not being printed takes precedence over the database colour: an unprinted database text is
// green, not fuchsia.
TEST_F(GraphTextDrawTest, TextColoursTellTheContent)
{
    struct Case {
        TDataFieldTyp type;
        bool printable;
        bool invalid;
        TColor color;
    } cases[] = {
        {dftFesterWert, true, false, clBlack},
        {dftFesterWert, true, true, clRed},
        {dftFesterWert, false, false, clGreen},
        {dftDatenbank, false, false, clGreen},
        {dftDatenbank, true, false, kFuchsia},
    };
    for (const Case& c : cases) {
        auto text = Text(QStringLiteral("Data"));
        text->SetDataFieldTyp(c.type);
        text->SetField(QStringLiteral("Col"));
        text->FitToData();
        text->SetPrintable(c.printable);
        text->SetCheckMinLen(c.invalid);
        // The minimum length is set in every row but counts only with the check on: "Data" has 4
        // characters, fewer than 10, which makes the text invalid and red.
        text->SetMinLen(10);
        const TBitmap bitmap = Draw(*text, 2.0);
        int others = 0;
        for (TColor color : {clBlack, clRed, clGreen, kFuchsia})
            if (color != c.color)
                others += FindInk(bitmap, color).count;
        EXPECT_GT(FindInk(bitmap, c.color).count, 20) << int(c.type) << " " << c.printable << " " << c.invalid;
        EXPECT_EQ(others, 0) << int(c.type) << " " << c.printable << " " << c.invalid;
    }
}

TEST_F(GraphTextDrawTest, CounterShowsItsCountingPositionsInBlue)
{
    auto text = Text(QString());
    text->SetDataFieldTyp(dftSerienummer);
    // AB is the fixed part of the mask and each # a counting position, so the black ink has to end
    // where the blue begins, give or take a pixel.
    text->SetMask(QStringLiteral("AB###"));
    text->SetData(QStringLiteral("12"));
    const TBitmap bitmap = Draw(*text, 2.0);
    const TInk fixed = FindInk(bitmap, clBlack);
    const TInk counting = FindInk(bitmap, clBlue);
    ASSERT_GT(fixed.count, 20);
    ASSERT_GT(counting.count, 20);
    EXPECT_LE(fixed.bounds.right, counting.bounds.left + 1);
    EXPECT_TRUE(Inside(counting.bounds, InnerBox(*text, 2.0), 1));
}

// A printer-font text with characters its font cannot print is framed in red in the
// design view, text frames shown or not; the report's picture shows no frame but the
// text as the printer prints it.
TEST_F(GraphTextDrawTest, APrinterFontTextItCannotPrintIsMarked)
{
    struct Case {
        const char* why;
        QString content;
        QString font;
        bool marked;
        bool printable;
    };
    const Case cases[] = {
        {"Cyrillic in font A", QStringLiteral("Привет"), QStringLiteral("$ZebraFontA$"), true, true},
        {"Cyrillic in font A, not printed: never sent, nothing to warn of", QStringLiteral("Привет"),
         QStringLiteral("$ZebraFontA$"), false, false},
        {"Cyrillic in a Cyrillic font", QStringLiteral("Привет"), QStringLiteral("$ZebraFont_CYRI_UN"), false, true},
        {"German in font A", QStringLiteral("Größe"), QStringLiteral("$ZebraFontA$"), false, true},
        {"a screen font prints every character", QStringLiteral("Привет"), kFont, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto text = Text(c.content, c.font);
        text->SetPrintable(c.printable);
        const TRect inner = InnerBox(*text, 1.0);
        const TBitmap bitmap = Draw(*text, 1.0);
        if (!c.marked) {
            EXPECT_EQ(FindInk(bitmap, clRed).count, 0);
            continue;
        }
        EXPECT_EQ(bitmap.GetPixel(inner.left - 2, inner.top - 2), clRed);
        EXPECT_EQ(bitmap.GetPixel(inner.right + 2, inner.bottom + 2), clRed);
        // The lower right frame pixel lies at inner.right + 2, and exclusive bounds put the edge
        // of the ink at inner.right + 3; hence the slack of 3.
        EXPECT_TRUE(Inside(FindInk(bitmap, clRed).bounds, inner, 3));

        // Both pictures are drawn while the flag is set. The comparison text has six question
        // marks for the six Cyrillic letters and the same font, so the images must match pixel for
        // pixel. The flag goes off again before the next case draws its design view.
        doc.SetRenderingForReport(true);
        const TBitmap report = Draw(*text, 1.0);
        auto printed = Text(QStringLiteral("??????"), c.font);
        const TBitmap asPrinted = Draw(*printed, 1.0);
        doc.SetRenderingForReport(false);
        EXPECT_EQ(FindInk(report, clRed).count, 0);
        EXPECT_TRUE(SameImage(report, asPrinted)) << "the report shows the question marks the printer prints";
    }
}

TEST_F(GraphTextDrawTest, FramesAndAlignmentMarks)
{
    auto text = Text(QStringLiteral("Mark"));
    // Without text frames nothing but the text is drawn.
    EXPECT_EQ(FindInk(Draw(*text, 1.0), clSilver).count, 0);

    doc.GetGraphLabel()->SetShowTextBorder(true);
    const TRect inner = InnerBox(*text, 1.0);
    const TRect outer(inner.left - 2, inner.top - 2, inner.right + 2, inner.bottom + 2);
    // R and B are exclusive, so the last frame pixel is (R - 1, B - 1). Mirrored within the frame,
    // column L + 5 becomes R - 6 and row T + 4 becomes B - 5, where the other apexes lie.
    const int L = outer.left, T = outer.top, R = outer.right, B = outer.bottom;
    struct Case {
        std::uint8_t align;
        TPoint down;
        TPoint up;
    } cases[] = {
        {kTextAlignLeft, {L + 5, T + 4}, {L + 5, B - 5}},
        {kTextAlignRight, {R - 6, T + 4}, {R - 6, B - 5}},
        {kTextAlignCenter, {L + (R - L) / 2, T + 4}, {L + (R - L) / 2, B - 5}},
    };
    for (const Case& c : cases) {
        text->SetAlign(c.align);
        TRect dirty;
        const TBitmap bitmap = Draw(*text, 1.0, 0, &dirty);
        EXPECT_EQ(bitmap.GetPixel(L, T), clSilver);
        EXPECT_EQ(bitmap.GetPixel(R - 1, B - 1), clSilver);
        // Apexes of the two triangles, and the base rows 4 lines away.
        EXPECT_EQ(bitmap.GetPixel(c.down.x, c.down.y), clSilver) << int(c.align);
        EXPECT_EQ(bitmap.GetPixel(c.up.x, c.up.y), clSilver) << int(c.align);
        // From an apex, 4 rows and 4 columns lead to a point on the base: T + 4 - 4 is the top
        // line of the frame, B - 5 + 4 its bottom line B - 1.
        EXPECT_EQ(bitmap.GetPixel(c.down.x - 4, c.down.y - 4), clSilver) << int(c.align);
        EXPECT_EQ(bitmap.GetPixel(c.up.x + 4, c.up.y + 4), clSilver) << int(c.align);
        EXPECT_TRUE(Inside(outer, dirty));
    }

    // Edited in the label window: blue frame and marks even without text frames; an
    // empty text is marked centred.
    doc.GetGraphLabel()->SetShowTextBorder(false);
    text->SetAlign(kTextAlignLeft);
    text->SetEditing(true);
    TBitmap edited = Draw(*text, 1.0);
    EXPECT_EQ(edited.GetPixel(L, T), clBlue);
    EXPECT_EQ(edited.GetPixel(L + 5, T + 4), clBlue);
    auto empty = Text(QString());
    empty->SetWidth(20);
    empty->SetEditing(true);
    const TRect e = InnerBox(*empty, 1.0);
    const TBitmap centred = Draw(*empty, 1.0);
    // This is the same middle as L + (R - L) / 2: a box 200 pixels wide gives (200 + 4) / 2 = 102
    // from the left of the frame.
    EXPECT_EQ(centred.GetPixel(e.left - 2 + (e.Width() + 4) / 2, e.top - 2 + 4), clBlue);

    // Vertical text: the marks point left and right.
    doc.GetGraphLabel()->SetShowTextBorder(true);
    text->SetEditing(false);
    text->SetOrientation(2);
    const TRect v = InnerBox(*text, 1.0);
    const TBitmap turned = Draw(*text, 1.0);
    // The alignment is still left from above, which in this direction puts both marks near the top
    // end of the text.
    EXPECT_EQ(turned.GetPixel(v.right + 2 - 5, v.top - 2 + 5), clSilver);
    EXPECT_EQ(turned.GetPixel(v.left - 2 + 5, v.top - 2 + 5), clSilver);
}

TEST_F(GraphTextDrawTest, MouseOverTrackingAndQuickInputFrames)
{
    auto text = Text(QStringLiteral("Frame"));
    const TRect inner = InnerBox(*text, 1.0);
    // Mode 1 draws only the mouse-over frame, and only while the mouse is over it.
    TBitmap none = Draw(*text, 1.0, 1);
    EXPECT_EQ(FindInk(none, clBlack).count, 0);
    EXPECT_EQ(FindInk(none, clBlue).count, 0);
    text->SetMouseOver(true);
    TRect dirty;
    TBitmap over = Draw(*text, 1.0, 1, &dirty);
    EXPECT_EQ(FindInk(over, clBlack).count, 0);
    EXPECT_EQ(over.GetPixel(inner.left - 4, inner.top - 4), clBlue);
    EXPECT_EQ(over.GetPixel(inner.left - 1, inner.top - 4), clWhite);  // dotted: 3 on, 3 off
    EXPECT_EQ(dirty, TRect(inner.left - 4, inner.top - 4, inner.right + 4, inner.bottom + 4));
    text->SetMouseOver(false);

    // Selected: the tracking frame, which a second drawing erases.
    text->SetInSelection(true);
    text->BeginTracking();
    TBitmap selected = Draw(*text, 1.0);
    EXPECT_EQ(selected.GetPixel(inner.left - 2, inner.top - 2), clBlue);
    // Draw has put the frame down once; the first DrawTrackingFrame takes it away and the second
    // brings it back, so the bitmap must equal this copy again.
    TBitmap plain = selected;
    TRect d2;
    text->DrawTrackingFrame(&selected, d2, 0, 0, 1.0);
    EXPECT_NE(selected.GetPixel(inner.left - 2, inner.top - 2), clBlue);
    text->DrawTrackingFrame(&selected, d2, 0, 0, 1.0);
    EXPECT_EQ(CountDifferences(selected, plain), 0);
    // Not while the text is edited, and never in a rendering for the report.
    text->SetEditing(true);
    TBitmap editing = Draw(*text, 1.0);
    for (int x = inner.left - 2; x < inner.right + 2; ++x)  // the solid frame of the entry box alone
        EXPECT_EQ(editing.GetPixel(x, inner.top - 2), clBlue) << x;
    text->SetEditing(false);
    doc.SetRenderingForReport(true);
    // The text is still selected here, so a tracking frame would show up as blue.
    EXPECT_EQ(FindInk(Draw(*text, 1.0), clBlue).count, 0);
    doc.SetRenderingForReport(false);
    text->SetInSelection(false);

    // The quick-input object: a wide blue frame; its editing flag draws no blue frame
    // of the data entry box.
    doc.SetQuickInputObject(text.get());
    text->SetEditing(true);
    text->SetMouseOver(true);
    TRect dq;
    TBitmap quick = Draw(*text, 1.0, 2, &dq);
    EXPECT_EQ(quick.GetPixel(inner.left - 4, inner.top + 1), clBlue);
    EXPECT_EQ(quick.GetPixel(inner.left - 5, inner.top + 1), clBlue);
    // Text frames are off, yet the quick-input text has a silver frame, and the editing flag does
    // not turn it blue.
    EXPECT_EQ(quick.GetPixel(inner.left - 2, inner.top - 2), clSilver);
    EXPECT_TRUE(Inside(TRect(inner.left - 5, inner.top - 5, inner.right + 6, inner.bottom + 6), dq));
}

// Pictures of texts are kept between paints: a change of the text, its font, size or
// direction, or of the zoom, must show as a text drawn for the first time shows it.
TEST_F(GraphTextDrawTest, AChangedTextShowsAsOneDrawnAfresh)
{
    struct TChange {
        const char* what;
        // Applied to the kept and the fresh object alike, so a change may depend on nothing but
        // the text it is given. The zoom rows leave the text alone and differ only in how it is
        // drawn.
        std::function<void(TGraphText&)> change;
        double zoom;
    };
    const TChange changes[] = {
        {"text", [](TGraphText& t) { t.SetData(QStringLiteral("Other 42")); }, 1.0},
        {"font", [](TGraphText& t) { t.SetFontName(QStringLiteral("DejaVu Serif")); }, 1.0},
        {"style", [](TGraphText& t) { t.SetFontStyle(2); }, 1.0},
        {"size", [](TGraphText& t) { t.SetFontSize(7.5); }, 1.0},
        {"direction", [](TGraphText& t) { t.SetOrientation(2); }, 1.0},
        {"upside down", [](TGraphText& t) { t.SetOrientation(3); }, 1.0},
        {"zoom", [](TGraphText&) {}, 2.0},
        {"zoom out", [](TGraphText&) {}, 0.5},
    };
    for (const TChange& c : changes) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TGraphText> kept = Text(QStringLiteral("Art 17\nline two"));
        // Drawing before the change is what gives the object a picture to keep; otherwise nothing
        // outdated could show up afterwards.
        Draw(*kept, 1.0);
        Draw(*kept, 1.0);
        c.change(*kept);
        const TBitmap shown = Draw(*kept, c.zoom);

        // The same object made anew, drawn once.
        std::unique_ptr<TGraphText> fresh = Text(QStringLiteral("Art 17\nline two"));
        c.change(*fresh);
        EXPECT_TRUE(SameImage(shown, Draw(*fresh, c.zoom)));
        // The change shows at all.
        std::unique_ptr<TGraphText> first = Text(QStringLiteral("Art 17\nline two"));
        // The reference is unchanged and drawn at zoom 1.0; without it, a change with no effect
        // would pass the comparison above.
        EXPECT_FALSE(SameImage(shown, Draw(*first, 1.0)));
    }
}
