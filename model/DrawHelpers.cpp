/*
 * Sets up canvas pens and brushes for frames, draws lines, rounded rectangles and small filled
 * triangles, and turns bitmaps by quarter turns. The pen setters build on each other: the tracking
 * pen starts from the mouse-over pen, which starts from the reset state. They leave their settings
 * on the canvas, while the triangle marker puts back the pen mode and colour it changes.
 */
#include "model/DrawHelpers.h"

#include <QImage>

#include <cstring>

void ResetCanvas(TCanvas* canvas)
{
    canvas->Pen.Color = clBlack;
    canvas->Pen.Style = psSolid;
    canvas->Pen.Width = 1;
    canvas->Pen.Mode = pmCopy;
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = clBlack;
}

void SetMouseOverFramePen(TCanvas* canvas)
{
    ResetCanvas(canvas);
    canvas->Pen.Color = clBlue;
    canvas->Pen.Style = psDot;
    canvas->Brush.Style = bsClear;
}

// The mode is set last because the reset inside the mouse-over setup puts it back to pmCopy. With
// pmNotXor, drawing the same frame a second time removes it again.
void SetTrackingFramePen(TCanvas* canvas)
{
    SetMouseOverFramePen(canvas);
    canvas->Pen.Mode = pmNotXor;
}

void DrawLine(TCanvas* canvas, int x1, int y1, int x2, int y2)
{
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
}

void DrawRoundRect(TCanvas* canvas, int x1, int y1, int x2, int y2, int radius)
{
    // RoundRect takes the full width and height of the corner ellipse, hence the doubling: radius
    // 5 gives 10 by 10.
    canvas->RoundRect(x1, y1, x2, y2, 2 * radius, 2 * radius);
}

TColor GetDisabledControlColor() { return RGB(181, 189, 204); }

namespace {

enum class Turn { By90, By180, By270 };

// Copies pixel by pixel into a second bitmap, with the sides swapped for quarter turns, then
// assigns it back; a null bitmap is ignored.
void RotateBitmap(TBitmap* bitmap, Turn turn)
{
    if (!bitmap)
        return;
    const int w = bitmap->Width();
    const int h = bitmap->Height();
    const bool swap = turn != Turn::By180;
    TBitmap work;  // 24 bits, as the turned bitmap ends
    work.SetSize(swap ? h : w, swap ? w : h);
    bitmap->SetPixelFormat(pf24bit);
    if (w > 0 && h > 0) {
        for (int r = 0; r < h; ++r) {
            const QRgb* src = reinterpret_cast<const QRgb*>(static_cast<const TBitmap*>(bitmap)->ScanLine(r));
            for (int c = 0; c < w; ++c) {
                int tc, tr;
                switch (turn) {
                // Clockwise: with w = 3 and h = 2, the top left pixel (0, 0) lands at column 1,
                // row 0, the top right corner.
                case Turn::By90: tc = h - 1 - r; tr = c; break;
                case Turn::By180: tc = w - 1 - c; tr = h - 1 - r; break;
                default: tc = r; tr = w - 1 - c; break;
                }
                reinterpret_cast<QRgb*>(work.ScanLine(tr))[tc] = src[c];
            }
        }
    }
    TCanvas* canvas = bitmap->Canvas();
    canvas->Pen.Color = clWhite;
    canvas->Pen.Style = psSolid;
    canvas->Pen.Width = 1;
    canvas->Pen.Mode = pmCopy;
    canvas->Brush.Color = clWhite;
    canvas->Brush.Style = bsSolid;
    canvas->CopyMode = cmSrcCopy;
    bitmap->Assign(work);
}

}  // namespace

void RotateBitmap90(TBitmap* bitmap) { RotateBitmap(bitmap, Turn::By90); }
void RotateBitmap180(TBitmap* bitmap) { RotateBitmap(bitmap, Turn::By180); }
void RotateBitmap270(TBitmap* bitmap) { RotateBitmap(bitmap, Turn::By270); }

// Fills the triangle with n one-pixel-wide segments. Even directions have their tip at (x, y) and
// point up, right, down and left for 0, 2, 4 and 6; odd ones are right-angled. A direction outside
// 0..7 draws nothing.
void DrawTriangleMarker(TBitmap* bitmap, int x, int y, TColor color, TPenMode mode, int direction, int n)
{
    if (direction < 0 || direction > 7)
        return;
    TCanvas* canvas = bitmap->Canvas();
    const TPenMode oldMode = canvas->Pen.Mode;
    const TColor oldColor = canvas->Pen.Color;
    canvas->Pen.Mode = mode;
    canvas->Pen.Color = color;
    for (int i = 0; i < n; ++i) {
        // LineTo leaves out its end point, so direction 0 covers 1, 3, 5... pixels from the tip
        // down.
        int fx, fy, tx, ty;  // segment i, the end point excluded
        switch (direction) {
        case 0: fx = x - i; fy = y + i; tx = x + i + 1; ty = y + i; break;
        case 1: fx = x - n + i + 1; fy = y + i; tx = x + 1; ty = y + i; break;
        case 2: fx = x - i; fy = y - i; tx = x - i; ty = y + i + 1; break;
        case 3: fx = x - i; fy = y - n + i; tx = x + 1; ty = y - n + i; break;
        case 4: fx = x - i; fy = y - i; tx = x + i + 1; ty = y - i; break;
        case 5: fx = x; fy = y - n + i; tx = x + i + 1; ty = y - n + i; break;
        case 6: fx = x + i; fy = y - i; tx = x + i; ty = y + i + 1; break;
        case 7: fx = x; fy = y + i; tx = x + n - i; ty = y + i; break;
        default: fx = fy = tx = ty = 0; break;
        }
        canvas->MoveTo(fx, fy);
        canvas->LineTo(tx, ty);
    }
    canvas->Pen.Mode = oldMode;
    canvas->Pen.Color = oldColor;
}
