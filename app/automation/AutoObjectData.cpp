/*
 * Serves client requests to read or change one object of the active label, looking it up anew on
 * each call and keeping only the main form in between. Both directions start in Locate, which
 * checks window, index and kind in that order and turns the index into a typed pointer. Get bodies
 * then copy the object's properties into the out-values through the converters. Set bodies go
 * through Change, which passes the object to an Apply function and, only after eOk, recalculates
 * formulas and redraws the label.
 */
#include "app/automation/AutoObjectData.h"

#include "app/MainForm.h"
#include "app/automation/AutoConverters.h"
#include "app/automation/AutoResults.h"
#include "barcode/GraphBarcode.h"
#include "document/Etikette.h"
#include "gui/document/MDIChild.h"
#include "model/GraphAtom.h"
#include "model/GraphBild.h"
#include "model/GraphKreis.h"
#include "model/GraphLinie.h"
#include "model/GraphRechteck.h"
#include "model/GraphText.h"

namespace {

constexpr int kStatusIconError = 2;

// What a client reads as a text's or barcode's counter and field-type settings.
template <typename Values>
void ReadFieldSettings(const TDataField& field, Values& values)
{
    // Text and barcode share this code because both pass as a TDataField. Values is a template
    // parameter, so the text and barcode structs need no common base, but both must keep these
    // four member names.
    values.FieldType = ToAutoFieldType(field.GetDataFieldTyp());
    values.SnCharacterSet = ToAutoCharacterSet(field.GetCharacterSetTyp());
    values.SnMask = field.GetMask();
    values.SnIncrement = field.GetSerialNumberInc();
}

// Used only by GetExtObjDataText. GetTextData reads GetData directly, so for one and the same
// counter the two calls can answer differently: the start value here, the stored data text there.
QString TextDataByFieldType(const TGraphText& text)
{
    switch (text.GetDataFieldTyp()) {
    case dftSerienummer: return text.GetSerialNumberStart();
    case dftDatenbank: return text.GetText();
    default: return text.GetData();
    }
}

}  // namespace

// Writes Result on every path, so a caller that gets null can return at once. With three objects
// on the label, index 3 or -1 gives eInvalidIndex, while index 2 asked for as a text but holding a
// line gives eInvalidObjectType. The pointer is not const although the method is, because Change
// writes through it.
template <typename T>
T* TAutoObjectData::Locate(int Index, TGraphAtomType kind, int& Result) const
{
    TMDIChild* window = m_form.GetActiveLabelWindow();
    if (!window) {
        Result = AutoValue(EResult::eError);
        return nullptr;
    }
    const TEtikette& label = window->GetEtikette();
    // The negative numbers FindObj gives for the fixed elements are refused here too, so those
    // elements cannot be reached through this class.
    if (Index < 0 || Index >= label.GetObjectCount()) {
        Result = AutoValue(EResult::eInvalidIndex);
        return nullptr;
    }
    TGraphAtom* object = label.GetObject(Index);
    // The kind tag is compared first, so an object that would cast to T but carries another tag is
    // still refused. The cast then guards against a tag that does not match the class.
    T* typed = object->GetType() == kind ? dynamic_cast<T*>(object) : nullptr;
    Result = AutoValue(typed ? EResult::eOk : EResult::eInvalidObjectType);
    return typed;
}

// Runs apply at most once, before returning, which is why the Set bodies may capture their
// arguments by reference. Result ends as Locate's refusal or as the outcome of apply; a formula
// error does not alter it.
template <typename T, typename Apply>
void TAutoObjectData::Change(int Index, TGraphAtomType kind, int& Result, Apply&& apply)
{
    T* object = Locate<T>(Index, kind, Result);
    if (!object)
        return;
    // Locate has already put eOk into Result; the outcome of apply replaces it, so an accepted
    // index can still end in a refusal of the values.
    const EResult outcome = apply(*object);
    Result = AutoValue(outcome);
    // A refusal skips recalculation and redraw. An Apply function must therefore not leave a
    // partial change behind when it answers anything but eOk, or the window would go on showing
    // the old state.
    if (outcome != EResult::eOk)
        return;
    // Not tested for null again, since Locate has just found an active window in this same call.
    // This holds as long as no Apply function closes or switches the label window.
    TMDIChild* window = m_form.GetActiveLabelWindow();
    TEtikette& label = window->GetEtikette();
    // A formula, or a field a formula reads, changed: the next print shows the new
    // result, as after the object dialogs.
    if (label.HasFormulas()) {
        // The object's new values are already in place here, so a failed calculation is shown in
        // the window's status and the client still receives eOk.
        QString error;
        if (!label.CalcFormulas(error))
            window->SetStatus(kStatusIconError, error);
    }
    // Comes after the calculation so that the new formula results are drawn. The whole label is
    // redrawn because a formula in another object may read the changed field.
    label.RedrawAll();
}

