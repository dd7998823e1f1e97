/*
 * Models a straight line that is held twice: as a begin-to-end vector, which knows the direction,
 * and as the base object's box, which does not. AdjustToSize carries a change from one to the
 * other, and a second, tracking vector serves the drag frame. Drawing, hit testing and slanted
 * printing share GetPolygon, which turns vector and thickness into a four-cornered band in screen
 * pixels or printer dots. Upright and level lines print as plain box commands. A slanted line is
 * rendered as a picture on the job's first item in column 1 and only recalled afterwards, so that
 * call has to come first.
 */
#include "model/GraphLinie.h"

#include "core/TranslatedText.h"
#include "core/Units.h"
#include "core/ValueText.h"
#include "model/DrawHelpers.h"
#include "model/LabelContext.h"
#include "model/ObjectDialogs.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/MessageBox.h"
#include "printing/PrintJob.h"
#include "printing/ZplHelpers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The corners' bounding rectangle in polygon order P0, P1, P3, P2.
TRect BandBounds(const std::array<TPoint, 4>& p)
{
    // Two candidates per side are enough because GetPolygon puts the left end first: P0 and P2
    // belong to the left end, P1 and P3 to the right end, and P0 and P1 are never below P2 and P3.
    // A band built without that ordering would get wrong bounds here.
    const TPoint& p0 = p[0];
    const TPoint& p1 = p[1];
    const TPoint& p3 = p[2];
    const TPoint& p2 = p[3];
    return TRect(std::min(p0.x, p2.x), std::min(p0.y, p1.y), std::max(p1.x, p3.x), std::max(p2.y, p3.y));
}

