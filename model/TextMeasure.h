#pragma once
// Metrics of the printer's bitmap fonts (A, B, D, E, F, G, H) and the program-wide
// glyph metrics cache of the text objects.
//
// A bitmap font's cell is a fixed dot matrix per resolution, enlarged by whole
// magnifications 1..10 in each direction. The cells convert between dots and
// millimetres with dpi x 0.04 dots per millimetre (not dpi / 25.4): the sizes stored
// in labels were made with that factor. The dpi is always that of the resolution code
// passed, so that a size and its magnification agree for the printer at hand.
//
// The measuring and line rendering of text objects are operations of TGraphText
// (model/GraphText.h); they live in TextMeasure.cpp beside these tables.

#include "tessmet/ZebraFontType.h"

class TTextSizeInfoHelper;

// Dimension argument of CalcZebraFontMagnification.
enum TZebraFontDimension { zdHeight = 0, zdWidth = 1 };
// Rounding of CalcZebraFontMagnification: any value other than these two rounds to
// the nearest whole number, ties to even.
enum TZebraFontRounding { zrNearest = 0, zrUp = 1, zrDown = 2 };

// The main window's current resolution code (0..3 for 150, 203, 300, 600 dpi), 2
// (300 dpi) without a main window. A text object of a label uses its label's own
// resolution instead; this one only serves texts without a label.
int CurrentDpiCode();

// True for the bitmap fonts A, B, D, E, F, G and H (ids 1..7), whose cells the table
// holds at the resolution code (at CurrentDpiCode without one).
bool IsZebraBitmapFontDefined(TZebraFontType font, int dpiCode);
bool IsZebraBitmapFontDefined(TZebraFontType font);

// The magnification 1..10 that gives the size in millimetres in the dimension at the
// resolution code; -1 when the font is not defined there or its base size is 0.
int CalcZebraFontMagnification(TZebraFontType font, int dpiCode, double sizeMm, int dimension, int rounding);

// Cell height, cell width, inter-character gap and baseline in millimetres at the two
// magnifications. Every output stays -1.0 for a font id or code outside the table; the
// defined flag is not tested.
void GetZebraFontMetrics(TZebraFontType font, int dpiCode, int heightMagnification, int widthMagnification,
                         double& height, double& width, double& gap, double& baseline);

// The cell height (width) in dots at the magnification; 1 for a font that is not defined.
int GetZebraFontHeightDots(TZebraFontType font, int dpiCode, int magnification);
int GetZebraFontWidthDots(TZebraFontType font, int dpiCode, int magnification);

// The one glyph metrics cache of the program (made on first use, kept until the end).
TTextSizeInfoHelper* GetTextSizeInfoHelper();
