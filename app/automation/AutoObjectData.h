#pragma once
// The bodies of the automation methods that read and change the data of one object of
// the active label: text, barcode, image, circle, line and box. Each answers eError
// without a label, eInvalidIndex for an index outside the object list and
// eInvalidObjectType for an object of another kind, in that order; a Set body then
// applies (AutoApply.h), recalculates the formulas and redraws the label, without an
// undo step. Out-values a refused call does not reach keep what the caller passed in.

#include "app/automation/AutoApply.h"

#include <QString>

class TEtikette;
class TGraphAtom;
class TMainForm;
enum class TGraphAtomType : std::int8_t;

class TAutoObjectData {
public:
    explicit TAutoObjectData(TMainForm& form) : m_form(form) {}

    // Data by field type: a counter's start value, a database column's current text
    // ("[column]" while it has no value), else the stored data text.
    void GetExtObjDataText(int Index, TAutoTextData& Values, int& Result) const;
    void SetExtObjDataText(int Index, const TAutoTextData& Values, int& Result);
    // Data is the stored data text whatever the field type.
    void GetExtObjDataBarcode(int Index, TAutoBarcodeData& Values, int& Result) const;
    void SetExtObjDataBarcode(int Index, const TAutoBarcodeData& Values, int& Result);
    void GetExtObjDataImage(int Index, TAutoImageData& Values, int& Result) const;
    void SetExtObjDataImage(int Index, const TAutoImageData& Values, int& Result);
    void GetExtObjDataEllipsis(int Index, TAutoEllipseData& Values, int& Result) const;
    void SetExtObjDataEllipsis(int Index, const TAutoEllipseData& Values, int& Result);
    void GetExtObjDataLine(int Index, TAutoLineData& Values, int& Result) const;
    void SetExtObjDataLine(int Index, const TAutoLineData& Values, int& Result);
    void GetExtObjDataBox(int Index, TAutoBoxData& Values, int& Result) const;
    void SetExtObjDataBox(int Index, const TAutoBoxData& Values, int& Result);

    // The stored data text whatever the field type.
    void GetTextData(int Index, QString& Data, int& Result) const;
    void SetTextData(int Index, const QString& Data, int& Result);
    void GetTextFont(int Index, int& FontType, QString& FontName, short& Bold, short& Italic, int& Result) const;
    void SetTextFont(int Index, int FontType, const QString& FontName, short Bold, short Italic, int& Result);
    void GetTextLayout(int Index, double& CharHeightMm, double& CharWidthMm, int& Orientation, int& Alignment,
                       int& LineSpacing, int& Result) const;
    void SetTextLayout(int Index, double CharHeightMm, double CharWidthMm, int Orientation, int Alignment,
                       int LineSpacing, int& Result);
    void GetBarcodeData(int Index, QString& Data, int& Result) const;
    void SetBarcodeData(int Index, const QString& Data, int& Result);

private:
    // The object at Index when it is of the kind, else null with Result set (0 on
    // success).
    template <typename T>
    T* Locate(int Index, TGraphAtomType kind, int& Result) const;
    // Applies to the object of the kind at Index and redraws after a change.
    template <typename T, typename Apply>
    void Change(int Index, TGraphAtomType kind, int& Result, Apply&& apply);

    TMainForm& m_form;
};
