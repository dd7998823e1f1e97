/*
 * Converts between the linked sizes of a font: height, width, points and the height of a capital
 * E. The font name and the resolution code first decide the font's kind, and the kind decides
 * which sizes follow the edited one. Bitmap printer fonts snap to a magnification step, while the
 * other kinds scale freely through the millimetre-point factors and the font's ratios. Nothing is
 * stored here; results go back by value or through reference parameters.
 */
#include "gui/objects/TextFontSizes.h"

#include "model/GraphText.h"
#include "model/LabelContext.h"
#include "model/TextMeasure.h"
#include "model/ZebraFonts.h"

#include <cstdint>

namespace {

int MagnificationRounding(TSizeRounding rounding)
{
    switch (rounding) {
    case TSizeRounding::Up: return zrUp;
    case TSizeRounding::Down: return zrDown;
    case TSizeRounding::Nearest: break;
    }
    return zrNearest;
}

// A body of zero or less counts as 1, which keeps the division in EHeightFromHeight defined. Both
// E height conversions use it, so they stay inverse to each other.
double BodyOf(const TFontRatios& ratios) { return ratios.body > 0.0 ? ratios.body : 1.0; }

}  // namespace

TFontKind GetFontKind(const QString& fontName, int dpiCode)
{
    if (!IsZebraFontName(fontName))
        return TFontKind::ScreenFont;
    // The kind depends on the resolution too: a printer font without a bitmap defined for this
    // code is treated as scalable.
    if (IsZebraBitmapFontDefined(ZebraFontNameToType(fontName), dpiCode))
        return TFontKind::BitmapPrinterFont;
    return TFontKind::ScalablePrinterFont;
}

int FontRulesDpiCode(const TGraphText& text)
{
    const TLabelContext* label = text.GetEtikette();
    const int labelCode = label ? label->GetLabelDpiCode() : -1;
    // Code 0 is valid; only a negative code or a text without a label falls back to the current
    // one.
    return labelCode >= 0 ? labelCode : CurrentDpiCode();
}

QString ScreenFontOf(const QString& fontName)
{
    QString screenFont;
    bool bold = false, italic = false;
    TZebraFontType font = zfNoPrinterFont;
    TGraphText::GetScreenFont(fontName, screenFont, bold, italic, font);
    return screenFont;
}

TFontRatios GetFontSizeRatios(const QString& fontName)
{
    double top = 0.0, body = 0.0, bottom = 0.0, capitalE = 0.0;
    std::uint8_t bottomChar = 32, topChar = 32;
    TGraphText::GetTextSizeInfo(ScreenFontOf(fontName), top, body, bottom, capitalE, bottomChar, topChar);
    return {capitalE, body};
}

double PointsFromMm(double mm) { return mm * kPointsPerMm; }

double MmFromPoints(double points) { return points * kMmPerPoint; }

double EHeightFromHeight(double height, const TFontRatios& ratios)
{
    return height * ratios.capitalE / BodyOf(ratios);
}

// The ratio capitalE must not be zero; RecalcFontSizes checks this before it calls. With capitalE
// 0.72 and body 1.2, an E height of 6 gives 6 * 1.2 / 0.72 = 10, and EHeightFromHeight turns 10
// back into 6.
double HeightFromEHeight(double eHeight, const TFontRatios& ratios)
{
    return eHeight * BodyOf(ratios) / ratios.capitalE;
}

double FontSizeAtOpen(double fontHeight, double boxHeight)
{
    if (fontHeight != 0.0)
        return fontHeight;
    if (boxHeight != 0.0)
        return boxHeight;
    return 10.0;
}

bool BitmapFontCellForHeight(const QString& fontName, int dpiCode, double heightMm, TSizeRounding rounding,
                             double& height, double& width)
{
    // For other kinds height and width keep the caller's values, so the result must be checked
    // before they are used.
    if (GetFontKind(fontName, dpiCode) != TFontKind::BitmapPrinterFont)
        return false;
    const TZebraFontType font = ZebraFontNameToType(fontName);
    const int m = CalcZebraFontMagnification(font, dpiCode, heightMm, zdHeight, MagnificationRounding(rounding));
    double gap = 0.0, baseline = 0.0;
    GetZebraFontMetrics(font, dpiCode, m, m, height, width, gap, baseline);
    return true;
}

