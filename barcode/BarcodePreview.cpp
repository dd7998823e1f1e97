// The design-view preview of a barcode: the symbology's sample picture stretched into
// the box, the interpretation line with the encoded data where the symbol prints one,
// and a small caption naming the symbology as a sample. Black for printable objects,
// green for the others, a red line for data that breaks the input rules.

#include "barcode/BarcodeBase.h"

#include "barcode/BarcodeSamples.h"
#include "barcode/GraphBarcode.h"
#include "core/TranslatedText.h"
#include "core/Units.h"
#include "model/DrawHelpers.h"
#include "model/LabelContext.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <algorithm>

namespace {

constexpr int kCaptionPoints = 8;
// Width the caption needs beyond its text.
constexpr int kCaptionMargin = 20;

// The cell of a text written at (x, y) with a font turned by escapement: unturned it
// lies right of and below the point; the escapement turns it counter-clockwise.
TRect TextCell(int x, int y, const TSize& size, int escapement)
{
    switch (escapement) {
    case 900: return TRect(x, y - size.cx, x + size.cy, y);
    case 1800: return TRect(x - size.cx, y - size.cy, x, y);
    case 2700: return TRect(x - size.cy, y, x, y + size.cx);
    default: return TRect(x, y, x + size.cx, y + size.cy);
    }
}

// The text direction of an orientation: 1 reads left to right, 2 downwards, 3 upside
// down, 4 upwards.
int Escapement(std::uint8_t orientation)
{
    switch (orientation) {
    case 2: return 2700;
    case 3: return 1800;
    case 4: return 900;
    default: return 0;
    }
}

void TextOut(TCanvas* canvas, TRect& dirty, int x, int y, const QString& text)
{
    const TSize size = canvas->TextExtent(text);
    canvas->TextOut(x, y, text);
    UniteRect(dirty, TextCell(x, y, size, canvas->Font.Orientation));
}

}  // namespace

void TBarcodeBase::DrawPreview(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom)
{
    TV_ASSERT(m_pParent, "m_pParent");
    const TGraphBarcode& owner = *m_pParent;
    TCanvas* canvas = bitmap->Canvas();
    ResetCanvas(canvas);
    const TRect R = owner.GetPixelBox(scrollX, scrollY, zoom);
    TRect D = R;
    const bool printable = owner.GetPrintable();
    const std::uint8_t orientation = owner.GetOrientation();
    const int pictureId = GetPreviewBitmapId();

    if (pictureId == 0) {
        // No sample picture: the box as an inverting outline.
        canvas->Pen.Mode = pmNotXor;
        canvas->Pen.Width = std::max(R.Width(), R.Height()) < 2 ? 0 : 1;
        canvas->Brush.Style = bsClear;
        canvas->Rectangle(R);
        UniteRect(dirty, R);
    } else {
        // Interpretation line: placed along the edge of its side, the picture kept clear of it.
        canvas->Font = TFont();
        canvas->Font.Name = QStringLiteral("Arial");
        // At least a pixel: a font height of 0 would be the default size.
        canvas->Font.Height = std::max(1, MmToDesignPixels(CalcTextHeight(owner.GetModuleWidth()), zoom, 0) - 2);
        const TFont lineFont = canvas->Font;
        const std::uint8_t mode = owner.GetInterpretationLine();
        const bool showLine = mode == 2 || mode == 3;
        const bool above = mode == 3;
        const QString text = owner.GetText();
        int lx = 0, ly = 0;
        if (showLine) {
            const TSize extent = canvas->TextExtent(text);
            const int lh = extent.cy + 2;
            switch (orientation) {
            // Below the bars is the picture's bottom edge as the turned symbol stands.
            case 2:
                ly = R.top + (R.Height() - extent.cx) / 2;
                lx = above ? R.right : R.left + lh;
                if (above)
                    D.right -= lh;
                else
                    D.left += lh;
                break;
            case 3:
                lx = R.right - (R.Width() - extent.cx) / 2;
                ly = above ? R.bottom : R.top + lh;
                if (above)
                    D.bottom -= lh;
                else
                    D.top += lh;
                break;
            case 4:
                ly = R.bottom - (R.Height() - extent.cx) / 2;
                lx = above ? R.left : R.right - lh;
                if (above)
                    D.left += lh;
                else
                    D.right -= lh;
                break;
            default:
                lx = R.left + (R.Width() - extent.cx) / 2;
                ly = above ? R.top : R.bottom - lh;
                if (above)
                    D.top += lh;
                else
                    D.bottom -= lh;
                break;
            }
        }

        // The picture is made again only when what it shows changes.
        if (pictureId != m_iPreviewResourceId || orientation != m_PreviewOrientation ||
            std::uint8_t(printable) != m_PreviewPrintable)
            BuildPreview(pictureId, orientation, printable);
        if (m_pPreviewBitmap) {
            canvas->CopyMode = SRCCOPY;
            canvas->StretchDraw(D, m_pPreviewBitmap);
            UniteRect(dirty, D);
        }

        if (showLine) {
            canvas->Font = lineFont;
            canvas->Font.Orientation = Escapement(orientation);
            canvas->Font.Color = !owner.IsValid() ? clRed : printable ? clBlack : clGreen;
            canvas->Brush.Style = bsSolid;
            canvas->Brush.Color = clWhite;
            TextOut(canvas, dirty, lx, ly, GetEncodedText(text));
            canvas->Font.Color = clBlack;
        }
    }

    DrawCaption(canvas, dirty, R, D, printable);

    if (owner.IsInSelection() && !owner.IsQuickInputObject())
        m_pParent->DrawTrackingFrame(bitmap, dirty, scrollX, scrollY, zoom);
}

