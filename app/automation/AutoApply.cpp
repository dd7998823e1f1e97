/*
 * Checks values from an automation client and writes them to one label object. Each Apply function
 * first runs its tests and returns a refusal before any setter is called, then writes the values
 * that count as given. Text and barcode share the helpers for field type, counter settings and
 * content, while the converters turn interface codes into internal ones. The order of the setters
 * matters: the field type precedes the counter settings, the height precedes the width, and the
 * content comes last.
 */
#include "app/automation/AutoApply.h"

#include "app/automation/AutoConverters.h"
#include "app/automation/AutoResults.h"
#include "barcode/GraphBarcode.h"
#include "model/GraphBild.h"
#include "model/GraphKreis.h"
#include "model/GraphLinie.h"
#include "model/GraphRechteck.h"
#include "model/GraphText.h"
#include "model/ZebraFonts.h"

#include <cmath>

namespace {

constexpr int kDatabaseField = dftDatenbank;
constexpr int kSerialNumberField = dftSerienummer;

// A change of the field type to or from a database column would lose the column.
bool IsForbiddenFieldTypeChange(const TDataField& field, std::int32_t fieldType)
{
    // A type that is not given asks for no change, so it is never refused, even on a database
    // field.
    if (!IsGivenLong(fieldType))
        return false;
    const int current = field.GetDataFieldTyp();
    const int wanted = FromAutoFieldType(fieldType);
    // Keeping a database field as it is passes. The comparison uses the converted code, so an
    // unknown value such as 9 becomes 0 and is refused on a database field like any other change.
    return wanted != current && (wanted == kDatabaseField || current == kDatabaseField);
}

void ApplyFieldType(TDataField& field, std::int32_t fieldType)
{
    if (!IsGivenLong(fieldType))
        return;
    const int wanted = FromAutoFieldType(fieldType);
    if (wanted != field.GetDataFieldTyp())
        field.SetDataFieldTyp(static_cast<TDataFieldTyp>(wanted));
}

// The counter settings of a field that is a counter now; setMask is the object's own,
// which refits it to the new mask.
template <typename SetMask>
void ApplyCounterSettings(TDataField& field, std::int32_t characterSet, const QString& mask, std::int32_t increment,
                          SetMask&& setMask)
{
    // This reads the type the object has now, so it must run after ApplyFieldType: a text turned
    // into a counter by the same call takes its counter settings too.
    if (field.GetDataFieldTyp() != kSerialNumberField)
        return;
    if (IsGivenLong(characterSet))
        field.SetCharacterSetTyp(static_cast<TCharacterSetTyp>(FromAutoCharacterSet(characterSet)));
    if (IsGivenText(mask))
        setMask(mask);
    // 0 is "unchanged" here: -1 is a counting step.
    if (increment != 0)
        field.SetSerialNumberInc(increment);
}

// A screen font the text may take: its own (whether installed or not) or an installed one.
bool IsAcceptedFont(const TGraphText& text, std::int32_t fontType, const QString& fontName)
{
    // Only screen fonts are tested by name. Printer font types, and -1 for an unchanged font, pass
    // whatever the name is.
    if (fontType != AutoValue(EFontType::eTTF))
        return true;
    // The object's own font is accepted first, so a client can send back what it read on a
    // computer that lacks the font.
    return fontName == text.GetFontName() || IsInstalledScreenFont(fontName);
}

void ApplyFont(TGraphText& text, std::int32_t fontType, const QString& fontName, std::int16_t bold,
               std::int16_t italic)
{
    if (IsGivenLong(fontType))
        text.StoreFontName(FromAutoFont(fontType, fontName));
    if (IsGivenShort(bold))
        text.SetBold(ShortToBool(bold));
    if (IsGivenShort(italic))
        text.SetItalic(ShortToBool(italic));
}

// Negative sizes, not only -1, leave a size as it is.
void ApplyLayout(TGraphText& text, double charHeightMm, double charWidthMm, std::int32_t orientation,
                 std::int32_t alignment, std::int32_t lineSpacing)
{
    // The height must come before the width, since setting it changes the width as well. With 5
    // and 3 the width ends at 3; with 5 and -1 it stays at what the new height gave.
    if (charHeightMm >= 0.0 && charHeightMm != text.GetFontSize())
        text.SetFontSize(charHeightMm);  // sets the width too
    if (charWidthMm >= 0.0 && charWidthMm != text.GetFontSizeX())
        text.SetFontSizeX(charWidthMm);
    if (IsGivenLong(orientation)) {
        const int wanted = FromAutoOrientation(orientation);
        if (wanted != text.GetOrientation())
            text.SetOrientation(static_cast<std::uint8_t>(wanted));
    }
    if (IsGivenLong(alignment)) {
        const int wanted = FromAutoAlignment(alignment);
        if (wanted != text.GetAlign())
            text.SetAlign(static_cast<std::uint8_t>(wanted));
    }
    if (IsGivenLong(lineSpacing))
        text.SetLineSpacing(lineSpacing);
}

bool AreStorable(std::initializer_list<const QString*> texts)
{
    // The list holds pointers so that the strings are not copied; they must point to existing
    // strings, as null is not tested.
    for (const QString* text : texts)
        if (!IsStorableText(*text))
            return false;
    return true;
}

// Both limits belong to the allowed range, so 2.0 and 3.0 pass.
bool IsRatioAllowed(double ratio) { return ratio >= 2.0 && ratio <= 3.0; }
bool IsModuleWidthAllowed(std::int32_t dots) { return dots >= 1 && dots <= 8; }

// Cut to one decimal; the small addition keeps 2.3 at 2.3 although 2.3 * 10 lies just
// below 23 in binary.
double CutRatio(double ratio) { return std::floor(ratio * 10.0 + 0.0001) / 10.0; }

// The object's own SetData refits it; a formula takes the text into its tree too.
template <typename T>
EResult ApplyContent(T& object, const QString& data)
{
    // The test is repeated here because ApplyTextContent and ApplyBarcodeContent come straight to
    // this function without a check of their own.
    if (!IsStorableText(data))
        return EResult::eInvalidData;
    object.SetData(data);
    object.TakeFormula(data);
    return EResult::eOk;
}

}  // namespace

