/*
 * Computes snapped points, resized rectangles and scaled object positions without keeping any
 * state. Pixel coordinates are turned into millimetres, snapped there and turned back, so the grid
 * follows the zoom. A resize runs in two stages: CalcResizedRect finds the new pixel rectangle,
 * then MakeResizeFrame turns old and new rectangle into the factors that the position functions or
 * FlatEdgeResize use.
 */
#include "document/SnapGeometry.h"

#include "core/Units.h"

#include <algorithm>
#include <cmath>

namespace {

// Millimetres snapped to the spacing: the remainder is dropped, and a whole step added
// when it was more than half a step.
double SnapMm(double mm, double spacing)
{
    // fmod keeps the sign of mm, so a negative remainder never passes the half-step test. With
    // spacing 5, 7.6 leaves 2.6 and becomes 10, 7.5 leaves 2.5 and becomes 5, and -8 leaves -3 and
    // becomes -5. The spacing must be above 0, which SnapsX and SnapsY check for the callers.
    const double r = std::fmod(mm, spacing);
    mm -= r;
    if (r > spacing / 2)
        mm += spacing;
    return mm;
}

bool SnapsX(const TSnapGrid& grid) { return grid.on && grid.x > 0; }
bool SnapsY(const TSnapGrid& grid) { return grid.on && grid.y > 0; }

}  // namespace

int SnapX(int x, const TSnapGrid& grid)
{
    if (!SnapsX(grid))
        return x;
    // Grid lines count from the label's left margin, so it is taken off before snapping and added
    // back after. At zoom 1 with margin 2 and spacing 5, pixel 100 is 10 mm, 8 mm from the margin,
    // snaps to 10 and returns as pixel 120.
    const double mm = SnapMm(DesignPixelsToMm(x, grid.zoom, 0) - grid.labelLeft, grid.x);
    return MmToDesignPixels(mm + grid.labelLeft, grid.zoom, 0);
}

int SnapY(int y, const TSnapGrid& grid)
{
    if (!SnapsY(grid))
        return y;
    const double mm = SnapMm(DesignPixelsToMm(y - 10, grid.zoom, 0), grid.y);
    return MmToDesignPixels(mm, grid.zoom, 0) + 10;
}

int ChooseSnapHandle(const TRect& s, const TPoint& press, bool snapping)
{
    if (!snapping)
        return kNoSnapHandle;
    const int x1 = s.left + s.Width() / 3;
    const int x2 = s.right - s.Width() / 3;
    const int y1 = s.top + s.Height() / 3;
    const int y2 = s.bottom - s.Height() / 3;
    // For a selection from 0 to 100 the limits are 33 and 67, both belonging to the outer columns.
    // At zero width both limits coincide, and the middle column cannot be hit.
    const int column = press.x <= x1 ? 0 : press.x >= x2 ? 2 : 1;
    const int row = press.y <= y1 ? 0 : press.y >= y2 ? 2 : 1;
    static constexpr int handles[3][3] = {{0, 1, 2}, {3, kSnapHandleCentre, 4}, {5, 6, 7}};
    return handles[row][column];
}

TPoint SnapHandlePoint(const TRect& r, int handle)
{
    const int midX = r.left + r.Width() / 2;
    const int midY = r.top + r.Height() / 2;
    switch (handle) {
    case 0: return TPoint(r.left, r.top);
    case 1: return TPoint(midX, r.top);
    case 2: return TPoint(r.right, r.top);
    case 3: return TPoint(r.left, midY);
    case 4: return TPoint(r.right, midY);
    case 5: return TPoint(r.left, r.bottom);
    case 6: return TPoint(midX, r.bottom);
    case 7: return TPoint(r.right, r.bottom);
    case kSnapHandleCentre: return TPoint(midX, midY);
    default: return TPoint();
    }
}

TPoint SnapHandleCorrection(const TRect& moved, int handle, const TSnapGrid& grid)
{
    // Needed because SnapHandlePoint answers (0, 0) for an unknown handle, and snapping that point
    // could produce a shift: at zoom 1 and spacing 5, y = 0 would snap to pixel 10.
    if (handle != kSnapHandleCentre && (handle < 0 || handle > 7))
        return TPoint();
    const TPoint p = SnapHandlePoint(moved, handle);
    return TPoint(SnapX(p.x, grid) - p.x, SnapY(p.y, grid) - p.y);
}

bool GripMovesLeft(int grip) { return grip == 0 || grip == 3 || grip == 5; }
bool GripMovesRight(int grip) { return grip == 2 || grip == 4 || grip == 7; }
bool GripMovesTop(int grip) { return grip == 0 || grip == 1 || grip == 2; }
bool GripMovesBottom(int grip) { return grip == 5 || grip == 6 || grip == 7; }
bool IsCornerGrip(int grip) { return grip == 0 || grip == 2 || grip == 5 || grip == 7; }

