/*
 * Draws, hit-tests, measures, stores and prints an ellipse that fills the object's box. Position
 * and size come from the base class; added here are the line width, the filled and fixed-relation
 * flags and the name of the rendered graphic. Screen drawing and the rendered print graphic inset
 * the ellipse by half the stroke in the same way, so a thicker line grows inwards and the box
 * stays the outer size.
 */
#include "model/GraphKreis.h"

#include "core/TranslatedText.h"
#include "core/Units.h"
#include "core/ValueText.h"
#include "model/DrawHelpers.h"
#include "model/ObjectDialogs.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/MessageBox.h"
#include "printing/Fontinfo.h"
#include "printing/PrintJob.h"
#include "printing/ZplHelpers.h"
#include "printing/ZwPrinter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

TGraphKreis::TGraphKreis(TLabelContext* owner) : TGraphAtom(owner)
{
    SetType(TGraphAtomType::eCircle);
    SetPrintable(true);
}

// ---------------------------------------------------------------------------------
// Geometry

bool TGraphKreis::IsInRect(int left, int top, int right, int bottom, double zoom) const
{
    return TGraphAtom::IsInRect(left, top, right, bottom, zoom);
}

// Scales the distance from the centre by the half axes and compares it with the unit circle, so
// the inside of an outlined ellipse is a hit too. In a box of 10 x 6 at the origin the centre is
// (5, 3); the point (8, 4) gives 0.36 + 0.11 = 0.47, a hit with offset (3, 1).
bool TGraphKreis::HitTest(int x, int y, TPoint& offset, double zoom) const
{
    const TRect r = GetPixelRect(zoom);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    const int cx = r.left + w / 2;
    const int cy = r.top + h / 2;
    offset = TPoint(0, 0);
    // Less than 2 pixels wide or high: no ellipse to hit.
    if (cx == r.left || cy == r.top)
        return false;
    const double dx = double(x - cx) / double(cx - r.left);
    const double dy = double(y - cy) / double(cy - r.top);
    if (dx * dx + dy * dy < 1.0) {
        offset = TPoint(x - cx, y - cy);
        return true;
    }
    return false;
}

double TGraphKreis::GetArea() const { return GetWidth() * GetHeight() * std::numbers::pi / 4.0; }

bool TGraphKreis::CheckLineWidth(double limit, double& width, bool fix)
{
    if (width <= limit)
        return true;
    if (fix)
        width = limit;
    return false;
}

bool TGraphKreis::CheckSize(bool fix)
{
    // A stroke of half the shorter side already closes the opening. In 20 x 8 mm the limit is 4
    // mm: with fix, a line of 5 mm becomes 4, and the result is still false, which tells the
    // caller that the width was too large.
    const double limit = std::min(GetWidth(), GetHeight()) * 0.5;
    return CheckLineWidth(limit, m_dLineWidthMm, fix);
}

void TGraphKreis::SetFixedRelation(bool fixed) { m_bFixedRelation = fixed; }

bool TGraphKreis::GetFixedRelation() const { return m_bFixedRelation; }

// ---------------------------------------------------------------------------------
// Design view

void TGraphKreis::Draw(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom, std::uint8_t mode)
{
    TV_ASSERT(bitmap, "bitmap");
    const TRect box = PixelBox(GetBox(false), scrollX, scrollY, zoom);
    const int left = box.left, top = box.top, right = box.right, bottom = box.bottom;
    TCanvas* canvas = bitmap->Canvas();
    if (mode == 0 || mode == 2) {
        const TColor color = GetPrintable() ? clBlack : clGreen;
        ResetCanvas(canvas);
        // pmNotXor combines with what lies below: black on white stays black, black on black turns
        // white. pmCopy covers it.
        canvas->Pen.Mode = GetBlackCovering() ? pmCopy : pmNotXor;
        canvas->Pen.Color = color;
        canvas->Brush.Color = color;
        if (m_bSolidFilled) {
            canvas->Ellipse(left, top, right, bottom);
        } else {
            // At least one pixel, so that a thin line survives a small zoom, and at most half the
            // box's longer side.
            const int c = std::min(std::max(MmToDesignPixels(m_dLineWidthMm, zoom, 0), 1),
                                   std::max(right - left, bottom - top) / 2);
            const int d = c / 2;
            // 1 for an even width, else 0: an even pen has no middle pixel, so the right and
            // bottom edges move out by one. In a box from 0 to 40, width 5 gives 2 to 38 and width
            // 4 gives 2 to 39.
            const int e = (c + 1) % 2;
            // The stroke of width c centred on this ellipse stays inside the box.
            canvas->Pen.Width = c;
            canvas->Brush.Style = bsClear;
            canvas->Ellipse(left + d, top + d, right + e - d, bottom + e - d);
        }
        // The whole box: the stroke reaches out from the inset ellipse to its edges.
        UniteRect(dirty, box);
        if (IsInSelection())
            DrawTrackingFrame(bitmap, dirty, scrollX, scrollY, zoom);
    }
    if ((mode == 1 || mode == 2) && IsMouseOver()) {
        SetMouseOverFramePen(canvas);
        const TRect frame(left - 4, top - 4, right + 4, bottom + 4);
        canvas->Ellipse(frame);
        UniteRect(dirty, frame);
    }
}

