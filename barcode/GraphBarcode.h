#pragma once
// The barcode object: geometry and flags through TGraphAtom, its content through
// TDataField, and its own symbology settings (symbology code, module width, ratio,
// orientation, check digit, interpretation line, start and stop characters). It
// writes and reads its "graphbarcode" element.
//
// Not part of this class yet: the symbology descriptors (so GetBarcodeInfo has none to
// give, and GetFixedRelation keeps the base answer), size fitting, drawing the
// preview, the printer code, the print-job entries and the properties-bar texts.
// Until descriptors exist the object keeps the two additional symbology settings
// itself, so that a label file keeps them through loading and saving.

#include "barcode/BarcodeBase.h"
#include "model/DataField.h"
#include "model/GraphAtom.h"

#include <QString>

#include <cstdint>

// Symbology code 0..25; 0 is "no symbology".
using TBarcodeType = std::uint8_t;
constexpr TBarcodeType kBarcodeTypeCount = 26;

// The symbology's name as the label file stores it; "---" for 0 and any code above 25.
QString BarcodeTypeName(TBarcodeType code);
// Forgiving match of a symbology name: trimmed, any case, also as a number 1..25 or
// without blanks, "-" and "_"; 0 when nothing matches.
TBarcodeType BarcodeTypeFromName(const QString& name);

class TGraphBarcode : public TGraphAtom, public TDataField {
public:
    explicit TGraphBarcode(TLabelContext* owner);
    // Copies both bases and the settings; the copy makes its own descriptor.
    TGraphBarcode(const TGraphBarcode& other);
    TGraphBarcode& operator=(const TGraphBarcode& other);
    ~TGraphBarcode() override;

    // Both bases read and write label-file elements; their overloads differ in arguments.
    using TDataField::LoadFromXml;
    using TDataField::SaveToXml;
    using TGraphAtom::LoadFromXml;
    using TGraphAtom::SaveToXml;

    bool OffersPropertiesDialog() const override;
    bool ShowPropertiesDialog() override;
    TGraphAtom* Clone(TGraphObjPtrVectType& target, TLabelContext* owner) override;
    void SaveOwnXml(IXMLobjectType object) override;
    bool LoadOwnXml(IXMLNode object, const QString& fileVersion) override;
    void OnMouseEnter(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom) override;
    void OnMouseLeave(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom) override;
    TParseNode* GetParseNode() override;
    // Hooks for symbology-specific content of "graphbarcode"; none is stored.
    virtual void SaveSymbologyXml(IXMLgraphbarcodeType element);
    virtual bool LoadSymbologyXml(IXMLNode element);

    // The descriptor of the current symbology, or null while none has been made.
    TBarcodeBase* GetBarcodeInfo() const { return m_pBarcodeInfo; }
    TBarcodeType GetBarcodeType() const { return m_BarcodeType; }
    // A different code drops the current descriptor.
    void SetBarcodeType(TBarcodeType code);

    int GetModuleWidth() const { return m_iModuleWidth; }
    void SetModuleWidth(int dots) { m_iModuleWidth = dots; }
    double GetPrintRatio() const { return m_dPrintRatio; }
    void SetPrintRatio(double ratio) { m_dPrintRatio = ratio; }
    std::uint8_t GetOrientation() const { return m_Orientation; }
    void SetOrientation(std::uint8_t orientation) { m_Orientation = orientation; }
    bool GetCheckDigit() const { return m_bCheckDigit; }
    void SetCheckDigit(bool checkDigit) { m_bCheckDigit = checkDigit; }
    QString GetCheckDigitChar() const { return m_sCheckDigitChar; }
    void SetCheckDigitChar(const QString& option) { m_sCheckDigitChar = option; }
    std::uint8_t GetInterpretationLine() const { return m_InterpretationLine; }
    void SetInterpretationLine(std::uint8_t mode) { m_InterpretationLine = mode; }
    QString GetStartChar() const { return m_sStartChar; }
    void SetStartChar(const QString& c) { m_sStartChar = c; }
    QString GetStopChar() const { return m_sStopChar; }
    void SetStopChar(const QString& c) { m_sStopChar = c; }
    bool GetTranslateData() const { return m_bTranslateData; }
    void SetTranslateData(bool translate) { m_bTranslateData = translate; }
    bool IsEditing() const { return m_bEditing; }
    void SetEditing(bool editing) { m_bEditing = editing; }

    // The two additional symbology settings.
    QString GetAddInfo1() const { return m_sAddInfo1; }
    void SetAddInfo1(const QString& value) { m_sAddInfo1 = value; }
    QString GetAddInfo2() const { return m_sAddInfo2; }
    void SetAddInfo2(const QString& value) { m_sAddInfo2 = value; }

private:
    // Everything but the bases; a different symbology drops this object's descriptor.
    void CopyOwn(const TGraphBarcode& other);

    TBarcodeBase* m_pBarcodeInfo = nullptr;  // owned, made on first use
    TBarcodeType m_BarcodeType = 1;          // ANSI Codabar
    double m_dPrintRatio = 2.0;              // wide-to-narrow bar ratio
    int m_iModuleWidth = 3;                  // narrow bar in printer dots
    std::uint8_t m_Orientation = 1;          // 1 = 0 deg, 2 = 90, 3 = 180, 4 = 270 clockwise
    bool m_bCheckDigit = false;
    QString m_sCheckDigitChar;               // chosen check-digit option
    std::uint8_t m_InterpretationLine = 2;   // 1 none, 2 below, 3 above the bars
    QString m_sStartChar;
    QString m_sStopChar;
    bool m_bTranslateData = false;
    bool m_bEditing = false;
    // Kept here while there are no descriptors to hold them.
    QString m_sAddInfo1;
    QString m_sAddInfo2;
};