TRect CalcResizedRect(const TRect& r, const TPoint& press, int x, int y, int grip, const TSnapGrid& grid)
{
    TRect n = r;
    int dx = x - press.x;
    int dy = y - press.y;
    if (IsCornerGrip(grip)) {
        if (r.Width() == 0 || r.Height() == 0)
            return n;
        const double ratio = double(r.Width()) / double(r.Height());
        // Grips 0 and 7 move both sides the same way, 2 and 5 the opposite ways.
        const int sign = (grip == 0 || grip == 7) ? 1 : -1;
        const int xEdge = GripMovesLeft(grip) ? r.left : r.right;
        const int yEdge = GripMovesTop(grip) ? r.top : r.bottom;
        // The longer side leads and the other follows from the ratio. For a 200 by 100 rectangle
        // and grip 2, dx = 40 gives dy = -20, so the top rises and the result is 240 by 120.
        if (ratio >= 1) {
            dx = SnapX(xEdge + dx, grid) - xEdge;
            dy = sign * TruncToCoordinate(dx / ratio);
        } else {
            dy = SnapY(yEdge + dy, grid) - yEdge;
            dx = sign * TruncToCoordinate(dy * ratio);
        }
        if (GripMovesLeft(grip))
            n.left = std::min(r.left + dx, r.right);
        else
            n.right = std::max(r.right + dx, r.left);
        if (GripMovesTop(grip))
            n.top = std::min(r.top + dy, r.bottom);
        else
            n.bottom = std::max(r.bottom + dy, r.top);
        return n;
    }
    // Edge grips are held at the opposite side first and snapped last, so with the grid active the
    // returned side lies on a grid line.
    switch (grip) {
    case 1: n.top = SnapY(std::min(r.top + dy, r.bottom), grid); break;
    case 6: n.bottom = SnapY(std::max(r.top, r.bottom + dy), grid); break;
    case 3: n.left = SnapX(std::min(r.left + dx, r.right), grid); break;
    case 4: n.right = SnapX(std::max(r.left, r.right + dx), grid); break;
    default: break;
    }
    return n;
}

TResizeFrame MakeResizeFrame(const TRect& r, const TRect& n, double zoom, double leftMargin)
{
    TResizeFrame f;
    f.left = DesignPixelsToMm(r.left, zoom, 0) - leftMargin;
    f.right = DesignPixelsToMm(r.right, zoom, 0) - leftMargin;
    f.top = DesignPixelsToMm(r.top - 10, zoom, 0);
    f.bottom = DesignPixelsToMm(r.bottom - 10, zoom, 0);
    // A zero extent keeps the default factor of 1 and avoids a division by zero.
    if (r.Width() != 0)
        f.sx = double(n.Width()) / double(r.Width());
    if (r.Height() != 0)
        f.sy = double(n.Height()) / double(r.Height());
    return f;
}

double ScaledPosNearSideMoved(double far, double factor, double pos, double size, double trackingSize)
{
    // Scales the gap between the fixed far side and the object's far edge, then steps back by the
    // tracking size to reach its position.
    return far - factor * (far - pos - size) - trackingSize;
}

double ScaledPosFarSideMoved(double near, double factor, double pos) { return near + factor * (pos - near); }

bool IsFlatForGrip(const TRect& r, int grip)
{
    if (grip == 1 || grip == 6)
        return r.Height() < 1;
    if (grip == 3 || grip == 4)
        return r.Width() < 1;
    return false;
}

TFlatResize FlatEdgeResize(int grip, const TResizeFrame& frame, const TRect& n, double zoom, double leftMargin)
{
    TFlatResize out;
    switch (grip) {
    case 1:
        // A line at 20 mm whose top grip is dragged to 15 gets size 5 and position 15; dragged to
        // 25 it gets size -5 and position 25.
        out.size = frame.top - DesignPixelsToMm(n.top - 10, zoom, 0);
        out.hasPos = true;
        out.pos = frame.top - out.size;
        break;
    case 6: out.size = DesignPixelsToMm(n.bottom - 10, zoom, 0) - frame.bottom; break;
    case 3: {
        const double o = DesignPixelsToMm(n.left, zoom, 0) - leftMargin;
        out.size = frame.left - o;
        out.hasPos = true;
        out.pos = o;
        break;
    }
    case 4: out.size = DesignPixelsToMm(n.right, zoom, 0) - leftMargin - frame.right; break;
    default: break;
    }
    return out;
}

double KeyMoveTarget(double v, bool towardsLarger, bool wholeMillimetres)
{
    const double step = wholeMillimetres ? 1.0 : 0.1;
    if (towardsLarger) {
        double g = wholeMillimetres ? std::ceil(v) : std::ceil(v * 10) / 10;
        // A value already on the grid would otherwise stay put. In tenths, 12.34 moves up to 12.4,
        // but 12.395 is within 0.01 of 12.4 and goes on to 12.5.
        if (g - v < 0.01)
            g += step;
        return g;
    }
    double g = wholeMillimetres ? std::floor(v) : std::floor(v * 10) / 10;
    if (v - g < 0.01)
        g -= step;
    return g;
}
