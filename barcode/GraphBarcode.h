#pragma once
// The barcode object: geometry and flags through TGraphAtom, its content through
// TDataField, and its own symbology settings (symbology code, module width, ratio,
// orientation, check digit, interpretation line, start and stop characters).
// Everything that depends on the symbology is asked of its descriptor (TBarcodeBase),
// which the object makes for its code on first use and drops when the code changes;
// the descriptor also keeps the two additional settings. The object writes and reads
// its "graphbarcode" element and writes one printer field per label.
//
// Its box holds the whole symbol with its interpretation line; the symbol's length (its
// extent along the bar sequence) runs along the width for orientations 1 and 3, along
// the height for 2 and 4. Box and settings are kept consistent both ways: resizing
// fits the module width and ratio, a change of data or resolution refits the box. The
// design view shows the symbology's sample picture, never computed bars.

#include "barcode/BarcodeBase.h"
#include "model/DataField.h"
#include "model/GraphAtom.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class TPrintJob;
class TZwPrinter;

// Symbology code 0..25; 0 is "no symbology".
using TBarcodeType = std::uint8_t;
constexpr TBarcodeType kBarcodeTypeCount = 26;
// Codes 1..25 name a symbology and have a descriptor.
constexpr bool IsSymbologyCode(TBarcodeType code) { return code >= 1 && code < kBarcodeTypeCount; }

// The symbology's name as the label file stores it; "---" for 0 and any code above 25.
QString BarcodeTypeName(TBarcodeType code);
// Forgiving match of a symbology name: trimmed, any case, also as a number 1..25 or
// without blanks, "-" and "_"; 0 when nothing matches.
TBarcodeType BarcodeTypeFromName(const QString& name);

class TGraphBarcode : public TGraphAtom, public TDataField {
public:
    explicit TGraphBarcode(TLabelContext* owner);
    // Copies both bases and the settings; the copy makes its own descriptor, which
    // gets the additional settings of the original's when the original has one.
    TGraphBarcode(const TGraphBarcode& other);
    TGraphBarcode& operator=(const TGraphBarcode& other);
    ~TGraphBarcode() override;

    // While the box is dragged: the length is snapped to the largest symbol that fits
    // (the settings stay); the other side passes unchanged.
    void SetTrackingWidth(double mm) override;
    void SetTrackingHeight(double mm) override;
    // mode 0 the preview and the quick-input frame, 1 the mouse-over frame, 2 all.
    void Draw(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom, std::uint8_t mode) override;
    void DrawTrackingFrame(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom) override;

    // Both bases read and write label-file elements; their overloads differ in arguments.
    using TDataField::LoadFromXml;
    using TDataField::SaveToXml;
    using TGraphAtom::LoadFromXml;
    using TGraphAtom::SaveToXml;

    bool OffersPropertiesDialog() const override;
    bool ShowPropertiesDialog() override;
    TGraphAtom* Clone(TGraphObjPtrVectType& target, TLabelContext* owner) override;
    // Nothing to check or fix.
    bool CheckSize(bool fix) override;
    // Kind 3 (the tracking box changed): the nearest fit of module width and ratio for
    // the tracking length is kept pending, when that length differs from the committed
    // one. Kind 1 (a change committed, after the document's undo snapshot): a pending
    // fit made for the length now committed is stored; any other is dropped. Selecting
    // and moving thus never change the settings, and an abandoned resize leaves them.
    void AdjustToSize(std::uint8_t kind) override;
    void SaveOwnXml(IXMLobjectType object) override;
    // A module width outside 1..the symbology's largest (a hand-edited file) is clamped
    // into that range and traced; a formula that does not parse still loads.
    bool LoadOwnXml(IXMLNode object, const QString& fileVersion) override;
    // One field: origin, "^FWN", "^FR" unless covering in black, "^BY", the
    // symbology's command and the field data or the printer-side counter. A counter
    // value that cannot be printed gives the job an error instead.
    void WriteZpl(TPrintJob* job, TZwPrinter* printer, int column) override;
    void AddSerialNrInfo(TPrintJob* job) override;
    void AddUserInputInfo(TPrintJob* job) override;
    // Position, size, symbology name and current text.
    bool GetInfoTexts(QString& caption1, QString& caption2, QString& caption3, QString& caption4, QString& value1,
                      QString& value2, QString& value3, QString& value4, bool tracking) const override;
    // The square symbols keep their aspect.
    bool GetFixedRelation() const override;
    void OnMouseEnter(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom) override;
    void OnMouseLeave(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom) override;
    TParseNode* GetParseNode() override;
    // Hooks for symbology-specific content of "graphbarcode"; none is stored.
    virtual void SaveSymbologyXml(IXMLgraphbarcodeType element);
    virtual bool LoadSymbologyXml(IXMLNode element);

