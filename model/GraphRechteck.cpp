/*
 * Holds the rules, drawing, storage and printer output of a box with square or rounded corners.
 * Line width and corner radius are kept in millimetres and converted to pixels or printer dots
 * only where they are used. One test of whether the outline closes up decides between a filled
 * figure and a pen outline, both on screen and in the graphic rendered for print. Printing depends
 * on order: the first label's first column renders a rounded box and stores its graphic name in
 * the object, and later labels and columns only recall that name.
 */
#include "model/GraphRechteck.h"

#include "core/TranslatedText.h"
#include "core/Units.h"
#include "core/ValueText.h"
#include "model/DrawHelpers.h"
#include "model/ObjectDialogs.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/MessageBox.h"
#include "printing/PrintJob.h"
#include "printing/ZplHelpers.h"

#include <algorithm>

TGraphRechteck::TGraphRechteck(TLabelContext* owner) : TGraphAtom(owner)
{
    SetType(TGraphAtomType::eBox);
    SetPrintable(true);
}

// ---------------------------------------------------------------------------------
// Size rules

bool TGraphRechteck::CheckLineWidth(double w, double h, double& lineWidth, bool fix)
{
    // The two long sides' lines meet at half the smaller side: a box of 10 by 4 mm allows at most
    // 2 mm. A clamped width still returns false, so the caller learns that the value was out of
    // range.
    const double limit = std::min(w, h) * 0.5;
    if (lineWidth > limit) {
        if (fix)
            lineWidth = limit;
        return false;
    }
    return true;
}

bool TGraphRechteck::CheckCornerRadius(double w, double h, double lineWidth, bool solid, double& radius, bool fix)
{
    const double upper = std::min(w, h) * 0.5;
    // An outline is drawn with its pen centred inside the edge and its radius reduced by about
    // half the pen width, so a smaller radius would go negative there. A solid box has no such
    // inset and may go down to 0.
    const double lower = solid ? 0.0 : lineWidth * 0.5;
    bool ok = true;
    if (radius < lower) {
        ok = false;
        if (fix)
            radius = lower;
    }
    // Tested after the lower limit, so the upper one wins when the two cross. For a 4 by 4 mm box
    // with a 6 mm line the limits are 3 and 2, and a radius of 1 is raised to 3, then cut to 2.
    if (radius > upper) {
        ok = false;
        if (fix)
            radius = upper;
    }
    return ok;
}

bool TGraphRechteck::CheckSize(bool fix)
{
    // The width goes first because the radius limit is derived from it, clamped or not. With fix,
    // a 10 by 4 mm box with a 3 mm line and radius 0 gets a 2 mm line and then a 1 mm radius. Both
    // results are stored before they are combined, so a failed width doesn't skip the radius
    // check.
    const bool widthOk = CheckLineWidth(GetWidth(), GetHeight(), m_dLineWidthMm, fix);
    const bool radiusOk =
        CheckCornerRadius(GetWidth(), GetHeight(), m_dLineWidthMm, m_bSolidFilled, m_dCornerRadiusMm, fix);
    return widthOk && radiusOk;
}

// ---------------------------------------------------------------------------------
// Design view

bool TGraphRechteck::DrawnFilled() const
{
    // Without the tests for positive sides, a box of width 0 would count as filled, since any line
    // width reaches its middle.
    return m_bSolidFilled ||
           (GetWidth() > 0 && GetHeight() > 0 && 2.0 * m_dLineWidthMm >= std::min(GetWidth(), GetHeight()));
}

