#pragma once
// The linked size fields of the text dialogs (font height, character width, size in
// points, height of a capital E) as arithmetic on numbers: which font kind a name is,
// the unit conversions, and the recalculation after one field changed. No widgets: the
// text dialog and the text group dialog read their fields, call RecalcFontSizes and
// write back what it returns while their updating flag is set.
//
// Bitmap printer fonts (A, B, D, E, F, G, H at the resolution code) snap height and
// width to whole magnifications 1..10 of their cell; a spin step decides whether the
// magnification rounds up or down, a typed value rounds to the nearest.

#include <QString>

class TGraphText;

// Points per millimetre and millimetres per point of the size fields.
constexpr double kPointsPerMm = 2.8346278133681049;
constexpr double kMmPerPoint = 0.35278;

// The field that changed.
enum class TFontSizeField { Height, Width, Points, EHeight };

// How a bitmap font's magnification is rounded: to the nearest, or up after an
// up-click and down after a down-click of the field's spin buttons.
enum class TSizeRounding { Nearest, Up, Down };

// What a font name stands for at a resolution code.
enum class TFontKind {
    BitmapPrinterFont,    // a placeholder of a bitmap font defined at the code
    ScalablePrinterFont,  // any other "$ZebraFont..." placeholder
    ScreenFont,           // a screen font's name, and the empty name (no font chosen)
};

TFontKind GetFontKind(const QString& fontName, int dpiCode);

// The resolution code the bitmap-font rules use for a text: its label's, else the
// current one (CurrentDpiCode).
int FontRulesDpiCode(const TGraphText& text);

// The four size fields in their units (mm, mm, points, mm).
struct TFontSizes {
    double height = 0.0;
    double width = 0.0;
    double points = 0.0;
    double eHeight = 0.0;
};

// Glyph ratios of the screen font that shows a font: the capital E's share of the
// cell and the share all characters' ink spans together.
struct TFontRatios {
    double capitalE = 0.0;
    double body = 0.0;
};

// The screen font that shows a font: a placeholder's preview font, a screen font itself.
QString ScreenFontOf(const QString& fontName);
// The ratios of the screen font that shows fontName, from the program-wide glyph
// metrics cache.
TFontRatios GetFontSizeRatios(const QString& fontName);

double PointsFromMm(double mm);
double MmFromPoints(double points);
// E height of a font height: height x E ratio / body ratio; 0 for an E ratio of 0. A
// body ratio not above 0 counts as 1.
double EHeightFromHeight(double height, const TFontRatios& ratios);
// Font height of an E height: E height x body ratio / E ratio. Only meaningful for an
// E ratio above 0 (RecalcFontSizes never asks otherwise).
double HeightFromEHeight(double eHeight, const TFontRatios& ratios);

// The font height a text opens with: its font height, else its box height, else 10 mm.
double FontSizeAtOpen(double fontHeight, double boxHeight);

// Height and width of a bitmap font's cell at the magnification that the height gives
// (rounded as asked), that magnification taken on both axes. False, with both
// unchanged, for a name that is no bitmap font at the code.
bool BitmapFontCellForHeight(const QString& fontName, int dpiCode, double heightMm, TSizeRounding rounding,
                             double& height, double& width);

// The fields after field changed to the value it holds in fields, for the font at the
// resolution code, with the fixed relation of height and width or without, rounding a
// bitmap font's magnification as asked. Fields the rules leave alone keep their values:
//
// Bitmap printer font: the magnification comes from the height (a height or E-height
//   change), the width (a width change) or is 1 (a points change); with the fixed
//   relation height, width and E height take the magnified cell, else a height change
//   sets height and E height, a width change the width, and nothing else changes.
// Scalable printer font, fixed relation: the changed value (points converted to mm, an
//   E height to its font height) becomes both height and width, points and E height
//   follow from it. Without it, height, points and E height follow each other and a
//   width change alone changes nothing.
// Screen font: height, points and E height follow each other; the width is not used.
//
// With an E ratio of 0 the E height follows as 0, and an E-height change changes nothing.
TFontSizes RecalcFontSizes(const TFontSizes& fields, TFontSizeField changed, const QString& fontName, int dpiCode,
                           bool fixedRelation, TSizeRounding rounding, const TFontRatios& ratios);
