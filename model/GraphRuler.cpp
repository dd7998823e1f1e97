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

// Pixels kept clear between two numbers along a ruler.
constexpr int kNumberGap = 4;
// The ruler's ticks start here across the ruler; the numbers stay on the other side.
constexpr int kTickStart = 16;

int TickStep(double zoom) { return zoom < 0.5 ? 2 : 1; }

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
    const int step = TickStep(zoom);
    // The longest numbers are those furthest from the label's edge on either side.
    const int longest = std::max(canvas->TextWidth(QString::number(std::max(n, 0))),
                                 canvas->TextWidth(QString::number(-TruncToCoordinate(std::max(L, 0.0)))));
    const int interval = NumberInterval(zoom, longest);
    auto tick = [&](int p, int mm, int shown) {
        if (p <= 0)
            return;
        const bool major = mm % 5 == 0;
        Line(canvas, clBlack, p, major ? 16 : 18, p, 22);
        if (mm % interval == 0) {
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

int TGraphRuler::NumberInterval(double zoom, int longestNumber)
{
    const int first = TickStep(zoom) * 5;
    // 5, 10, 20, 50, 100, 200, 500, ... from the first one on.
    for (int base = 5; base <= 5000000; base *= 10)
        for (const int factor : {1, 2, 4}) {
            const int interval = base * factor;
            if (interval >= first && MmToDesignPixels(interval, zoom, 0) >= longestNumber + kNumberGap)
                return interval;
        }
    return 20000000;
}

std::vector<TRulerNumber> TGraphRuler::VerticalNumbers(const TCanvas& canvas, int w, int h, int scrollY, double zoom)
{
    std::vector<TRulerNumber> numbers;
    const int origin = 10 - scrollY;
    const int n = TruncToCoordinate(DesignPixelsToMm(h - origin, zoom, 0));
    if (n <= 0 || w <= 0)
        return numbers;
    const int interval = NumberInterval(zoom, canvas.TextWidth(QString::number(n)));
    // Numbers above the ruler's top are skipped by calculation, not one by one.
    for (int i = FirstTick(-origin, zoom, interval); i < n; i += interval) {
        const int p = MmToDesignPixels(i, zoom, 0) + origin;
        if (p <= 0)
            continue;
        TRulerNumber number;
        number.mm = i;
        number.text = QString::number(i);
        const TSize size = canvas.TextExtent(number.text);
        // Turned to read upwards: the cell's length runs along the ruler, centred on the
        // tick, and its height across it, ending where the ticks begin.
        const int right = std::min(kTickStart - 1, w);
        const int left = std::max(1, right - size.cy);
        number.cell = TRect(left, p - size.cx / 2, left + size.cy, p - size.cx / 2 + size.cx);
        numbers.push_back(number);
    }
    return numbers;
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
    const int step = TickStep(zoom);
    // Ticks above the ruler's top are skipped by calculation, not one by one.
    for (int i = FirstTick(-origin, zoom, step); i < n; i += step) {
        const int p = MmToDesignPixels(i, zoom, 0) + origin;
        if (p > 0)
            Line(canvas, clBlack, i % 5 == 0 ? 16 : 18, p, 22, p);
    }
    canvas->Font.Orientation = 900;
    // A text turned upwards has its cell's top left corner at the bottom left.
    for (const TRulerNumber& number : VerticalNumbers(*canvas, w, h, scrollY, zoom))
        canvas->TextOut(number.cell.left, number.cell.bottom, number.text);
    canvas->Font.Orientation = 0;
    UniteRect(dirty, TRect(0, 0, w, h));
}