void TGraphRechteck::Draw(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom, std::uint8_t mode)
{
    TV_ASSERT(bitmap, "bitmap");
    const TRect box = PixelBox(GetBox(false), scrollX, scrollY, zoom);
    const int L = box.left, T = box.top, R = box.right, B = box.bottom;
    const int Rp = MmToDesignPixels(m_dCornerRadiusMm, zoom, 0);
    TCanvas* canvas = bitmap->Canvas();
    // Mode 0 draws the box, 1 the mouse-over frame, and 2 both.
    if (mode == 0 || mode == 2) {
        const TColor color = GetPrintable() ? clBlack : clGreen;
        // An ordinary box inverts what lies below it; a black-covering one covers it.
        const TPenMode penMode = GetBlackCovering() ? pmCopy : pmNotXor;
        ResetCanvas(canvas);
        TRect drawn = box;
        // A box without width or height on screen keeps its pen, which alone shows it.
        const bool filled = m_bSolidFilled || (R > L && B > T && DrawnFilled());
        if (filled) {
            canvas->Pen.Color = color;
            canvas->Pen.Style = psClear;
            canvas->Pen.Mode = penMode;
            canvas->Brush.Color = color;
            if (m_bRoundedCorner) {
                DrawRoundRect(canvas, L, T, R, B, Rp);
                InflateRectClipped(drawn, 2);
            } else {
                canvas->Rectangle(L, T, R, B);
            }
        } else {
            int p = std::max(MmToDesignPixels(m_dLineWidthMm, zoom, 0), 1);
            // The limit is half the longer side, so a box of width 0 and height 40 pixels keeps a
            // 6 pixel pen; half the shorter side would leave it none.
            p = std::min(p, std::max(R - L, B - T) / 2);
            const int a = p / 2;
            // An even pen has no middle pixel, so the right and bottom insets are one less than
            // the left and top: width 5 gives 2 and 2, width 4 gives 2 and 1.
            const int b = (p % 2 != 0) ? a : a - 1;
            // A pen of width p centred on this rectangle stays inside (L, T, R, B).
            canvas->Pen.Color = color;
            canvas->Pen.Style = psSolid;
            canvas->Pen.Width = p;
            canvas->Pen.Mode = penMode;
            canvas->Brush.Style = bsClear;
            if (m_bRoundedCorner) {
                // The radius is that of the pen's centre line. With a 5 pixel pen and a radius of
                // 10, the line runs at 8 and its outer edge comes back to 10.
                DrawRoundRect(canvas, L + a, T + a, R - b, B - b, Rp - b);
                InflateRectClipped(drawn, 2);
            } else {
                canvas->Rectangle(L + a, T + a, R - b, B - b);
            }
        }
        // The whole box: the pen reaches out from the inset outline to its edges.
        UniteRect(dirty, drawn);
        if (IsInSelection())
            DrawTrackingFrame(bitmap, dirty, scrollX, scrollY, zoom);
    }
    if ((mode == 1 || mode == 2) && IsMouseOver()) {
        SetMouseOverFramePen(canvas);
        TRect frame(L - 4, T - 4, R + 4, B + 4);
        if (m_bRoundedCorner) {
            // The radius grows by the same 4 pixels as the frame, which keeps its arcs parallel to
            // the box's corners.
            DrawRoundRect(canvas, frame.left, frame.top, frame.right, frame.bottom, Rp + 4);
            InflateRectClipped(frame, 2);
        } else {
            canvas->Rectangle(frame);
        }
        UniteRect(dirty, frame);
    }
}

void TGraphRechteck::DrawTrackingFrame(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom)
{
    TCanvas* canvas = TrackingFrameCanvas(bitmap);
    if (!canvas)
        return;
    // Takes the tracking box, whereas Draw places the figure itself by the committed one.
    TRect frame = PixelBox(GetBox(true), scrollX, scrollY, zoom);
    if (m_bRoundedCorner) {
        DrawRoundRect(canvas, frame.left, frame.top, frame.right, frame.bottom,
                      MmToDesignPixels(m_dCornerRadiusMm, zoom, 0));
        InflateRectClipped(frame, 2);
    } else {
        canvas->Rectangle(frame);
    }
    UniteRect(dirty, frame);
}

bool TGraphRechteck::OffersPropertiesDialog() const { return true; }

bool TGraphRechteck::ShowPropertiesDialog() { return ShowRechteckDialog(this) == mrOk; }

TGraphAtom* TGraphRechteck::Clone(TGraphObjPtrVectType& target, TLabelContext* owner)
{
    return CloneObject(*this, target, owner);
}

// Nothing is painted here or on leaving: the frame appears and disappears when Draw next runs and
// asks IsMouseOver.
void TGraphRechteck::OnMouseEnter(TBitmap*, TRect&, int, int, int, int, double) { InvalidateMainView(); }

void TGraphRechteck::OnMouseLeave(TBitmap*, TRect&, int, int, int, int, double) { InvalidateMainView(); }