void TGraphKreis::DrawTrackingFrame(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom)
{
    TCanvas* canvas = TrackingFrameCanvas(bitmap);
    if (!canvas)
        return;
    const TRect frame = PixelBox(GetBox(true), scrollX, scrollY, zoom);
    canvas->Ellipse(frame);
    UniteRect(dirty, frame);
}

bool TGraphKreis::OffersPropertiesDialog() const { return true; }

bool TGraphKreis::ShowPropertiesDialog() { return ShowKreisDialog(this) == mrOk; }

TGraphAtom* TGraphKreis::Clone(TGraphObjPtrVectType& target, TLabelContext* owner)
{
    return CloneObject(*this, target, owner);
}

// The mouse-over frame reaches 4 pixels outside the box, so the view is invalidated and Draw then
// adds or omits the frame by IsMouseOver.
void TGraphKreis::OnMouseEnter(TBitmap*, TRect&, int, int, int, int, double) { InvalidateMainView(); }

void TGraphKreis::OnMouseLeave(TBitmap*, TRect&, int, int, int, int, double) { InvalidateMainView(); }

bool TGraphKreis::GetInfoTexts(QString& caption1, QString& caption2, QString& caption3, QString& caption4,
                               QString& value1, QString& value2, QString& value3, QString& /*value4*/,
                               bool tracking) const
{
    const TMmBox box = GetBox(tracking);
    const double rx = box.width / 2, ry = box.height / 2;
    caption1 = GetTranslatedText("IDT_ZENTRUM");
    value1 = MmPairText(box.x + rx, box.y + ry);
    caption2 = GetTranslatedText("IDT_RADIUS");
    // Radii less than 0.001 mm apart are shown as one number. value4 is left as it came; only its
    // caption is cleared.
    value2 = std::fabs(rx - ry) < 0.001 ? MmText(rx) : MmPairText(rx, ry);
    caption3 = GetTranslatedText("IDT_LINIE");
    value3 = MmText(m_dLineWidthMm);
    caption4.clear();
    return true;
}

// ---------------------------------------------------------------------------------
// Label file

void TGraphKreis::SaveOwnXml(IXMLobjectType object)
{
    IXMLgraphcircleType circle = AddOwnElement<TXMLgraphcircleType>(object, "graphcircle");
    if (!circle)
        return;
    circle->Set_solidfilled(BoolToText(m_bSolidFilled));
    circle->Set_linewidthmm(DoubleToText(m_dLineWidthMm));
    circle->Set_fixedrelation(BoolToText(m_bFixedRelation));
}

bool TGraphKreis::LoadOwnXml(IXMLNode object, const QString& fileVersion)
{
    // For files without the flag the lambda compares width and height, so the object's size must
    // be loaded before this runs. Radii less than 0.01 mm apart make a circle: 20 x 20.01 mm
    // differ by 0.005.
    return LoadOwnElement(object, "graphcircle", [this, &fileVersion](const TOwnElement& circle) {
        m_bSolidFilled = circle.Bool("solidfilled");
        m_dLineWidthMm = LoadedInRange(circle.Text("linewidthmm"), "linewidthmm", kLineWidthRange);
        // Compared as text: files before 1.2 did not store the flag.
        if (fileVersion >= QLatin1String("1.2"))
            m_bFixedRelation = circle.Bool("fixedrelation");
        else
            SetFixedRelation(std::fabs(GetWidth() / 2 - GetHeight() / 2) < 0.01);
    });
}

// ---------------------------------------------------------------------------------
// Printer code

void TGraphKreis::WriteZpl(TPrintJob* job, TZwPrinter* printer, int column)
{
    TShapeDots dots;
    if (!BeginShapeZpl(job, printer, m_dLineWidthMm, dots))
        return;
    const bool swap = dots.turned;
    const int dpi = dots.dpi;
    int w = dots.width;
    int h = dots.height;
    int t = dots.line;

    QString line = GetZplShapeField(job, dpi, column, 0, 0);

    QString firmware;
    printer->GetFirmware(firmware);
    if (FirmwareSupportsEllipse(firmware)) {
        if (m_bSolidFilled)
            t = 4095;  // a border as thick as the printer allows fills the ellipse
        if (swap)
            std::swap(w, h);
        line += QString::asprintf("^GE%d,%d,%d,B^FS", w, h, t);
        job->AddLine(line);
        return;
    }

    // Without the ellipse command the object renders its ellipse for the first label.
    if (job->IsFirstItem() && column == 1) {
        auto draw = [&](TCanvas* canvas) {
            if (m_bSolidFilled) {
                canvas->Ellipse(0, 0, w, h);
            } else {
                const int c = std::min(t, std::max(w, h) / 2);
                const int d = c / 2;
                const int e = (c + 1) % 2;
                canvas->Pen.Width = c;
                canvas->Brush.Style = bsClear;
                canvas->Ellipse(d, d, w + e - d, h + e - d);
            }
        };
        if (!AddRenderedJobGraphic(job, w + 1, h + 1, swap, draw, m_sGraphicName))
            return;
    }
    // Other items and columns come straight here with the name kept in m_sGraphicName, so column 1
    // of the first item has to be written before them.
    line += ZplRecallGraphic(m_sGraphicName);
    job->AddLine(line);
}
