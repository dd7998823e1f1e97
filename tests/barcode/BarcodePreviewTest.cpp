// The barcode in the design view, drawn into a bitmap: sample picture, interpretation
// line, caption, frames and the picture cache.
#include <gtest/gtest.h>

#include "barcode/BarcodeBase.h"
#include "barcode/BarcodeSamples.h"
#include "barcode/GraphBarcode.h"
#include "common/TestLabelContext.h"
#include "core/TranslatedText.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <functional>

namespace {

// Pixels of a colour inside a rectangle (right and bottom excluded).
int Count(const TBitmap& bitmap, const TRect& area, const std::function<bool(TColor)>& match)
{
    int n = 0;
    for (int y = std::max(0, area.top); y < std::min(area.bottom, bitmap.Height()); ++y)
        for (int x = std::max(0, area.left); x < std::min(area.right, bitmap.Width()); ++x)
            n += match(bitmap.GetPixel(x, y)) ? 1 : 0;
    return n;
}

auto Is(TColor c) { return [c](TColor p) { return p == c; }; }
const auto kInk = [](TColor p) { return p != clWhite; };

// A Code 39 "ABC" of 30 x 10 mm at (2, 2) mm with the line below, drawn at zoom 1:
// its box is the pixel rectangle (20, 30, 320, 130).
struct TView {
    tvtest::TTestLabelContext doc;
    TGraphBarcode* b;
    TBitmap bitmap{400, 200, pf24bit};
    TRect dirty;
    const TRect box{20, 30, 320, 130};

    TView() : b(doc.Add(new TGraphBarcode(&doc)))
    {
        doc.SetLabelLeft(0);
        b->SetBarcodeType(4);
        b->TDataField::SetData(QStringLiteral("ABC"));
        b->SetXPos(2);
        b->SetYPos(2);
        b->SetWidth(30);
        b->SetHeight(10);
    }
    void Draw(std::uint8_t mode = 0)
    {
        bitmap = TBitmap(400, 200, pf24bit);
        dirty = TRect();
        b->Draw(&bitmap, dirty, 0, 0, 1.0, mode);
    }
    int Builds() const { return b->GetBarcodeInfo()->GetPreviewBuildCount(); }
};

// The width of the caption at full size: the wider of the two texts at 8 points.
int CaptionTextWidth(const QString& name)
{
    TBitmap scratch(10, 10, pf24bit);
    TCanvas* c = scratch.Canvas();
    c->Font.Name = QStringLiteral("Arial");
    c->Font.SetSize(8);
    return std::max(c->TextWidth(name),
                    c->TextWidth(QStringLiteral("(") + GetTranslatedText("IDT_MUSTER") + QStringLiteral(")")));
}

}  // namespace

TEST(BarcodePreview, PrintableAndNotPrintable)
{
    TView v;
    v.Draw();
    EXPECT_GT(Count(v.bitmap, v.box, Is(clBlack)), 500) << "black bars";
    EXPECT_GT(Count(v.bitmap, v.box, Is(clRed)), 40) << "the caption's red frame";
    EXPECT_EQ(Count(v.bitmap, v.box, Is(clGreen)), 0);
    EXPECT_EQ(v.Builds(), 1);
    v.Draw();
    EXPECT_EQ(v.Builds(), 1) << "a repaint only stretches the kept picture";

    v.b->SetPrintable(false);
    v.Draw();
    EXPECT_EQ(v.Builds(), 2) << "the printable flag is part of the picture's key";
    EXPECT_GT(Count(v.bitmap, v.box, Is(clGreen)), 500);
    EXPECT_EQ(Count(v.bitmap, v.box, Is(clBlack)), 0) << "bars, line and caption all green";
    EXPECT_EQ(Count(v.bitmap, v.box, Is(clRed)), 0);

    v.b->SetPrintable(true);
    v.Draw();
    EXPECT_EQ(v.Builds(), 3);
    EXPECT_GT(Count(v.bitmap, v.box, Is(clRed)), 40);
    v.b->SetOrientation(3);
    v.Draw();
    EXPECT_EQ(v.Builds(), 4) << "and so is the orientation";
    // A new symbology makes a new descriptor with a fresh picture.
    v.b->SetBarcodeType(12);
    v.Draw();
    EXPECT_EQ(v.Builds(), 1);
}

TEST(BarcodePreview, InterpretationLine)
{
    // The line stands in the bottom 25 pixels (a 23-pixel font and 2), the caption in
    // the middle of the picture above it; both draw red only for a broken input rule
    // or the caption frame.
    TView v;
    const TRect strip(v.box.left, v.box.bottom - 20, v.box.right, v.box.bottom);
    v.Draw();
    EXPECT_GT(Count(v.bitmap, strip, Is(clBlack)), 30) << "the encoded text";
    EXPECT_EQ(Count(v.bitmap, strip, Is(clRed)), 0);
    v.b->SetCheckMaxLen(true);
    v.b->SetMaxLen(2);
    v.Draw();
    EXPECT_GT(Count(v.bitmap, strip, Is(clRed)), 30) << "the data breaks its input rule";

    // Mode 1: no line, the picture over the whole box.
    v.b->SetInterpretationLine(1);
    v.Draw();
    EXPECT_EQ(Count(v.bitmap, strip, Is(clRed)), 0);
    EXPECT_GT(Count(v.bitmap, TRect(v.box.left, v.box.bottom - 2, v.box.right, v.box.bottom), Is(clBlack)), 20);
}