bool IsInstalledScreenFont(const QString& name)
{
    const TScreenFonts* fonts = ScreenFonts();
    const QStringList families = fonts->Fonts();
    // The substitute is asked for only when the family itself is not installed; an empty answer
    // means that there is none.
    if (families.contains(name, Qt::CaseInsensitive))
        return true;
    return !fonts->Substitute(name).isEmpty();
}

EResult ApplyExtTextData(TGraphText& text, const TAutoTextData& v)
{
    // Data is tested here although it is written last. Otherwise a text that cannot be stored
    // would be noticed only after the other properties had changed.
    if (!AreWithin({v.CharHeightMm, v.CharWidthMm}, kCharSizeRange) ||
        !AreStorable({&v.Data, &v.FontName, &v.SnMask}))
        return EResult::eInvalidData;
    if (IsForbiddenFieldTypeChange(text, v.FieldType))
        return EResult::eForbidden;
    if (!IsAcceptedFont(text, v.FontType, v.FontName))
        return EResult::eInvalidData;

    // The field type goes first because the counter settings are skipped unless the object is a
    // counter by then.
    ApplyFieldType(text, v.FieldType);
    ApplyCounterSettings(text, v.SnCharacterSet, v.SnMask, v.SnIncrement,
                         [&text](const QString& mask) { text.SetMask(mask); });
    if (IsGivenLong(v.FontType))
        text.StoreFontName(FromAutoFont(v.FontType, v.FontName));
    // The -1 holds the line spacing back until bold and italic are set. The ApplyFont call after
    // it gets -1 as its type, so it leaves the font name stored above alone.
    ApplyLayout(text, v.CharHeightMm, v.CharWidthMm, v.Orientation, v.Alignment, -1);
    ApplyFont(text, -1, QString(), v.Bold, v.Italic);
    if (IsGivenLong(v.LineSpacing))
        text.SetLineSpacing(v.LineSpacing);
    // An empty Data leaves the content unchanged here, whereas ApplyTextContent would empty it.
    // The result can be ignored because the same test passed at the top.
    if (IsGivenText(v.Data))
        ApplyContent(text, v.Data);
    return EResult::eOk;
}

