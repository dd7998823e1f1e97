/*
 * Shows, hit-tests and prints one solid box, with the printable flag as its switch: while it is
 * off, hit-testing, drawing and printing return before they do anything. Draw turns the stored
 * millimetres into design pixels; WriteZpl turns the same values into printer dots and flips them
 * for the job's orientation and mirroring. The properties dialog works on the whole label, so the
 * label is told when it closes. The mouse handlers only ask for a repaint, and Draw then decides
 * whether the mouse-over frame is due.
 */
#include "model/GraphSync.h"

#include "core/Units.h"
#include "labelfile/ObjectXml.h"
#include "model/DrawHelpers.h"
#include "model/LabelContext.h"
#include "model/ObjectDialogs.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/MessageBox.h"
#include "printing/PrintJob.h"
#include "printing/ZwPrinter.h"

TGraphSync::TGraphSync(TLabelContext* owner) : TGraphAtom(owner)
{
    SetXPos(0.0);
    SetYPos(0.0);
    SetWidth(4.0);
    SetHeight(4.0);
    SetPrintable(false);  // the mark is off
    SetAddLeftMargin(false);
}

bool TGraphSync::IsInRect(int left, int top, int right, int bottom, double zoom) const
{
    if (!GetPrintable())
        return false;
    return TGraphAtom::IsInRect(left, top, right, bottom, zoom);
}

bool TGraphSync::HitTest(int x, int y, TPoint& offset, double zoom) const
{
    if (!GetPrintable())
        return false;
    return TGraphAtom::HitTest(x, y, offset, zoom);
}

void TGraphSync::Draw(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom, std::uint8_t mode)
{
    if (!GetPrintable())
        return;
    TV_ASSERT(bitmap, "bitmap");
    const int left = MmToDesignPixels(GetXPos(), zoom, scrollX);
    const int right = MmToDesignPixels(GetXPos() + GetWidth(), zoom, scrollX);
    const int top = MmToDesignPixels(GetYPos(), zoom, 0) - scrollY + 10;
    const int bottom = MmToDesignPixels(GetYPos() + GetHeight(), zoom, 0) - scrollY + 10;
    TCanvas* canvas = bitmap->Canvas();
    // Mode 0 draws the box, mode 1 the mouse-over frame and mode 2 both. The tracking frame of a
    // selected mark is drawn in every mode.
    if (mode == 0 || mode == 2) {
        ResetCanvas(canvas);
        canvas->Pen.Style = psClear;
        canvas->Rectangle(left, top, right, bottom);
        UniteRect(dirty, TRect(left, top, right, bottom));
    }
    if ((mode == 1 || mode == 2) && IsMouseOver())
        DrawMouseOverFrame(canvas, dirty, TRect(left, top, right, bottom));
    if (IsInSelection())
        DrawTrackingFrame(bitmap, dirty, scrollX, scrollY, zoom);
}

void TGraphSync::DrawTrackingFrame(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom)
{
    TV_ASSERT(GetEtikette(), "m_pEtikette");
    // The base frame: the tracking box without the left margin, which the mark never has.
    TGraphAtom::DrawTrackingFrame(bitmap, dirty, scrollX, scrollY, zoom);
}

bool TGraphSync::OffersPropertiesDialog() const { return true; }

bool TGraphSync::ShowPropertiesDialog()
{
    const int result = ShowSeiteneigenschaftenDialog(GetEtikette(), 1);
    // Whatever the answer, the sync-mark action and the view follow the mark.
    if (TLabelContext* document = GetEtikette())
        document->SyncMarkChanged();
    return result == mrOk;
}

TGraphAtom* TGraphSync::Clone(TGraphObjPtrVectType& target, TLabelContext* owner)
{
    return CloneObject(*this, target, owner);
}

void TGraphSync::SaveOwnXml(IXMLobjectType object)
{
    AddOwnElement<TXMLgraphsyncType>(object, "graphsync");
}

bool TGraphSync::LoadOwnXml(IXMLNode /*object*/, const QString& /*fileVersion*/) { return true; }

void TGraphSync::WriteZpl(TPrintJob* job, TZwPrinter* printer, int column)
{
    if (!GetPrintable() || (column != 0 && column != 1))
        return;
    TV_ASSERT(job, "pPrintJob");
    TV_ASSERT(printer, "pPrinter");
    const int dpi = printer->GetDpi();
    double W = 0.0, H = 0.0, L = 0.0, G = 0.0;
    int n = 1;
    if (const TLabelContext* document = GetEtikette()) {
        W = document->GetLabelWidth();
        H = document->GetLabelHeight();
        L = document->GetLabelLeft();
        G = document->GetXOffset();
        n = document->GetMultiLabels();
    }
    const std::uint8_t orientation = job->GetOrientation();
    // Orientations 2 and 4 put the label's height across the row and its width along the feed.
    // Orientations 2 and 3 make both positions count from the opposite end.
    const bool swap = orientation == 2 || orientation == 4;
    const bool inverted = orientation == 2 || orientation == 3;
    const bool mirror = job->GetHorizMirror();

    // The printed width of the row and the label's length in the feed, in dots. In 64
    // bits: a damaged label's count of labels side by side may be any int.
    const long long S = MmToDots(swap ? H : W, dpi);
    // For several labels side by side the row is n labels, n - 1 gaps and one left margin. With n
    // = 3, S = 400, a gap of 16 and a margin of 8 dots: 2 * (16 + 400) + 400 + 8 = 1240.
    long long across = MmToDots(L, dpi) + S;
    if (n > 1)
        across = (long long)(n - 1) * (MmToDots(G, dpi) + S) + S + MmToDots(L, dpi);
    const long long along = MmToDots(swap ? W : H, dpi);
    long long x = MmToDots(GetXPos(), dpi);
    long long y = MmToDots(GetYPos(), dpi);
    const int w = MmToDots(GetWidth(), dpi);
    const int h = MmToDots(GetHeight(), dpi);
    // Mirroring flips only across the row, so an inverted and mirrored job flips twice there and x
    // stays as it is. The width is subtracted because the field origin is the box's near corner:
    // across 1240, x 0 and w 32 give 1208.
    if (inverted != mirror)
        x = across - x - w;
    if (inverted)
        y = along - y - h;

    // Counted from the row's or the label's end, a mark beyond it would start off the
    // print area.
    QString line = FieldOriginDots(x, y);
    // The shorter side goes in as the line thickness and its own dimension as 0, which the printer
    // raises to the thickness, so the box comes out filled. w = 16 and h = 40 give ^GB0,40,16. A
    // square takes the second form.
    if (w < h)
        line += QString::asprintf("^GB0,%d,%d^FS", h, w);
    else
        line += QString::asprintf("^GB%d,0,%d^FS", w, h);
    job->AddLine(line);
}

void TGraphSync::OnMouseEnter(TBitmap*, TRect&, int, int, int, int, double) { InvalidateMainView(); }

void TGraphSync::OnMouseLeave(TBitmap*, TRect&, int, int, int, int, double) { InvalidateMainView(); }