// The vector placed on the box corners X0..X1, Y0..Y1, keeping the line's orientation
// as the vector B-E has it (exact comparisons).
void PlaceOnBox(double bx, double by, double ex, double ey, double X0, double X1, double Y0, double Y1, double& nbx,
                double& nby, double& nex, double& ney)
{
    auto set = [&](double a, double b, double c, double d) {
        nbx = a;
        nby = b;
        nex = c;
        ney = d;
    };
    if (bx < ex) {
        // A level line has no slope to keep, so the box's movement decides. With begin and end at
        // y 10, a box grown down to 10..20 passes Y0 >= by: the begin stays at 10 and the end goes
        // to 20. Grown up to 5..10 it fails the test: the begin takes Y1, again 10, and the end
        // goes to 5.
        if (by < ey)
            set(X0, Y0, X1, Y1);
        else if (by > ey)
            set(X0, Y1, X1, Y0);
        else if (Y0 >= by)
            set(X0, Y0, X1, Y1);
        else
            set(X0, Y1, X1, Y0);
    } else if (bx > ex) {
        if (by < ey)
            set(X1, Y0, X0, Y1);
        else if (by > ey)
            set(X1, Y1, X0, Y0);
        else if (Y0 >= by)
            set(X0, Y1, X1, Y0);
        else
            set(X0, Y0, X1, Y1);
    } else {
        if (by < ey) {
            // The same idea for an upright line running down: if the box grew to the right, X0 is
            // still the old x and the begin keeps it; if it grew to the left, the old x is now X1.
            if (X0 >= bx)
                set(X0, Y0, X1, Y1);
            else
                set(X1, Y0, X0, Y1);
        } else {
            if (X0 >= ex)
                set(X1, Y0, X0, Y1);
            else
                set(X0, Y0, X1, Y1);
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------------
// Direction and length

void VectorToDirectionLength(double dx, double dy, double& degrees, double& length)
{
    // Degrees run clockwise from straight up, with y growing downwards: up is 0, right 90, down
    // 180, left 270. The zero vector gives direction 0 and length 0.
    constexpr double pi = std::numbers::pi;
    // The axis directions are settled before the arctangents, which keeps dx out of the divisions
    // when it is 0 and gives exact angles.
    if (dx == 0) {
        if (dy > 0) {
            degrees = 180.0;
            length = dy;
        } else if (dy < 0) {
            degrees = 0.0;
            length = -dy;
        } else {
            degrees = 0.0;
            length = 0.0;
        }
        return;
    }
    if (dy == 0) {
        degrees = dx > 0 ? 90.0 : 270.0;
        length = std::fabs(dx);
        return;
    }
    // Each quadrant adds its arctangent to, or takes it from, the level direction next to it. For
    // example (1, -1) gives 90 - 45 = 45, (1, 1) gives 45 + 90 = 135, (-1, 1) gives 270 - 45 = 225
    // and (-1, -1) gives 45 + 270 = 315.
    length = std::sqrt(dx * dx + dy * dy);
    double radians;
    if (dx > 0 && dy < 0)
        radians = pi / 2 - std::atan(-dy / dx);
    else if (dx > 0)
        radians = std::atan(dy / dx) + pi / 2;
    else if (dy > 0)
        radians = 3 * pi / 2 - std::atan(dy / -dx);
    else
        radians = std::atan(dy / dx) + 3 * pi / 2;
    degrees = radians * (1 / pi) * 180;
}

void DirectionLengthToVector(double degrees, double length, double& dx, double& dy)
{
    // A negative length is treated like none; it does not turn the line round.
    if (length <= 0) {
        dx = 0.0;
        dy = 0.0;
        return;
    }
    // Sine and cosine of the rounded angle rarely hit 0 exactly: 180 degrees leaves a tiny dx
    // instead of 0. Exact comparisons, as in PlaceOnBox, then see a slanted line, while WriteZpl
    // allows 0.01 mm.
    const double r = degrees / 180 * std::numbers::pi;
    dx = length * std::sin(r);
    dy = -length * std::cos(r);
}

// ---------------------------------------------------------------------------------
// Construction, size

TGraphLinie::TGraphLinie(TLabelContext* owner) : TGraphAtom(owner)
{
    SetType(TGraphAtomType::eLine);
    SetPrintable(true);
}

double TGraphLinie::GetArea() const
{
    // The box's diagonal is the line's length, so a 3 by 4 mm box with a 0.5 mm line covers 5 *
    // 0.5 = 2.5 square mm.
    const double w = GetWidth(), h = GetHeight();
    if (w == 0 && h == 0)
        return 0.0;
    return std::sqrt(w * w + h * h) * m_dLineWidthMm;
}

bool TGraphLinie::CheckLineWidth(double w, double h, double& lineWidth, bool fix)
{
    // A line may be at most as thick as it is long. A 3 by 4 mm box allows 5 mm; a width of 6
    // fails and becomes 5 when fix is set. A line without length allows only 0.
    const double squared = w * w + h * h;
    const double limit = squared > 0 ? std::sqrt(squared) : 0.0;
    if (lineWidth <= limit)
        return true;
    if (fix)
        lineWidth = limit;
    // A corrected width still returns false, so the result tells whether the value passed in was
    // acceptable, not whether it is now.
    return false;
}

bool TGraphLinie::CheckSize(bool fix) { return CheckLineWidth(GetWidth(), GetHeight(), m_dLineWidthMm, fix); }

// Kind 0 derives the box from the vector, kind 1 the vector from the box, kind 3 the tracking
// vector from the tracking box. Any other kind changes nothing.
void TGraphLinie::AdjustToSize(std::uint8_t kind)
{
    const double bx = m_dVectorBeginX, by = m_dVectorBeginY, ex = m_dVectorEndX, ey = m_dVectorEndY;
    switch (kind) {
    // The box comes out with its top left corner as position and no negative size, so the
    // direction survives in the vector alone.
    case 0: {
        const double x = std::min(bx, ex);
        const double y = std::min(by, ey);
        SetXPos(x);
        SetWidth(std::max(bx, ex) - x);
        SetYPos(y);
        SetHeight(std::max(by, ey) - y);
        break;
    }
    case 1:
        // The vector members are both source and target here. The cases work on the copies taken
        // above, so overwriting a member cannot change a later comparison.
        PlaceOnBox(bx, by, ex, ey, GetXPos(), GetXPos() + GetWidth(), GetYPos(), GetYPos() + GetHeight(),
                   m_dVectorBeginX, m_dVectorBeginY, m_dVectorEndX, m_dVectorEndY);
        break;
    case 3:
        // The cases come from the committed vector; the tracking box may be turned
        // inside out (negative width or height) while it is dragged.
        PlaceOnBox(bx, by, ex, ey, GetTrackingXPos(), GetTrackingXPos() + GetTrackingWidth(), GetTrackingYPos(),
                   GetTrackingYPos() + GetTrackingHeight(), m_dTrackingBeginX, m_dTrackingBeginY, m_dTrackingEndX,
                   m_dTrackingEndY);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------
// The band

TGraphLinie::TBand TGraphLinie::GetPolygon(bool tracking, bool dots, int inflate, double zoom, int scrollX,
                                           int scrollY, int dpi) const
{
    const double bx = tracking ? m_dTrackingBeginX : m_dVectorBeginX;
    const double by = tracking ? m_dTrackingBeginY : m_dVectorBeginY;
    const double ex = tracking ? m_dTrackingEndX : m_dVectorEndX;
    const double ey = tracking ? m_dTrackingEndY : m_dVectorEndY;
    int x1, y1, x2, y2;
    // Dots are measured from the label itself and use only dpi. Design pixels use zoom and scroll
    // instead and add the label's left margin and a fixed 10 pixels at the top.
    if (dots) {
        x1 = MmToDots(bx, dpi);
        y1 = MmToDots(by, dpi);
        x2 = MmToDots(ex, dpi);
        y2 = MmToDots(ey, dpi);
    } else {
        const double L = GetEtikette() ? GetEtikette()->GetLabelLeft() : 0.0;
        x1 = MmToDesignPixels(L + bx, zoom, scrollX);
        y1 = MmToDesignPixels(by, zoom, scrollY) + 10;
        x2 = MmToDesignPixels(L + ex, zoom, scrollX);
        y2 = MmToDesignPixels(ey, zoom, scrollY) + 10;
    }
    // From here on the first point is the left one, whatever way the line runs. That keeps the
    // angle below between -90 and 90 degrees, its cosine positive, and so P0 and P1 on the upper
    // side, as BandBounds needs.
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // Never thinner than 2 pixels on screen.
    double w = dots ? double(MmToDots(m_dLineWidthMm, dpi))
                    : double(std::max(2, MmToDesignPixels(m_dLineWidthMm, zoom, 0)));
    // The inflation counts once for each side: a 2 pixel line inflated by 5 becomes 12 wide.
    w += 2.0 * inflate;

    double p0x, p0y, p1x, p1y, p2x, p2y, p3x, p3y;
    // Tested on the rounded coordinates, since a short or steep line can collapse to one column
    // and would divide by zero below. P0 and P1 then form the left edge, and y1 may lie below y2.
    if (x2 - x1 == 0) {
        p0x = x1 - w / 2;
        p0y = y1;
        p1x = x2 - w / 2;
        p1y = y2;
        p2x = x1 + w / 2;
        p2y = y1;
        p3x = x1 + w / 2;
        p3y = y2;
    } else {
        const double a = std::atan(double(y2 - y1) / double(x2 - x1));
        const double s = std::sqrt(2.0 * inflate * inflate);
        // The ends are pushed outwards along the line.
        x1 = TruncToCoordinate(x1 - std::cos(a) * s);
        y1 = TruncToCoordinate(y1 - std::sin(a) * s);
        x2 = TruncToCoordinate(x2 + std::cos(a) * s);
        y2 = TruncToCoordinate(y2 + std::sin(a) * s);
        // Half the thickness, laid at right angles to the line. A level line from (100, 50) to
        // (200, 50) with thickness 4 has ox 0 and oy 2, so the upper edge lies at y 48 and the
        // lower at 52.
        const double ox = std::sin(a) * w / 2;
        const double oy = std::cos(a) * w / 2;
        p0x = x1 + ox;
        p0y = y1 - oy;
        p1x = x2 + ox;
        p1y = y2 - oy;
        p2x = x1 - ox;
        p2y = y1 + oy;
        p3x = x2 - ox;
        p3y = y2 + oy;
    }
    TBand band;
    // P3 comes before P2 so that the outline runs round the band; in numeric order the edges would
    // cross.
    band.points = {TPoint(TruncToCoordinate(p0x), TruncToCoordinate(p0y)),
                   TPoint(TruncToCoordinate(p1x), TruncToCoordinate(p1y)),
                   TPoint(TruncToCoordinate(p3x), TruncToCoordinate(p3y)),
                   TPoint(TruncToCoordinate(p2x), TruncToCoordinate(p2y))};
    band.bounds = BandBounds(band.points);
    return band;
}

bool TGraphLinie::IsInRect(int left, int top, int right, int bottom, double zoom) const
{
    return TGraphAtom::IsInRect(left, top, right, bottom, zoom);
}

bool TGraphLinie::HitTest(int x, int y, TPoint& offset, double zoom) const
{
    offset = TPoint(0, 0);
    // The band is built with scroll 0, so x and y must be view pixels with the scrolling already
    // taken out. The 2 pixel minimum of GetPolygon also applies here.
    const TBand band = GetPolygon(false, false, 0, zoom, 0, 0, 0);
    return PointInPolygon(4, band.points.data(), x, y);
}

// ---------------------------------------------------------------------------------
// Design view

void TGraphLinie::Draw(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom, std::uint8_t mode)
{
    TV_ASSERT(bitmap, "bitmap");
    TCanvas* canvas = bitmap->Canvas();
    if (mode == 0 || mode == 2) {
        const TBand band = GetPolygon(false, false, 0, zoom, scrollX, scrollY, 0);
        const TColor color = GetPrintable() ? clBlack : clGreen;
        ResetCanvas(canvas);
        // Without a pen the fill alone makes up the band; an outline would thicken it.
        canvas->Pen.Style = psClear;
        canvas->Pen.Width = 1;
        // Not-xor with black inverts what is already on the bitmap, so objects under a line that
        // does not cover stay visible.
        canvas->Pen.Mode = GetBlackCovering() ? pmCopy : pmNotXor;
        canvas->Brush.Color = color;
        canvas->Polygon(band.points.data(), 4);
        UniteRect(dirty, band.bounds);
        InflateRectClipped(dirty, 2);
        if (IsInSelection())
            DrawTrackingFrame(bitmap, dirty, scrollX, scrollY, zoom);
    }
    if ((mode == 1 || mode == 2) && IsMouseOver()) {
        // The hover outline is the band widened by 5 pixels on each side, so it surrounds the line
        // instead of lying on it.
        const TBand band = GetPolygon(false, false, 5, zoom, scrollX, scrollY, 0);
        SetMouseOverFramePen(canvas);
        canvas->Polygon(band.points.data(), 4);
        UniteRect(dirty, band.bounds);
        InflateRectClipped(dirty, 2);
    }
}

void TGraphLinie::DrawTrackingFrame(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom)
{
    TCanvas* canvas = TrackingFrameCanvas(bitmap);
    if (!canvas)
        return;
    // This shows the tracking vector, not the tracking box; a changed box has to be carried over
    // with AdjustToSize(3) first.
    const TBand band = GetPolygon(true, false, 0, zoom, scrollX, scrollY, 0);
    // The closed outline P0, P1, P3, P2, P0.
    canvas->Polygon(band.points.data(), 4);
    UniteRect(dirty, band.bounds);
    InflateRectClipped(dirty, 2);
}

bool TGraphLinie::OffersPropertiesDialog() const { return true; }

bool TGraphLinie::ShowPropertiesDialog() { return ShowLinieDialog(this) == mrOk; }

TGraphAtom* TGraphLinie::Clone(TGraphObjPtrVectType& target, TLabelContext* owner)
{
    return CloneObject(*this, target, owner);
}

// Nothing is drawn on the bitmap passed in. The repaint asked for reaches Draw, which adds or
// omits the hover outline.
void TGraphLinie::OnMouseEnter(TBitmap*, TRect&, int, int, int, int, double) { InvalidateMainView(); }

void TGraphLinie::OnMouseLeave(TBitmap*, TRect&, int, int, int, int, double) { InvalidateMainView(); }

bool TGraphLinie::GetInfoTexts(QString& caption1, QString& caption2, QString& caption3, QString& caption4,
                               QString& value1, QString& value2, QString& value3, QString& value4,
                               bool tracking) const
{
    const TMmBox box = GetBox(tracking);
    double degrees = 0.0, length = 0.0;
    VectorToDirectionLength(box.width, box.height, degrees, length);
    caption1 = GetTranslatedText("IDT_POSITION");
    value1 = MmPairText(box.x, box.y);
    caption2 = GetTranslatedText("IDT_LAENGE");
    value2 = MmText(length);
    caption3 = GetTranslatedText("IDT_RICHTUNG");
    // The fraction of a degree is cut off, not rounded: 134.9 shows as 134.
    value3 = (QString::number(int(degrees)) + QChar(0x00B0)).trimmed();
    caption4 = GetTranslatedText("IDT_LINIE");
    value4 = MmText(m_dLineWidthMm);
    return true;
}

// ---------------------------------------------------------------------------------
// Label file

void TGraphLinie::SaveOwnXml(IXMLobjectType object)
{
    // Only thickness and vector go into this element; the box is not part of it.
    IXMLgraphlineType line = AddOwnElement<TXMLgraphlineType>(object, "graphline");
    if (!line)
        return;
    line->Set_linewidthmm(DoubleToText(m_dLineWidthMm));
    line->Set_vectorbeginxposmm(DoubleToText(m_dVectorBeginX));
    line->Set_vectorbeginyposmm(DoubleToText(m_dVectorBeginY));
    line->Set_vectorendxposmm(DoubleToText(m_dVectorEndX));
    line->Set_vectorendyposmm(DoubleToText(m_dVectorEndY));
}

bool TGraphLinie::LoadOwnXml(IXMLNode object, const QString& /*fileVersion*/)
{
    // Reading the vector does not touch the box; bringing the two into line takes AdjustToSize.
    return LoadOwnElement(object, "graphline", [this](const TOwnElement& line) {
        m_dLineWidthMm = LoadedInRange(line.Text("linewidthmm"), "linewidthmm", kLineWidthRange);
        m_dVectorBeginX = LoadedInRange(line.Text("vectorbeginxposmm"), "vectorbeginxposmm", kLineEndRange);
        m_dVectorBeginY = LoadedInRange(line.Text("vectorbeginyposmm"), "vectorbeginyposmm", kLineEndRange);
        m_dVectorEndX = LoadedInRange(line.Text("vectorendxposmm"), "vectorendxposmm", kLineEndRange);
        m_dVectorEndY = LoadedInRange(line.Text("vectorendyposmm"), "vectorendyposmm", kLineEndRange);
    });
}

// ---------------------------------------------------------------------------------
// Printer code

void TGraphLinie::WriteZpl(TPrintJob* job, TZwPrinter* printer, int column)
{
    TShapeDots dots;
    if (!BeginShapeZpl(job, printer, m_dLineWidthMm, dots))
        return;
    const bool swap = dots.turned;
    const int dpi = dots.dpi;
    const int w = dots.width;
    const int h = dots.height;
    const int t = dots.line;

    // Ends within 0.01 mm count as upright. A line whose ends nearly coincide also lands here,
    // because this test comes before the level one.
    if (SameValue(m_dVectorBeginX, m_dVectorEndX, 0.01)) {
        // ^GB takes width, height and thickness, and the printer raises a side of 0 to the
        // thickness. With h 200 and t 4, "^GB0,200,4" is an upright bar 4 dots wide; in a turned
        // job "^GB200,0,4" lays it flat.
        job->AddLine(GetZplShapeField(job, dpi, column, 0, 0) +
                     (swap ? QString::asprintf("^GB%d,0,%d^FS", h, t) : QString::asprintf("^GB0,%d,%d^FS", h, t)));
        return;
    }
    if (SameValue(m_dVectorBeginY, m_dVectorEndY, 0.01)) {
        job->AddLine(GetZplShapeField(job, dpi, column, 0, 0) +
                     (swap ? QString::asprintf("^GB0,%d,%d^FS", w, t) : QString::asprintf("^GB%d,0,%d^FS", w, t)));
        return;
    }

    // Diagonal: the band is rendered for the first label of the job.
    if (job->IsFirstItem() && column == 1) {
        const TBand band = GetPolygon(false, true, 0, 0.0, 0, 0, dpi);
        const TRect& b = band.bounds;
        // The picture starts at its own (0, 0), so the band is moved there by its bounds' top left
        // corner.
        std::array<TPoint, 4> shifted = band.points;
        for (TPoint& p : shifted)
            p = TPoint(p.x - b.left, p.y - b.top);
        auto draw = [&shifted](TCanvas* canvas) {
            canvas->Pen.Style = psClear;
            canvas->Polygon(shifted.data(), 4);
        };
        // Both edge coordinates count, hence the 1: bounds from 10 to 50 need 41 dots.
        if (!AddRenderedJobGraphic(job, b.right - b.left + 1, b.bottom - b.top + 1, swap, draw, m_sGraphicName))
            return;
        // Half the band's reach across the line: how far it sticks out left of and
        // above the box. Points 0 and 3 are the band's two corners at the begin point.
        m_iPrintOffsetX = int(std::abs(band.points[0].x - band.points[3].x) * 0.5);
        // Corners 7 dots apart give 3.5, cut to 3.
        m_iPrintOffsetY = int(std::abs(band.points[0].y - band.points[3].y) * 0.5);
    }
    // A turned job turns the picture a quarter: what reached out above the box now
    // reaches out left of it, and what reached out to its left now reaches out above,
    // one dot more for the picture's spare right column, which has become its top row.
    const int dx = swap ? -m_iPrintOffsetY : -m_iPrintOffsetX;
    // With both offsets 3, the field moves by (-3, -3) in an unturned job and by (-3, -4) in a
    // turned one.
    const int dy = swap ? -m_iPrintOffsetX - 1 : -m_iPrintOffsetY;
    job->AddLine(GetZplShapeField(job, dpi, column, dx, dy) + ZplRecallGraphic(m_sGraphicName));
}