bool TGraphRechteck::GetInfoTexts(QString& caption1, QString& caption2, QString& caption3, QString& caption4,
                                  QString& value1, QString& value2, QString& value3, QString& value4,
                                  bool tracking) const
{
    GetPositionSizeInfo(tracking, caption1, caption2, value1, value2);
    caption3 = GetTranslatedText("IDT_LINIE");
    value3 = MmText(m_dLineWidthMm);
    if (m_bRoundedCorner) {
        caption4 = GetTranslatedText("IDT_ECKRADIUS");
        value4 = MmText(m_dCornerRadiusMm);
    } else {
        // The texts are the caller's own strings, so old contents must be emptied when there is no
        // radius to show.
        caption4.clear();
        value4.clear();
    }
    return true;
}

// ---------------------------------------------------------------------------------
// Label file

void TGraphRechteck::SaveOwnXml(IXMLobjectType object)
{
    IXMLgraphboxType box = AddOwnElement<TXMLgraphboxType>(object, "graphbox");
    if (!box)
        return;
    box->Set_solidfilled(BoolToText(m_bSolidFilled));
    box->Set_linewidthmm(DoubleToText(m_dLineWidthMm));
    box->Set_roundedcorner(BoolToText(m_bRoundedCorner));
    box->Set_cornerradiusmm(DoubleToText(m_dCornerRadiusMm));
}

bool TGraphRechteck::LoadOwnXml(IXMLNode object, const QString& /*fileVersion*/)
{
    // The names must match those SaveOwnXml writes. Neither measure is compared with the box's
    // sides here; that rule sits in CheckSize.
    return LoadOwnElement(object, "graphbox", [this](const TOwnElement& box) {
        m_bSolidFilled = box.Bool("solidfilled");
        m_dLineWidthMm = LoadedInRange(box.Text("linewidthmm"), "linewidthmm", kLineWidthRange);
        m_bRoundedCorner = box.Bool("roundedcorner");
        m_dCornerRadiusMm = LoadedInRange(box.Text("cornerradiusmm"), "cornerradiusmm", kLineWidthRange);
    });
}

// ---------------------------------------------------------------------------------
// Printer code

void TGraphRechteck::WriteZpl(TPrintJob* job, TZwPrinter* printer, int column)
{
    TShapeDots dots;
    if (!BeginShapeZpl(job, printer, m_dLineWidthMm, dots))
        return;
    int W = dots.width;
    int H = dots.height;
    // From here on W and H are the sides as printed, so the choice between the two solid forms
    // below also goes by the turned box.
    if (dots.turned)
        std::swap(W, H);
    const int t = dots.line;
    const int r = MmToDots(m_dCornerRadiusMm, dots.dpi);

    QString line = GetZplShapeField(job, dots.dpi, column, 0, 0);

    if (!m_bRoundedCorner) {
        // The smaller side becomes the border thickness: 80 by 200 dots gives ^GB0,200,80 and 200
        // by 80 gives ^GB200,0,80.
        if (m_bSolidFilled && W < H)
            line += QString::asprintf("^GB0,%d,%d^FS", H, W);  // a box of width 0 whose border fills it
        else if (m_bSolidFilled)
            line += QString::asprintf("^GB%d,0,%d^FS", W, H);
        else
            line += QString::asprintf("^GB%d,%d,%d,B,%d^FS", W, H, t, 0);
    } else {
        // The printer draws no rounded box: render one for the first label of the job.
        // A rounded rectangle turned a quarter is the same figure with W and H exchanged.
        if (job->IsFirstItem() && column == 1) {
            auto draw = [&](TCanvas* canvas) {
                if (DrawnFilled()) {
                    canvas->Pen.Style = psClear;
                    canvas->Brush.Color = clBlack;
                    DrawRoundRect(canvas, 0, 0, W, H, r);
                } else {
                    // The same pen limit and insets as in Draw, here in printer dots and measured
                    // from the graphic's own corner at (0, 0).
                    const int q = std::min(t, std::max(W, H) / 2);
                    const int a = q / 2;
                    const int b = (q % 2 != 0) ? a : a - 1;
                    canvas->Pen.Color = clBlack;
                    canvas->Pen.Width = q;
                    canvas->Brush.Style = bsClear;
                    DrawRoundRect(canvas, a, a, W - b, H - b, r - b);
                }
            };
            // If no graphic can be added, the method leaves before AddLine, so this label gets no
            // field for the box.
            if (!AddRenderedJobGraphic(job, W + 1, H + 1, false, draw, m_sGraphicName))
                return;
        }
        line += ZplRecallGraphic(m_sGraphicName);
    }
    job->AddLine(line);
}