// ---------------------------------------------------------------------------------
// Text

void TAutoObjectData::GetExtObjDataText(int Index, TAutoTextData& Values, int& Result) const
{
    const TGraphText* text = Locate<TGraphText>(Index, TGraphAtomType::eText, Result);
    if (!text)
        return;
    Values.Data = TextDataByFieldType(*text);
    // The one stored font name yields both out-values, the type and the name.
    ToAutoFont(text->GetFontName(), Values.FontType, Values.FontName);
    // The plain font size is the character height; the X size is the width.
    Values.CharHeightMm = text->GetFontSize();
    Values.CharWidthMm = text->GetFontSizeX();
    Values.Orientation = ToAutoOrientation(text->GetOrientation());
    Values.Alignment = ToAutoAlignment(text->GetAlign());
    Values.Bold = BoolToShort(text->GetBold());
    Values.Italic = BoolToShort(text->GetItalic());
    Values.LineSpacing = text->GetLineSpacing();
    ReadFieldSettings(*text, Values);
}

void TAutoObjectData::SetExtObjDataText(int Index, const TAutoTextData& Values, int& Result)
{
    Change<TGraphText>(Index, TGraphAtomType::eText, Result,
                       [&](TGraphText& text) { return ApplyExtTextData(text, Values); });
}

void TAutoObjectData::GetTextData(int Index, QString& Data, int& Result) const
{
    if (const TGraphText* text = Locate<TGraphText>(Index, TGraphAtomType::eText, Result))
        Data = text->GetData();
}

void TAutoObjectData::SetTextData(int Index, const QString& Data, int& Result)
{
    Change<TGraphText>(Index, TGraphAtomType::eText, Result,
                       [&](TGraphText& text) { return ApplyTextContent(text, Data); });
}

// Reads through the same getters and converters as GetExtObjDataText, so both calls report the
// same font.
void TAutoObjectData::GetTextFont(int Index, int& FontType, QString& FontName, short& Bold, short& Italic,
                                  int& Result) const
{
    const TGraphText* text = Locate<TGraphText>(Index, TGraphAtomType::eText, Result);
    if (!text)
        return;
    ToAutoFont(text->GetFontName(), FontType, FontName);
    Bold = BoolToShort(text->GetBold());
    Italic = BoolToShort(text->GetItalic());
}

void TAutoObjectData::SetTextFont(int Index, int FontType, const QString& FontName, short Bold, short Italic,
                                  int& Result)
{
    // All four settings go to one Apply call, so the client gets a single outcome for them and the
    // label is redrawn once.
    Change<TGraphText>(Index, TGraphAtomType::eText, Result,
                       [&](TGraphText& text) { return ApplyTextFont(text, FontType, FontName, Bold, Italic); });
}

void TAutoObjectData::GetTextLayout(int Index, double& CharHeightMm, double& CharWidthMm, int& Orientation,
                                    int& Alignment, int& LineSpacing, int& Result) const
{
    const TGraphText* text = Locate<TGraphText>(Index, TGraphAtomType::eText, Result);
    if (!text)
        return;
    // These five values must stay in step with GetExtObjDataText, which reports the same
    // properties.
    CharHeightMm = text->GetFontSize();
    CharWidthMm = text->GetFontSizeX();
    Orientation = ToAutoOrientation(text->GetOrientation());
    Alignment = ToAutoAlignment(text->GetAlign());
    LineSpacing = text->GetLineSpacing();
}

void TAutoObjectData::SetTextLayout(int Index, double CharHeightMm, double CharWidthMm, int Orientation,
                                    int Alignment, int LineSpacing, int& Result)
{
    Change<TGraphText>(Index, TGraphAtomType::eText, Result, [&](TGraphText& text) {
        return ApplyTextLayout(text, CharHeightMm, CharWidthMm, Orientation, Alignment, LineSpacing);
    });
}

// ---------------------------------------------------------------------------------
// Barcode

void TAutoObjectData::GetExtObjDataBarcode(int Index, TAutoBarcodeData& Values, int& Result) const
{
    const TGraphBarcode* barcode = Locate<TGraphBarcode>(Index, TGraphAtomType::eBarcode, Result);
    if (!barcode)
        return;
    // There is no choice by field type as for texts: for a counter this is the data text, and the
    // start value is not reported.
    Values.Data = barcode->GetData();
    Values.BarcodeType = ToAutoBarcodeType(barcode->GetBarcodeType());
    Values.PrintRatio = barcode->GetPrintRatio();
    Values.ModuleWidth = barcode->GetModuleWidth();
    Values.Orientation = ToAutoOrientation(barcode->GetOrientation());
    ReadFieldSettings(*barcode, Values);
}

