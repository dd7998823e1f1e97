#pragma once
// Checking and applying the values of the automation interface's object-data methods
// to one object. The values are the interface's own (enumeration codes, 1/0 shorts,
// millimetres); "not given" follows the shared rule of AutoResults.h (-1, -1.0 within
// 0.001, an empty text). Every refusal comes before the first change, so an object
// that was refused is exactly as it was. Nothing here redraws or makes an undo step.

#include "app/automation/AutomationTypes.h"

#include <QString>

#include <cstdint>

class TGraphText;
class TGraphBarcode;
class TGraphBild;
class TGraphKreis;
class TGraphLinie;
class TGraphRechteck;

struct TAutoTextData {
    QString Data;
    std::int32_t FontType = -1;
    QString FontName;
    double CharHeightMm = -1.0;
    double CharWidthMm = -1.0;
    std::int32_t Orientation = -1;
    std::int32_t Alignment = -1;
    std::int16_t Bold = -1;
    std::int16_t Italic = -1;
    std::int32_t FieldType = -1;
    std::int32_t LineSpacing = -1;
    std::int32_t SnCharacterSet = -1;
    QString SnMask;
    std::int32_t SnIncrement = 0;
};

struct TAutoBarcodeData {
    QString Data;
    std::int32_t BarcodeType = -1;
    double PrintRatio = -1.0;
    std::int32_t ModuleWidth = -1;
    std::int32_t Orientation = -1;
    std::int32_t FieldType = -1;
    std::int32_t SnCharacterSet = -1;
    QString SnMask;
    std::int32_t SnIncrement = 0;
};

struct TAutoImageData {
    QString Filename;
    std::int16_t Crop = -1;
    double Rotation = -1.0;
    std::int16_t MirrorH = -1;
    std::int16_t MirrorV = -1;
    std::int16_t Invert = -1;
    std::int16_t Dither = -1;
    std::int16_t Quantisize = -1;
};

struct TAutoEllipseData {
    std::int16_t SolidFilled = -1;
    double LineWidthMm = -1.0;
};

struct TAutoLineData {
    double LineWidthMm = -1.0;
    double VectorBeginXPosMm = -1.0;
    double VectorBeginYPosMm = -1.0;
    double VectorEndXPosMm = -1.0;
    double VectorEndYPosMm = -1.0;
};

struct TAutoBoxData {
    std::int16_t SolidFilled = -1;
    double LineWidthMm = -1.0;
    std::int16_t RoundedCorner = -1;
    double CornerRadiusMm = -1.0;
};

// Whether a screen font of this name can be drawn: the font system has the family
// (ignoring case), or configures an installed family in its place (as Liberation Sans
// stands in for Arial), which is what the design view then draws.
bool IsInstalledScreenFont(const QString& name);

// A text's every property. eForbidden when the field type would change to or from a
// database column; eInvalidData for a screen font that is neither the object's own
// nor installed, a number that is not finite, or a text too long for a label file.
// A character size below 0 leaves it; a new height sets the width too. Counter
// settings apply only to a counter (after the field type changed); an increment of 0
// leaves it. A non-empty Data is the new content (a formula's new formula).
EResult ApplyExtTextData(TGraphText& text, const TAutoTextData& values);
// Only the font: the screen-font test above, then the font name, bold and italic.
EResult ApplyTextFont(TGraphText& text, std::int32_t fontType, const QString& fontName, std::int16_t bold,
                      std::int16_t italic);
// Only the layout: the two character sizes, direction, alignment, line spacing.
EResult ApplyTextLayout(TGraphText& text, double charHeightMm, double charWidthMm, std::int32_t orientation,
                        std::int32_t alignment, std::int32_t lineSpacing);
// The content, also an empty one.
EResult ApplyTextContent(TGraphText& text, const QString& data);

// A barcode's every property. The symbology, direction and data are always taken
// (-1 gives ANSI Codabar and the normal direction; an empty Data empties it); the
// ratio and module width are tested (2.0..3.0, 1..8) and set only when they differ
// from the object's, the ratio cut down to one decimal.
EResult ApplyExtBarcodeData(TGraphBarcode& barcode, const TAutoBarcodeData& values);
EResult ApplyBarcodeContent(TGraphBarcode& barcode, const QString& data);

// The file (a relative name in the image folder) and the transforms; the picture is
// loaded and transformed once, with every new value.
EResult ApplyImageData(TGraphBild& image, const TAutoImageData& values);
EResult ApplyEllipseData(TGraphKreis& circle, const TAutoEllipseData& values);
// Then the line refits itself to its new end points.
EResult ApplyLineData(TGraphLinie& line, const TAutoLineData& values);
EResult ApplyBoxData(TGraphRechteck& box, const TAutoBoxData& values);