EResult ApplyTextFont(TGraphText& text, std::int32_t fontType, const QString& fontName, std::int16_t bold,
                      std::int16_t italic)
{
    // The name must be storable even when a printer font type makes the conversion ignore it.
    if (!IsStorableText(fontName) || !IsAcceptedFont(text, fontType, fontName))
        return EResult::eInvalidData;
    ApplyFont(text, fontType, fontName, bold, italic);
    return EResult::eOk;
}

EResult ApplyTextLayout(TGraphText& text, double charHeightMm, double charWidthMm, std::int32_t orientation,
                        std::int32_t alignment, std::int32_t lineSpacing)
{
    if (!AreWithin({charHeightMm, charWidthMm}, kCharSizeRange))
        return EResult::eInvalidData;
    ApplyLayout(text, charHeightMm, charWidthMm, orientation, alignment, lineSpacing);
    return EResult::eOk;
}

EResult ApplyTextContent(TGraphText& text, const QString& data) { return ApplyContent(text, data); }

EResult ApplyExtBarcodeData(TGraphBarcode& barcode, const TAutoBarcodeData& v)
{
    // A NaN ratio would pass the range test below and be stored.
    if (!AreFinite({v.PrintRatio}) || !AreStorable({&v.Data, &v.SnMask}))
        return EResult::eInvalidData;
    if (IsForbiddenFieldTypeChange(barcode, v.FieldType))
        return EResult::eForbidden;
    // For the ratio and the module width, -1 does not mean "not given": it differs from the
    // object's value and fails the range test, unless the object holds -1 itself. A client that
    // wants no change sends the current value, which passes even when it lies outside the range.
    const bool ratioChanges = v.PrintRatio != barcode.GetPrintRatio();
    // The ratio is tested as sent, before it is cut, so 3.05 is refused although cutting would
    // make it 3.0.
    if (ratioChanges && !IsRatioAllowed(v.PrintRatio))
        return EResult::eInvalidData;
    const bool moduleWidthChanges = v.ModuleWidth != barcode.GetModuleWidth();
    if (moduleWidthChanges && !IsModuleWidthAllowed(v.ModuleWidth))
        return EResult::eInvalidData;

    ApplyFieldType(barcode, v.FieldType);
    ApplyCounterSettings(barcode, v.SnCharacterSet, v.SnMask, v.SnIncrement,
                         [&barcode](const QString& mask) { barcode.SetMask(mask); });
    barcode.SetBarcodeType(static_cast<TBarcodeType>(FromAutoBarcodeType(v.BarcodeType)));
    const int orientation = FromAutoOrientation(v.Orientation);
    if (orientation != barcode.GetOrientation())
        barcode.SetOrientation(static_cast<std::uint8_t>(orientation));
    // A ratio of 2.37 is stored as 2.3: 23.7 plus the small addition is rounded down to 23 and
    // divided by ten.
    if (ratioChanges)
        barcode.SetPrintRatio(CutRatio(v.PrintRatio));
    if (moduleWidthChanges)
        barcode.SetModuleWidth(v.ModuleWidth);
    // The content goes last so that the refit in SetData works with the new symbology, direction,
    // ratio and module width. An empty Data is written as well.
    return ApplyContent(barcode, v.Data);
}

EResult ApplyBarcodeContent(TGraphBarcode& barcode, const QString& data) { return ApplyContent(barcode, data); }