    // The descriptor of the current symbology, made on first use. A code without one
    // (0, or above 25) throws EInternalError ("m_pBarcodeInfo").
    TBarcodeBase* GetBarcodeInfo() const;
    // Whether the descriptor has been made (it is not made by asking this).
    bool HasBarcodeInfo() const { return m_pBarcodeInfo != nullptr; }
    TBarcodeType GetBarcodeType() const { return m_BarcodeType; }
    // A different code drops the current descriptor with its settings and caches.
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

    // The two additional symbology settings, kept by the descriptor (only Aztec keeps
    // them); empty texts, and nothing stored, for a code without a descriptor.
    QString GetAddInfo1() const;
    void SetAddInfo1(const QString& value);
    QString GetAddInfo2() const;
    void SetAddInfo2(const QString& value);

    // The search of the size fitting: the module width (1 .. the symbology's largest)
    // and ratio (2.0, 2.1, .. 3.0 where the symbology has one) whose symbol comes
    // closest to the targets (nearest), or is the largest that fits them; a target of 0
    // is not sought. Nothing found gives (1, 2.0); the current settings stay while the
    // best symbol is within 0.1 mm of theirs. An empty data text is the current text.
    void FitModuleWidthAndRatio(double across, double length, int& moduleWidth, double& ratio,
                                int currentModuleWidth, double currentRatio, bool nearest, const QString& data);
    // After the label's resolution changed: settings fitted to the committed box, the
    // box's length set to the symbol's.
    void RefitToSize();
    // After loading a label converted from an older format: the line's height added
    // across, the length set to the symbol's.
    void RecalcSize();
    // These refits, and RefitToData, keep the box within the sizes and positions a
    // label file holds (GeometryLimits.h): a longer symbol runs past its box.

    // The content: the box refitted, then the text stored as the counter's start value
    // (counter), not at all (database column) or as the data. SetMask changes only a
    // counter's mask, and refits.
    void SetData(const QString& text);
    void SetMask(const QString& text);
    // Sets the box's length (and for square symbols its other side) to the symbol of
    // the text, keeping the corner where the turned symbol starts.
    void RefitToData(const QString& text);
    // The committed box in design pixels at the scroll offsets.
    TRect GetPixelBox(int scrollX, int scrollY, double zoom) const
    {
        return PixelBox(GetBox(false), scrollX, scrollY, zoom);
    }
    // The document's quick-input object is this one.
    bool IsQuickInputObject() const;

    // Forwarders to the descriptor.
    QString GetEncodedText(const QString& text) const;
    bool HasCounterInSubsetA() const;

    // Parts of the printer field. The orientation letter of a printer orientation:
    // 1 "N", 2 "R", 3 "I", 4 "B", anything else "N".
    QString GetZplByCommand() const;
    static QString GetZplOrientation(std::uint8_t orientation);
    QString GetZplCheckDigitFlag() const;
    QString GetZplInterpretationLine() const;
    QString GetZplInterpretationLineAbove() const;
    QString GetZplFieldData(const QString& text) const;
    QString GetZplSerialMask(const QString& parameters, const QString& counterMask) const;

private:
    // Everything but the bases; the descriptor is made anew with the original's settings.
    void CopyOwn(const TGraphBarcode& other);
    // A fit for a tracking length, waiting for the length to be committed.
    struct TPendingFit {
        bool valid = false;
        int moduleWidth = 0;
        double ratio = 0.0;
        double length = 0.0;
    };

    // The descriptor of the size operations ("pBarcodeInfo" when there is none).
    TBarcodeBase* SizeInfo() const;
    // The symbol's length for these settings and data (empty: the current text).
    double SymbolLength(int moduleWidth, double ratio, const QString& data) const;
    // The length of the largest symbol not longer than mm (the settings stay).
    double LargestFittingLength(double mm);
    // The length runs along the width (orientations 1 and 3), else along the height.
    bool LengthAlongWidth() const { return m_Orientation == 1 || m_Orientation == 3; }
    // A loaded module width outside 1..GetMaxModuleWidth is clamped and traced.
    void ClampLoadedModuleWidth();
    // The interpretation line is printed (below or above the bars).
    bool ShowsInterpretationLine() const { return m_InterpretationLine == 2 || m_InterpretationLine == 3; }
    // Append the "^BY" command and the symbology's barcode command for the printer
    // orientation and bar height.
    void AppendZplByCommand(QByteArray& line) const;
    void AppendZplBarcodeCommand(QByteArray& line, std::uint8_t printerOrientation, int barHeight) const;
    // The start code of the fixed Code 128 and EAN 128 forms; empty for the others.
    QString GetZplDataPrefix() const;
    // The field data: the text, or the printer-side counter; false (job error) for a
    // counter value that cannot be printed.
    bool AppendZplFieldData(TPrintJob* job, QByteArray& line) const;

    mutable TBarcodeBase* m_pBarcodeInfo = nullptr;  // owned, made on first use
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
    TPendingFit m_PendingFit;  // not copied
};