void TBarcodeBase::BuildPreview(int pictureId, std::uint8_t orientation, bool printable)
{
    FreePreview();
    TBitmap picture;
    if (!LoadBarcodeSamplePicture(pictureId, picture))
        return;
    auto* copy = new TBitmap(picture.Width(), picture.Height(), pf24bit);
    TCanvas* canvas = copy->Canvas();
    const TRect all(0, 0, picture.Width(), picture.Height());
    if (printable) {
        canvas->CopyMode = SRCCOPY;
        canvas->Draw(0, 0, &picture);
    } else {
        canvas->Brush.Style = bsSolid;
        canvas->Brush.Color = clGreen;
        canvas->BrushCopy(all, &picture, all, clBlack);
    }
    m_pPreviewBitmap = copy;
    m_iPreviewResourceId = pictureId;
    m_PreviewOrientation = orientation;
    m_PreviewPrintable = printable;
    switch (orientation) {
    case 2: RotateBitmap90(copy); break;
    case 3: RotateBitmap180(copy); break;
    case 4: RotateBitmap270(copy); break;
    default: break;
    }
    ++m_iPreviewBuilds;
}

void TBarcodeBase::DrawCaption(TCanvas* canvas, TRect& dirty, const TRect& R, const TRect& D, bool printable)
{
    const QString name = GetName();
    const QString sample = QStringLiteral("(") + GetTranslatedText("IDT_MUSTER") + QStringLiteral(")");
    canvas->Font = TFont();
    canvas->Font.Name = QStringLiteral("Arial");
    canvas->Font.SetSize(kCaptionPoints);
    const int F = std::max(canvas->TextWidth(name), canvas->TextWidth(sample));
    const int W = R.Width();
    if (W < F + kCaptionMargin) {
        if (W <= kCaptionMargin)
            return;
        // Shrunk to fit; a size below one point would be drawn at the default size.
        const int points = int(kCaptionPoints * double(W - kCaptionMargin) / F);
        if (points < 1)
            return;
        canvas->Font.SetSize(points);
    }
    const TSize s1 = canvas->TextExtent(name);
    const TSize s2 = canvas->TextExtent(sample);
    const int bw = std::max(s1.cx, s2.cx) + 10;
    const int bh = s1.cy + s2.cy + 10;
    const int cx = (D.left + D.right) / 2;
    const int cy = (D.top + D.bottom) / 2;
    const std::uint8_t orientation = m_PreviewOrientation;
    const bool upright = orientation != 2 && orientation != 4;
    const int boxW = upright ? bw : bh;
    const int boxH = upright ? bh : bw;
    const TRect box(cx - boxW / 2, cy - boxH / 2, cx - boxW / 2 + boxW, cy - boxH / 2 + boxH);
    int x1 = cx - s1.cx / 2, y1 = cy - s1.cy - 1, x2 = cx - s2.cx / 2, y2 = cy + 1;
    switch (orientation) {
    case 2:
        x1 = cx + s1.cy + 1, y1 = cy - s1.cx / 2, x2 = cx - 1, y2 = cy - s2.cx / 2;
        break;
    case 3:
        x1 = cx + s1.cx / 2, y1 = cy + s1.cy + 1, x2 = cx + s2.cx / 2, y2 = cy - 1;
        break;
    case 4:
        x1 = cx - s1.cy - 1, y1 = cy + s1.cx / 2, x2 = cx + 1, y2 = cy + s2.cx / 2;
        break;
    default: break;
    }
    const TColor ink = printable ? clBlack : clGreen;
    canvas->Pen.Color = printable ? clRed : clGreen;
    canvas->Pen.Mode = pmCopy;
    canvas->Pen.Style = psSolid;
    canvas->Pen.Width = 1;
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = clWhite;
    canvas->Rectangle(box);
    UniteRect(dirty, box);
    canvas->Font.Orientation = Escapement(orientation);
    canvas->Font.Color = ink;
    TextOut(canvas, dirty, x1, y1, name);
    TextOut(canvas, dirty, x2, y2, sample);
    canvas->Font.Color = clBlack;
    canvas->Pen.Color = clBlack;
}
