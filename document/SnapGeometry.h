#pragma once
// The arithmetic of moving and resizing a selection in the design view, as pure
// functions of numbers, points and rectangles. Coordinates are design pixels that
// already hold the scroll offsets: 10 pixels per millimetre at zoom 1, y = 0 mm at
// pixel 10, x = 0 mm at the label's left margin. Conversions use DesignPixelsToMm and
// MmToDesignPixels with offset 0.

#include "platform/Types.h"

// Handle numbers of a moved selection: the grips' numbering, and the centre.
constexpr int kSnapHandleCentre = -2;
constexpr int kNoSnapHandle = 255;
// Grip number meaning no grip.
constexpr int kNoGrip = 255;

// The grid positions snap to, as the settings and the label give it.
struct TSnapGrid {
    bool on = false;       // "RasterEin"
    double x = 0.0;        // "RasterX" (mm); not above 0: x does not snap
    double y = 0.0;        // "RasterY" (mm); not above 0: y does not snap
    double labelLeft = 0.0;
    double zoom = 1.0;
};

// The nearest grid line of one coordinate; a remainder of exactly half the spacing
// rounds down, and a negative position is cut towards 0. Unchanged when the grid is off
// or its spacing on that axis is not above 0.
int SnapX(int x, const TSnapGrid& grid);
int SnapY(int y, const TSnapGrid& grid);

// The part of a selection S that a move grabbed at the press point: S in thirds (sizes
// truncated), rows top 0 1 2, middle 3 -2 4, bottom 5 6 7; kNoSnapHandle without
// snapping.
int ChooseSnapHandle(const TRect& s, const TPoint& press, bool snapping);
// The handle's point on a rectangle (halves truncated); (0, 0) for any other handle.
TPoint SnapHandlePoint(const TRect& r, int handle);
// How far the handle's point on the moved rectangle must move to lie on the grid.
TPoint SnapHandleCorrection(const TRect& moved, int handle, const TSnapGrid& grid);

// The selection rectangle R resized by dragging grip 0..7 from press to (x, y). Corner
// grips keep R's aspect ratio (the x edge follows when width >= height, else the y
// edge, snapped on that axis only) and change nothing when R has no width or no
// height; edge grips move their side and snap it. No side passes the opposite one
// before snapping.
TRect CalcResizedRect(const TRect& r, const TPoint& press, int x, int y, int grip, const TSnapGrid& grid);

// Grips by the sides they move.
bool GripMovesLeft(int grip);    // 0, 3, 5
bool GripMovesRight(int grip);   // 2, 4, 7
bool GripMovesTop(int grip);     // 0, 1, 2
bool GripMovesBottom(int grip);  // 5, 6, 7
bool IsCornerGrip(int grip);     // 0, 2, 5, 7

// A resize of the selection from R to N in millimetres: R's sides (x less the label's
// left margin when the selection is measured from the label) and the scale factors
// width(N) / width(R) and height(N) / height(R) (1 on an axis where R has no extent).
struct TResizeFrame {
    double left = 0.0;
    double right = 0.0;
    double top = 0.0;
    double bottom = 0.0;
    double sx = 1.0;
    double sy = 1.0;
};
TResizeFrame MakeResizeFrame(const TRect& r, const TRect& n, double zoom, double leftMargin);

// An object's new tracking position on one axis, from its committed position and size
// and its tracking size after its own setter adjusted the scaled size. The far side
// of the frame stays fixed (grip moves the near side) or the near side stays fixed.
double ScaledPosNearSideMoved(double far, double factor, double pos, double size, double trackingSize);
double ScaledPosFarSideMoved(double near, double factor, double pos);

// An edge grip on a selection without extent on its axis (a horizontal line dragged by
// its top or bottom grip, a vertical one by a side grip) sets an absolute size, which
// may be negative; the grip's side moves the position too.
struct TFlatResize {
    double size = 0.0;
    bool hasPos = false;
    double pos = 0.0;
};
// True when R is flat on the axis of edge grip 1, 3, 4 or 6.
bool IsFlatForGrip(const TRect& r, int grip);
TFlatResize FlatEdgeResize(int grip, const TResizeFrame& frame, const TRect& n, double zoom, double leftMargin);

// Where an arrow key moves an edge at v mm: the next grid value (tenths of a
// millimetre, or whole ones) towards smaller or larger values, one step further when
// v lies within 0.01 mm of it.
double KeyMoveTarget(double v, bool towardsLarger, bool wholeMillimetres);