void TAutoObjectData::SetExtObjDataBarcode(int Index, const TAutoBarcodeData& Values, int& Result)
{
    Change<TGraphBarcode>(Index, TGraphAtomType::eBarcode, Result,
                          [&](TGraphBarcode& barcode) { return ApplyExtBarcodeData(barcode, Values); });
}

void TAutoObjectData::GetBarcodeData(int Index, QString& Data, int& Result) const
{
    if (const TGraphBarcode* barcode = Locate<TGraphBarcode>(Index, TGraphAtomType::eBarcode, Result))
        Data = barcode->GetData();
}

void TAutoObjectData::SetBarcodeData(int Index, const QString& Data, int& Result)
{
    Change<TGraphBarcode>(Index, TGraphAtomType::eBarcode, Result,
                          [&](TGraphBarcode& barcode) { return ApplyBarcodeContent(barcode, Data); });
}

// ---------------------------------------------------------------------------------
// Image, circle, line, box

void TAutoObjectData::GetExtObjDataImage(int Index, TAutoImageData& Values, int& Result) const
{
    const TGraphBild* image = Locate<TGraphBild>(Index, TGraphAtomType::eGraphic, Result);
    if (!image)
        return;
    Values.Filename = image->GetFileName();
    Values.Crop = BoolToShort(image->GetStutzen());
    // Handed on as the image stores it, whereas text and barcode orientations pass through a
    // converter.
    Values.Rotation = image->GetDrehen();
    Values.MirrorH = BoolToShort(image->GetSpiegelnHorizontal());
    Values.MirrorV = BoolToShort(image->GetSpiegelnVertikal());
    Values.Invert = BoolToShort(image->GetInvertieren());
    Values.Dither = BoolToShort(image->GetDither());
    Values.Quantisize = BoolToShort(image->GetQuantisieren());
}

void TAutoObjectData::SetExtObjDataImage(int Index, const TAutoImageData& Values, int& Result)
{
    Change<TGraphBild>(Index, TGraphAtomType::eGraphic, Result,
                       [&](TGraphBild& image) { return ApplyImageData(image, Values); });
}

void TAutoObjectData::GetExtObjDataEllipsis(int Index, TAutoEllipseData& Values, int& Result) const
{
    // The client's ellipse is the circle kind inside the program.
    const TGraphKreis* circle = Locate<TGraphKreis>(Index, TGraphAtomType::eCircle, Result);
    if (!circle)
        return;
    Values.SolidFilled = BoolToShort(circle->GetSolidFilled());
    // Reported for a filled circle as well; the client has to look at SolidFilled itself.
    Values.LineWidthMm = circle->GetLineWidthMm();
}

void TAutoObjectData::SetExtObjDataEllipsis(int Index, const TAutoEllipseData& Values, int& Result)
{
    Change<TGraphKreis>(Index, TGraphAtomType::eCircle, Result,
                        [&](TGraphKreis& circle) { return ApplyEllipseData(circle, Values); });
}

void TAutoObjectData::GetExtObjDataLine(int Index, TAutoLineData& Values, int& Result) const
{
    const TGraphLinie* line = Locate<TGraphLinie>(Index, TGraphAtomType::eLine, Result);
    if (!line)
        return;
    Values.LineWidthMm = line->GetLineWidthMm();
    // Both end points come from the line object's own vector; position and size are read
    // separately through GetBaseObjData.
    Values.VectorBeginXPosMm = line->GetVectorBeginXPosMm();
    Values.VectorBeginYPosMm = line->GetVectorBeginYPosMm();
    Values.VectorEndXPosMm = line->GetVectorEndXPosMm();
    Values.VectorEndYPosMm = line->GetVectorEndYPosMm();
}

void TAutoObjectData::SetExtObjDataLine(int Index, const TAutoLineData& Values, int& Result)
{
    Change<TGraphLinie>(Index, TGraphAtomType::eLine, Result,
                        [&](TGraphLinie& line) { return ApplyLineData(line, Values); });
}

void TAutoObjectData::GetExtObjDataBox(int Index, TAutoBoxData& Values, int& Result) const
{
    const TGraphRechteck* box = Locate<TGraphRechteck>(Index, TGraphAtomType::eBox, Result);
    if (!box)
        return;
    Values.SolidFilled = BoolToShort(box->GetSolidFilled());
    Values.LineWidthMm = box->GetLineWidthMm();
    Values.RoundedCorner = BoolToShort(box->GetRoundedCorner());
    // The radius is filled in even when RoundedCorner is 0, so a client must read both values
    // together.
    Values.CornerRadiusMm = box->GetCornerRadiusMm();
}

void TAutoObjectData::SetExtObjDataBox(int Index, const TAutoBoxData& Values, int& Result)
{
    Change<TGraphRechteck>(Index, TGraphAtomType::eBox, Result,
                           [&](TGraphRechteck& box) { return ApplyBoxData(box, Values); });
}