TEST(BarcodePreview, TurnedLineAlongItsEdge)
{
    // Orientation 2: the box is 10 mm wide and 30 mm high, (20, 30, 120, 330); the line
    // (red: a broken rule) reads downwards along the left edge when below, along the
    // right edge when above. The caption's red frame stays in the middle.
    for (std::uint8_t mode : {2, 3}) {
        TView v;
        v.bitmap = TBitmap(400, 400, pf24bit);
        v.b->SetOrientation(2);
        v.b->SetWidth(10);
        v.b->SetHeight(30);
        v.b->SetInterpretationLine(mode);
        v.b->SetCheckMaxLen(true);
        v.b->SetMaxLen(2);
        TRect dirty;
        v.b->Draw(&v.bitmap, dirty, 0, 0, 1.0, 0);
        const int left = Count(v.bitmap, TRect(20, 30, 40, 330), Is(clRed));
        const int right = Count(v.bitmap, TRect(100, 30, 120, 330), Is(clRed));
        if (mode == 2) {
            EXPECT_GT(left, 30);
            EXPECT_EQ(right, 0);
        } else {
            EXPECT_EQ(left, 0);
            EXPECT_GT(right, 30);
        }
    }
}

TEST(BarcodePreview, CaptionFitsTheBox)
{
    TView v;
    v.b->SetInterpretationLine(1);
    const int F = CaptionTextWidth(QStringLiteral("Code 39"));
    auto redExtent = [&v] {
        int left = 1000, right = -1;
        for (int y = 0; y < v.bitmap.Height(); ++y)
            for (int x = 0; x < v.bitmap.Width(); ++x)
                if (v.bitmap.GetPixel(x, y) == clRed) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return right < 0 ? 0 : right - left + 1;
    };
    v.Draw();
    EXPECT_EQ(redExtent(), F + 10) << "full size: the wider text and 10";
    v.b->SetWidth((F + 15) / 10.0);  // a little narrower than caption and margin
    v.Draw();
    EXPECT_GT(redExtent(), 0);
    EXPECT_LT(redExtent(), F + 10) << "a smaller font";
    v.b->SetWidth(2.0);  // 20 pixels
    v.Draw();
    EXPECT_EQ(redExtent(), 0) << "no caption";
}

TEST(BarcodePreview, Frames)
{
    TView v;
    v.b->SetMouseOver(true);
    auto column = [&v](int x, int top, int bottom) {
        return Count(v.bitmap, TRect(x, top, x + 1, bottom), Is(clBlue));
    };
    const int top = v.box.top - 4, bottom = v.box.bottom + 4;
    v.Draw(2);
    const int dotted = column(v.box.left - 4, top, bottom);
    EXPECT_GT(dotted, 10);
    EXPECT_LT(dotted, bottom - top) << "the mouse-over frame is dotted";
    v.Draw(0);
    EXPECT_EQ(column(v.box.left - 4, top, bottom), 0) << "mode 0: no mouse-over frame";

    // The quick-input object: a solid two-pixel frame, never the dotted one.
    v.doc.SetQuickInputObject(v.b);
    v.Draw(2);
    EXPECT_EQ(column(v.box.left - 4, top, bottom + 1), bottom + 1 - top);
    EXPECT_EQ(column(v.box.left - 5, top, bottom + 1), bottom + 1 - top);
    v.Draw(1);
    EXPECT_EQ(column(v.box.left - 4, top, bottom), 0);
}

TEST(BarcodePreview, EveryPaintedPixelIsInTheDirtyRectangle)
{
    struct Case {
        const char* what;
        std::function<void(TView&)> set;
    };
    const Case cases[] = {
        {"plain", [](TView&) {}},
        {"mouse over", [](TView& v) { v.b->SetMouseOver(true); }},
        {"quick input", [](TView& v) { v.doc.SetQuickInputObject(v.b); }},
        {"selected", [](TView& v) {
             v.b->SetInSelection(true);
             v.b->BeginTracking();
             v.b->SetTrackingXPos(5);
         }},
        {"turned, line above", [](TView& v) {
             v.b->SetOrientation(4);
             v.b->SetInterpretationLine(3);
             v.b->SetWidth(10);
             v.b->SetHeight(15);
         }},
        {"upside down, line below, not printable", [](TView& v) {
             v.b->SetOrientation(3);
             v.b->SetPrintable(false);
         }},
    };
    for (const Case& c : cases) {
        TView v;
        c.set(v);
        TBitmap& bitmap = v.bitmap;
        bitmap = TBitmap(400, 200, pf24bit);
        TCanvas* canvas = bitmap.Canvas();
        canvas->Brush.Color = clGray;
        canvas->FillRect(TRect(0, 0, 400, 200));
        const TBitmap before = bitmap;
        TRect dirty;
        v.b->Draw(&bitmap, dirty, 0, 0, 1.0, 2);
        int outside = 0, inside = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 400; ++x)
                if (bitmap.GetPixel(x, y) != before.GetPixel(x, y))
                    (PointInRect(TRect(dirty.left, dirty.top, dirty.right - 1, dirty.bottom - 1), TPoint{x, y})
                         ? inside
                         : outside)++;
        EXPECT_GT(inside, 0) << c.what;
        EXPECT_EQ(outside, 0) << c.what;
    }
}

