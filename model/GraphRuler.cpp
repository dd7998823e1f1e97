#include "model/GraphRuler.h"

#include "core/Units.h"
#include "model/DrawHelpers.h"
#include "model/LabelContext.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <algorithm>

namespace {

constexpr TColor kGrey = RGB(128, 128, 128);

void Line(TCanvas* canvas, TColor color, int x1, int y1, int x2, int y2)
{
    canvas->Pen.Color = color;
    DrawLine(canvas, x1, y1, x2, y2);
}

// Silver background, a white edge, a grey and a black edge on the label's side.
void PrepareRuler(TCanvas* canvas, int w, int h, bool horizontal)
{
    ResetCanvas(canvas);
    canvas->Brush.Color = clSilver;
    canvas->FillRect(TRect(0, 0, w, h));
    if (horizontal) {
        Line(canvas, clWhite, 0, 0, w, 0);
        Line(canvas, kGrey, 0, h - 2, w, h - 2);
        Line(canvas, clBlack, 0, h - 1, w, h - 1);
    } else {
        Line(canvas, clWhite, 0, 0, 0, h);
        Line(canvas, kGrey, w - 2, 0, w - 2, h);
        Line(canvas, clBlack, w - 1, 0, w - 1, h);
    }
    canvas->Pen.Color = clBlack;
    canvas->Font.Name = QStringLiteral("Arial");
    canvas->Font.SetSize(8);
    canvas->Font.Color = clBlack;
    // Numbers leave the ticks beside them alone.
    canvas->Brush.Style = bsClear;
}

// The first tick (a multiple of step, in millimetres) whose distance from the origin
// may reach pixels: all ticks before it lie at least pixels away, a step and a pixel to
// spare. 0 when pixels is not positive.
int FirstTick(long long pixels, double zoom, int step)
{
    if (pixels <= 1 || !(zoom > 0))
        return 0;
    const int mm = TruncToCoordinate(DesignPixelsToMm(TruncToCoordinate(double(pixels - 1)), zoom, 0));
    return std::max(0, mm / step - 1) * step;
}

}  // namespace

void TGraphRuler::Draw(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom, std::uint8_t /*mode*/)
{
    if (GetType() == TGraphAtomType::eXRuler)
        DrawHorizontal(bitmap, dirty, scrollX, zoom);
    else if (GetType() == TGraphAtomType::eYRuler)
        DrawVertical(bitmap, dirty, scrollY, zoom);
}

void TGraphRuler::DrawHorizontal(TBitmap* bitmap, TRect& dirty, int scrollX, double zoom)
{
    TV_ASSERT(bitmap, "bitmap");
    const int w = bitmap->Width();
    const int h = bitmap->Height();
    TCanvas* canvas = bitmap->Canvas();
    PrepareRuler(canvas, w, h, true);
    const double L = GetEtikette() ? GetEtikette()->GetLabelLeft() : 0.0;
    const int origin = MmToDesignPixels(L, zoom, scrollX);
    const int n = TruncToCoordinate(DesignPixelsToMm(w - origin, zoom, 0));
    const int step = zoom < 0.5 ? 2 : 1;
    auto tick = [&](int p, int mm, int shown) {
        if (p <= 0)
            return;
        const bool major = mm % 5 == 0;
        Line(canvas, clBlack, p, major ? 16 : 18, p, 22);
        if (major) {
            const QString text = QString::number(shown);
            const TSize size = canvas->TextExtent(text);
            // A negative number at the ruler's left end moves right rather than lose its
            // minus sign off the edge.
            const int x = p - size.cx / 2 + 1;
            canvas->TextOut(shown < 0 ? std::max(x, 0) : x, 15 - size.cy, text);
        }
    };
    // Ticks that lie wholly off the ruler (a number reaches at most its own width past
    // its tick) are skipped by calculation: a margin or a scroll offset of any size
    // costs no more than the ruler's width. The first visible tick keeps its place in
    // the count, so it is numbered and marked as before.
    const int reach = canvas->TextWidth(QString::number(-kMaxUnitCoordinate));
    for (int i = FirstTick(-origin - 2 - reach, zoom, step); i < n; i += step)
        tick(MmToDesignPixels(i, zoom, 0) + origin + 2, i, i);
    // Left of the label: the margin, counted negative; the ticks run leftwards.
    // A margin beyond the coordinate range ends where the distances stop growing.
    for (int j = FirstTick(origin + 2 - w - reach, zoom, step); j <= L && j <= kMaxUnitCoordinate; j += step) {
        const int d = MmToDesignPixels(j, zoom, 0);
        const int p = origin - d + 2;
        if (p <= 0 || d >= kMaxUnitCoordinate)
            break;
        tick(p, j, -j);
    }
    UniteRect(dirty, TRect(0, 0, w, h));
}

void TGraphRuler::DrawVertical(TBitmap* bitmap, TRect& dirty, int scrollY, double zoom)
{
    TV_ASSERT(bitmap, "bitmap");
    const int w = bitmap->Width();
    const int h = bitmap->Height();
    TCanvas* canvas = bitmap->Canvas();
    PrepareRuler(canvas, w, h, false);
    const int origin = 10 - scrollY;
    const int n = TruncToCoordinate(DesignPixelsToMm(h - origin, zoom, 0));
    const int step = zoom < 0.5 ? 2 : 1;
    // Ticks above the ruler's top are skipped by calculation, not one by one.
    for (int i = FirstTick(-origin, zoom, step); i < n; i += step) {
        const int p = MmToDesignPixels(i, zoom, 0) + origin;
        if (p <= 0)
            continue;
        const bool major = i % 5 == 0;
        Line(canvas, clBlack, major ? 16 : 18, p, 22, p);
        if (!major)
            continue;
        const int r = i % 100;
        const QString low = (i >= 100 && r < 10) ? QStringLiteral("0%1").arg(r) : QString::number(r);
        const TSize lowSize = canvas->TextExtent(low);
        canvas->TextOut(15 - lowSize.cx, p - lowSize.cy / 2, low);
        if (i >= 100) {
            const QString high = QString::number(i / 100);
            const TSize highSize = canvas->TextExtent(high);
            canvas->TextOut(15 - highSize.cx, p - highSize.cy / 2 - 12, high);
        }
    }
    UniteRect(dirty, TRect(0, 0, w, h));
}