EResult ApplyImageData(TGraphBild& image, const TAutoImageData& v)
{
    if (!AreFinite({v.Rotation}) || !IsStorableText(v.Filename))
        return EResult::eInvalidData;
    // Every value is stored first and the picture made once: each transform starts from
    // the loaded picture with all current values, so the result is the same as after
    // applying each on its own, and a large picture is worked on once.
    const bool newFile = IsGivenText(v.Filename);
    // Records whether a transform value was given, even one equal to the current value; a call
    // that gives none and no file leaves the picture alone.
    bool transformed = false;
    if (newFile)
        image.SetFileName(v.Filename, false);
    // Stores one on/off value through the setter passed in. The false keeps the setter from
    // working on the picture at once, which is left to the end of the function.
    const auto setFlag = [&transformed, &image](std::int16_t value, void (TGraphBild::*setter)(bool, bool)) {
        if (IsGivenShort(value)) {
            (image.*setter)(ShortToBool(value), false);
            transformed = true;
        }
    };
    setFlag(v.Crop, &TGraphBild::SetStutzen);
    // A rotation of -1.0 counts as not given and cannot be requested as an angle.
    if (IsGivenDouble(v.Rotation)) {
        image.SetDrehen(v.Rotation, false);
        transformed = true;
    }
    setFlag(v.MirrorH, &TGraphBild::SetSpiegelnHorizontal);
    setFlag(v.MirrorV, &TGraphBild::SetSpiegelnVertikal);
    setFlag(v.Invert, &TGraphBild::SetInvertieren);
    setFlag(v.Dither, &TGraphBild::SetDither);
    setFlag(v.Quantisize, &TGraphBild::SetQuantisieren);
    // Loading comes after the setters, so the new file is transformed with the new values and
    // needs no second pass.
    if (newFile)
        image.LoadImage();  // loads and transforms
    else if (transformed)
        image.ApplyTransforms();
    return EResult::eOk;
}

EResult ApplyEllipseData(TGraphKreis& circle, const TAutoEllipseData& v)
{
    if (!AreWithin({v.LineWidthMm}, kLineWidthRange))
        return EResult::eInvalidData;
    if (IsGivenShort(v.SolidFilled))
        circle.SetSolidFilled(ShortToBool(v.SolidFilled));
    if (IsGivenDouble(v.LineWidthMm))
        circle.SetLineWidthMm(v.LineWidthMm);
    return EResult::eOk;
}

EResult ApplyLineData(TGraphLinie& line, const TAutoLineData& v)
{
    // Both tests stand before the first setter, so a bad end point cannot leave a line with only
    // its width changed.
    if (!AreWithin({v.LineWidthMm}, kLineWidthRange) ||
        !AreWithin({v.VectorBeginXPosMm, v.VectorBeginYPosMm, v.VectorEndXPosMm, v.VectorEndYPosMm}, kLineEndRange))
        return EResult::eInvalidData;
    if (IsGivenDouble(v.LineWidthMm))
        line.SetLineWidthMm(v.LineWidthMm);
    // Each coordinate is separate, so one end can move while the other stays. As -1.0 means "not
    // given", a coordinate of exactly -1 mm cannot be set this way.
    if (IsGivenDouble(v.VectorBeginXPosMm))
        line.SetVectorBeginXPosMm(v.VectorBeginXPosMm);
    if (IsGivenDouble(v.VectorBeginYPosMm))
        line.SetVectorBeginYPosMm(v.VectorBeginYPosMm);
    if (IsGivenDouble(v.VectorEndXPosMm))
        line.SetVectorEndXPosMm(v.VectorEndXPosMm);
    if (IsGivenDouble(v.VectorEndYPosMm))
        line.SetVectorEndYPosMm(v.VectorEndYPosMm);
    // As after its property dialog: the box follows the end points.
    line.AdjustToSize(0);
    return EResult::eOk;
}

EResult ApplyBoxData(TGraphRechteck& box, const TAutoBoxData& v)
{
    // The corner radius is held to the same range as the line width.
    if (!AreWithin({v.LineWidthMm, v.CornerRadiusMm}, kLineWidthRange))
        return EResult::eInvalidData;
    if (IsGivenShort(v.SolidFilled))
        box.SetSolidFilled(ShortToBool(v.SolidFilled));
    if (IsGivenDouble(v.LineWidthMm))
        box.SetLineWidthMm(v.LineWidthMm);
    if (IsGivenShort(v.RoundedCorner))
        box.SetRoundedCorner(ShortToBool(v.RoundedCorner));
    if (IsGivenDouble(v.CornerRadiusMm))
        box.SetCornerRadiusMm(v.CornerRadiusMm);
    return EResult::eOk;
}
