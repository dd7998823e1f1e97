#pragma once
// Canvas presets and small drawing routines shared by the label objects.

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Types.h"

// The state every object's drawing starts from: black solid pen of width 1 in copy
// mode, solid black brush.
void ResetCanvas(TCanvas* canvas);

// That state, then the pen of an object's mouse-over frame: dotted blue, no fill.
void SetMouseOverFramePen(TCanvas* canvas);
// That state, then the pen of a tracking frame: dotted blue in not-xor mode, no fill,
// so that drawing the frame a second time erases it.
void SetTrackingFramePen(TCanvas* canvas);

// A rectangle from (x1, y1) to (x2, y2) whose corner ellipses are 2 * radius wide and
// high, with the canvas's current pen and brush.
void DrawRoundRect(TCanvas* canvas, int x1, int y1, int x2, int y2, int radius);

// A line from (x1, y1) to (x2, y2), the end point excluded, with the canvas's pen.
void DrawLine(TCanvas* canvas, int x1, int y1, int x2, int y2);

// The colour of a combo box whose choice is not available: RGB(181, 189, 204).
TColor GetDisabledControlColor();

// Turn the bitmap in place, clockwise by 90, 180 or 270 degrees. The bitmap ends as
// 24 bits per pixel; its canvas is left with a white solid pen of width 1 and a white
// solid brush in copy mode, and source-copy as copy mode.
void RotateBitmap90(TBitmap* bitmap);
void RotateBitmap180(TBitmap* bitmap);
void RotateBitmap270(TBitmap* bitmap);

// A filled triangle of n one-pixel lines at (x, y) on the bitmap's canvas, pointing in
// direction 0 up, 1 up right, 2 right, 3 down right, 4 down, 5 down left, 6 left,
// 7 up left; drawn with the given pen colour and mode, which are put back afterwards.
// Any other direction draws nothing.
void DrawTriangleMarker(TBitmap* bitmap, int x, int y, TColor color, TPenMode mode, int direction, int n);