TFontSizes RecalcFontSizes(const TFontSizes& fields, TFontSizeField changed, const QString& fontName, int dpiCode,
                           bool fixedRelation, TSizeRounding rounding, const TFontRatios& ratios)
{
    // Starting from a copy means a branch writes only the sizes that follow the edit; the rest
    // come back as they were given.
    TFontSizes out = fields;
    // The E height cannot give a height without an E ratio.
    if (changed == TFontSizeField::EHeight && ratios.capitalE == 0.0)
        return out;

    switch (GetFontKind(fontName, dpiCode)) {
    case TFontKind::BitmapPrinterFont: {
        const TZebraFontType font = ZebraFontNameToType(fontName);
        double base = 0.0;
        int dimension = zdHeight;
        switch (changed) {
        case TFontSizeField::Height:
        case TFontSizeField::EHeight: base = fields.height; break;
        case TFontSizeField::Width: base = fields.width; dimension = zdWidth; break;
        case TFontSizeField::Points: base = 0.0; break;
        }
        const int m = CalcZebraFontMagnification(font, dpiCode, base, dimension, MagnificationRounding(rounding));
        double h = 0.0, w = 0.0, gap = 0.0, baseline = 0.0;
        GetZebraFontMetrics(font, dpiCode, m, m, h, w, gap, baseline);
        // With the fixed relation even the edited size is replaced by that of the magnified cell.
        // Without it only an edited height or width snaps, and the other dimension stays. Points
        // are not written for bitmap fonts.
        if (fixedRelation) {
            out.height = h;
            out.width = w;
            out.eHeight = EHeightFromHeight(h, ratios);
        } else if (changed == TFontSizeField::Height) {
            out.height = h;
            out.eHeight = EHeightFromHeight(h, ratios);
        } else if (changed == TFontSizeField::Width) {
            out.width = w;
        }
        return out;
    }
    case TFontKind::ScalablePrinterFont:
        if (fixedRelation) {
            // One size serves as height and width: typing width 5 beside height 8 makes both 5,
            // and points and E height follow from 5.
            double size = fields.height;
            switch (changed) {
            case TFontSizeField::Height: size = fields.height; break;
            case TFontSizeField::Width: size = fields.width; break;
            case TFontSizeField::Points: size = MmFromPoints(fields.points); break;
            case TFontSizeField::EHeight: size = HeightFromEHeight(fields.eHeight, ratios); break;
            }
            out.height = size;
            out.width = size;
            // Edited points or E height are left as typed, so a conversion there and back cannot
            // alter the number by rounding.
            if (changed != TFontSizeField::Points)
                out.points = PointsFromMm(size);
            if (changed != TFontSizeField::EHeight)
                out.eHeight = EHeightFromHeight(size, ratios);
            return out;
        }
        if (changed == TFontSizeField::Width)
            return out;
        break;  // without the fixed relation: as a screen font
    case TFontKind::ScreenFont:
        if (changed == TFontSizeField::Width)
            return out;
        break;
    }

    // Reached by screen fonts and by scalable fonts without the fixed relation; width stays as it
    // is.
    switch (changed) {
    case TFontSizeField::Height:
        out.points = PointsFromMm(fields.height);
        out.eHeight = EHeightFromHeight(fields.height, ratios);
        break;
    case TFontSizeField::Points:
        out.height = MmFromPoints(fields.points);
        // Uses the height just derived, because fields.height still holds the value from before
        // the edit.
        out.eHeight = EHeightFromHeight(out.height, ratios);
        break;
    case TFontSizeField::EHeight:
        out.height = HeightFromEHeight(fields.eHeight, ratios);
        out.points = PointsFromMm(out.height);
        break;
    case TFontSizeField::Width:
        break;
    }
    return out;
}