TEST(BarcodePreview, TrackingFrameErasesItself)
{
    TView v;
    v.Draw();
    v.b->BeginTracking();
    v.b->SetTrackingXPos(4);
    v.b->SetTrackingWidth(-5);  // turned inside out while resizing
    const TBitmap before = v.bitmap;
    TRect dirty;
    v.b->DrawTrackingFrame(&v.bitmap, dirty, 0, 0, 1.0);
    EXPECT_GT(Count(v.bitmap, dirty, [](TColor) { return true; }), 0);
    int changed = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x)
            changed += v.bitmap.GetPixel(x, y) != before.GetPixel(x, y);
    EXPECT_GT(changed, 20);
    v.b->DrawTrackingFrame(&v.bitmap, dirty, 0, 0, 1.0);
    EXPECT_EQ(v.bitmap.Image(), before.Image()) << "drawn twice, it is gone";

    v.doc.SetRenderingForReport(true);
    v.b->DrawTrackingFrame(&v.bitmap, dirty, 0, 0, 1.0);
    EXPECT_EQ(v.bitmap.Image(), before.Image()) << "reports show no frames";
    TGraphBarcode orphan(nullptr);
    EXPECT_THROW(orphan.DrawTrackingFrame(&v.bitmap, dirty, 0, 0, 1.0), EInternalError);
}

TEST(BarcodePreview, SamplePictures)
{
    for (const int id : kBarcodeSampleIds) {
        TBitmap picture;
        ASSERT_TRUE(LoadBarcodeSamplePicture(id, picture)) << id;
        EXPECT_EQ(picture.PixelFormat(), pf1bit) << id;
        const int w = picture.Width(), h = picture.Height();
        const bool square = id == 508 || id == 528;
        if (square) {
            EXPECT_EQ(w, h) << id;
            continue;
        }
        EXPECT_EQ(h, kBarcodeSampleHeight) << id;
        EXPECT_GE(w, 3 * h) << id;
        // Bars: columns of ink, never a row of ink across the strip.
        const int middle = Count(picture, TRect(0, h / 2, w, h / 2 + 1), Is(clBlack));
        EXPECT_GT(middle, w / 5) << id;
        EXPECT_LT(middle, w - 4) << id;
    }
    TBitmap none;
    EXPECT_FALSE(LoadBarcodeSamplePicture(502, none));

    // The looks: retail guard bars longer than the digits, PostNet half bars, the Data
    // Matrix finder edges, the Aztec bullseye.
    for (const int id : {509, 510, 521, 522}) {
        TBitmap p;
        LoadBarcodeSamplePicture(id, p);
        const int bottom = Count(p, TRect(0, p.Height() - 1, p.Width(), p.Height()), Is(clBlack));
        const int middle = Count(p, TRect(0, p.Height() / 2, p.Width(), p.Height() / 2 + 1), Is(clBlack));
        EXPECT_GT(bottom, 0) << id;
        EXPECT_LT(bottom, middle / 2) << id;
    }
    TBitmap postnet;
    LoadBarcodeSamplePicture(518, postnet);
    EXPECT_LT(Count(postnet, TRect(0, 0, postnet.Width(), 1), Is(clBlack)),
              Count(postnet, TRect(0, postnet.Height() - 1, postnet.Width(), postnet.Height()), Is(clBlack)));
    TBitmap dm;
    LoadBarcodeSamplePicture(508, dm);
    const int n = dm.Width();
    EXPECT_EQ(Count(dm, TRect(0, 0, 1, n), Is(clBlack)), n) << "solid left edge";
    EXPECT_EQ(Count(dm, TRect(0, n - 1, n, n), Is(clBlack)), n) << "solid bottom edge";
    EXPECT_EQ(Count(dm, TRect(0, 0, n, 1), Is(clBlack)), (n + 1) / 2) << "alternating top edge";
    TBitmap aztec;
    LoadBarcodeSamplePicture(528, aztec);
    const int c = aztec.Width() / 2;
    EXPECT_EQ(aztec.GetPixel(c, c), clBlack);
    EXPECT_EQ(Count(aztec, TRect(c - 1, c - 1, c + 2, c + 2), Is(clBlack)), 1) << "a white ring around the centre";
    EXPECT_EQ(Count(aztec, TRect(c - 2, c - 2, c + 3, c + 3), Is(clBlack)), 1 + 16) << "a black ring";
}
