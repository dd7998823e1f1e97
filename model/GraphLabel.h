#pragma once
// The label page: size, margin and gaps of the label, the print settings every print
// job starts from, the information texts and the count-source references. A label
// document holds the current page (type label) at index 0 of its object list and the
// outline of the next label (type next-label) at index 1. The page draws itself in the
// design view, is stored as the "label" element and writes the page header and the
// printed border of every label.
//
// GetWidth, SetWidth, GetHeight and SetHeight here are the label's size; they hide the
// base object's box, which stays 0 for the page until the border is printed
// (TGraphAtom:: reaches that one).

#include "core/PrintDefaults.h"
#include "model/GraphAtom.h"

#include <QString>

#include <cstdint>

// The translated name of a print mode as a printer reports it in its status (0 rewind,
// 1 peel off, 2 tear off, 3 cutter, 4 applicator); empty for any other code.
QString GetPrintModeText(std::uint8_t code);

class TPrintJobDescription;
class TZwPrinter;

// The width of the print line a row of labels takes, in mm: the left margin, then the
// labels side by side (at least one) with the gaps between them; a turned label
// (orientation 2 or 4) lies across the line with its height.
double LabelPrintWidthMm(double width, double height, double left, int multiLabels, double xOffset,
                         std::uint8_t orientation);
// The printer's own print width in dots at its resolution; 0 for a printer configured
// without one (nothing is then held to it).
int PrinterWidthDots(const TZwPrinter& printer);

class TGraphLabel : public TGraphAtom {
public:
    explicit TGraphLabel(TLabelContext* owner);
    TGraphLabel(const TGraphLabel&) = default;
    TGraphLabel& operator=(const TGraphLabel&) = default;
    ~TGraphLabel() override = default;

    // The current page draws the page with its shadow, grid and border; the next-label
    // outline the top of the following label. The mode is not used.
    void Draw(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom, std::uint8_t mode) override;
    bool OffersPropertiesDialog() const override;
    bool ShowPropertiesDialog() override;
    TGraphAtom* Clone(TGraphObjPtrVectType& target, TLabelContext* owner) override;
    // The page header for columns 0 and 1, the border for every column from 1 on; only
    // the current page writes. The print width ("^PW") is never more than the
    // printer's own.
    void WriteZpl(TPrintJob* job, TZwPrinter* printer, int column) override;
    // The printed border of the label in the given column. It leaves the base box at
    // (0, 0) with the label's size, which places the border's field origin.
    void WriteBorderZpl(TPrintJob* job, TZwPrinter* printer, int column);
    // The print line the page's row of labels takes in a job of the orientation.
    double GetPrintWidthMm(std::uint8_t orientation) const;

    // Appends the "label" element with its 45 attributes to the root of the document.
    void SaveToXml(IXMLDocument document);
    // A new current page (type label) for the owner, read from the "label" element;
    // null when reading failed.
    static TGraphLabel* CreateFromXml(IXMLNode label, TLabelContext* owner);
    // Reads every attribute by name; a missing one gives 0, false or an empty text
    // (true for "showtextborder"). False when reading raised an exception.
    bool LoadFromXml(IXMLNode label);

    // 1 the number-of-labels reference, 2 the copies reference, 3 the blank-labels
    // reference equals the name (exactly, in this order), 0 none.
    int GetFieldReferenceKind(const QString& name) const;
    // Each count-source reference equal to oldName becomes newName.
    void RenameFieldReference(const QString& oldName, const QString& newName);

    double GetWidth() const { return m_dWidth; }
    void SetWidth(double mm) { m_dWidth = mm; }
    double GetHeight() const { return m_dHeight; }
    void SetHeight(double mm) { m_dHeight = mm; }
    double GetLeft() const { return m_dLeft; }
    void SetLeft(double mm) { m_dLeft = mm; }
    double GetSpace() const { return m_dSpace; }
    void SetSpace(double mm) { m_dSpace = mm; }
    double GetLabelTop() const { return m_dLabelTop; }
    void SetLabelTop(double mm) { m_dLabelTop = mm; }
    std::uint8_t GetLabelUnit() const { return m_LabelUnit; }
    void SetLabelUnit(std::uint8_t unit) { m_LabelUnit = unit; }
    int GetDefaultDpi() const { return m_iDefaultDpi; }
    void SetDefaultDpi(int dpi) { m_iDefaultDpi = dpi; }
    std::uint8_t GetPrintType() const { return m_PrintType; }
    void SetPrintType(std::uint8_t value) { m_PrintType = value; }
    std::uint8_t GetPrintMode() const { return m_PrintMode; }
    void SetPrintMode(std::uint8_t value) { m_PrintMode = value; }
    std::uint8_t GetLabelMaterial() const { return m_LabelMaterial; }
    void SetLabelMaterial(std::uint8_t value) { m_LabelMaterial = value; }
    int GetDarkness() const { return m_iDarkness; }
    void SetDarkness(int value) { m_iDarkness = value; }
    std::uint8_t GetPrintSpeed() const { return m_PrintSpeed; }
    void SetPrintSpeed(std::uint8_t value) { m_PrintSpeed = value; }
    std::uint8_t GetSlewSpeed() const { return m_SlewSpeed; }
    void SetSlewSpeed(std::uint8_t value) { m_SlewSpeed = value; }
    std::uint8_t GetBackfeedSpeed() const { return m_BackfeedSpeed; }
    void SetBackfeedSpeed(std::uint8_t value) { m_BackfeedSpeed = value; }
    int GetMultiLabels() const { return m_iMultiLabels; }
    void SetMultiLabels(int value) { m_iMultiLabels = value; }
    int GetEmptyLabels() const { return m_iEmptyLabels; }
    void SetEmptyLabels(int value) { m_iEmptyLabels = value; }
    int GetNumCopies() const { return m_iNumCopies; }
    // The page's print values as the print values of a run: method, mode, material,
    // darkness, speeds, labels side by side, blank labels, orientation, mirror, cutter
    // and copies.
    void FillPrintJobDescription(TPrintJobDescription& description) const;
    void SetNumCopies(int value) { m_iNumCopies = value; }
    double GetXOffset() const { return m_dXOffset; }
    void SetXOffset(double mm) { m_dXOffset = mm; }
    std::uint8_t GetOrientation() const { return m_Orientation; }
    void SetOrientation(std::uint8_t value) { m_Orientation = value; }
    bool GetHorizMirror() const { return m_bHorizMirror; }
    void SetHorizMirror(bool value) { m_bHorizMirror = value; }
    bool GetCutterPause() const { return m_bCutterPause; }
    void SetCutterPause(bool value) { m_bCutterPause = value; }
    int GetCutterCount() const { return m_iCutterCount; }
    void SetCutterCount(int value) { m_iCutterCount = value; }
    bool GetShowBorder() const { return m_bShowBorder; }
    void SetShowBorder(bool value) { m_bShowBorder = value; }
    double GetBorderWidthMm() const { return m_dBorderWidthMm; }
    void SetBorderWidthMm(double mm) { m_dBorderWidthMm = mm; }
    double GetBorderRadiusMm() const { return m_dBorderRadiusMm; }
    void SetBorderRadiusMm(double mm) { m_dBorderRadiusMm = mm; }
    bool GetShowTextBorder() const { return m_bShowTextBorder; }
    void SetShowTextBorder(bool value) { m_bShowTextBorder = value; }
    bool ToggleShowTextBorder()
    {
        m_bShowTextBorder = !m_bShowTextBorder;
        return m_bShowTextBorder;
    }
    QString GetFolie() const { return m_sFolie; }
    void SetFolie(const QString& text) { m_sFolie = text; }
    QString GetLaminat() const { return m_sLaminat; }
    void SetLaminat(const QString& text) { m_sLaminat = text; }
    QString GetFarbband() const { return m_sFarbband; }
    void SetFarbband(const QString& text) { m_sFarbband = text; }
    QString GetStanze() const { return m_sStanze; }
    void SetStanze(const QString& text) { m_sStanze = text; }
    QString GetBemerkung() const { return m_sBemerkung; }
    void SetBemerkung(const QString& text) { m_sBemerkung = text; }
    QString GetStandardDrucker() const { return m_sStandardDrucker; }
    void SetStandardDrucker(const QString& text) { m_sStandardDrucker = text; }
    bool HasLabelSpecInfo1() const { return m_bLabelSpecInfo[0]; }
    bool HasLabelSpecInfo2() const { return m_bLabelSpecInfo[1]; }
    bool HasLabelSpecInfo3() const { return m_bLabelSpecInfo[2]; }
    bool HasLabelSpecInfo4() const { return m_bLabelSpecInfo[3]; }
    bool HasLabelSpecInfo5() const { return m_bLabelSpecInfo[4]; }
    void SetLabelSpecInfo1(bool value) { m_bLabelSpecInfo[0] = value; }
    void SetLabelSpecInfo2(bool value) { m_bLabelSpecInfo[1] = value; }
    void SetLabelSpecInfo3(bool value) { m_bLabelSpecInfo[2] = value; }
    void SetLabelSpecInfo4(bool value) { m_bLabelSpecInfo[3] = value; }
    void SetLabelSpecInfo5(bool value) { m_bLabelSpecInfo[4] = value; }
    QString GetLabelSpecInfo1Data() const { return m_sLabelSpecInfoData[0]; }
    QString GetLabelSpecInfo2Data() const { return m_sLabelSpecInfoData[1]; }
    QString GetLabelSpecInfo3Data() const { return m_sLabelSpecInfoData[2]; }
    QString GetLabelSpecInfo4Data() const { return m_sLabelSpecInfoData[3]; }
    QString GetLabelSpecInfo5Data() const { return m_sLabelSpecInfoData[4]; }
    void SetLabelSpecInfo1Data(const QString& text) { m_sLabelSpecInfoData[0] = text; }
    void SetLabelSpecInfo2Data(const QString& text) { m_sLabelSpecInfoData[1] = text; }
    void SetLabelSpecInfo3Data(const QString& text) { m_sLabelSpecInfoData[2] = text; }
    void SetLabelSpecInfo4Data(const QString& text) { m_sLabelSpecInfoData[3] = text; }
    void SetLabelSpecInfo5Data(const QString& text) { m_sLabelSpecInfoData[4] = text; }
    QString GetNumLabelsField() const { return m_sNumLabelsField; }
    void SetNumLabelsField(const QString& name) { m_sNumLabelsField = name; }
    QString GetCopyLabelsField() const { return m_sCopyLabelsField; }
    void SetCopyLabelsField(const QString& name) { m_sCopyLabelsField = name; }
    QString GetBlankLabelsField() const { return m_sBlankLabelsField; }
    void SetBlankLabelsField(const QString& name) { m_sBlankLabelsField = name; }

private:
    void DrawPage(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom);
    void DrawGrid(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom);
    void DrawNextLabel(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom);

    double m_dWidth;
    double m_dHeight;
    double m_dLeft;
    double m_dSpace;
    double m_dLabelTop = 0.0;
    std::uint8_t m_LabelUnit = 0;  // 0 mm, 1 inch
    int m_iDefaultDpi;
    std::uint8_t m_PrintType;
    std::uint8_t m_PrintMode;
    std::uint8_t m_LabelMaterial;
    int m_iDarkness;
    std::uint8_t m_PrintSpeed;
    std::uint8_t m_SlewSpeed;
    std::uint8_t m_BackfeedSpeed;
    int m_iMultiLabels = 1;
    int m_iEmptyLabels = 0;
    int m_iNumCopies = 1;
    double m_dXOffset = 0.0;
    std::uint8_t m_Orientation = 1;
    bool m_bHorizMirror = false;
    bool m_bCutterPause = false;
    int m_iCutterCount = 0;
    bool m_bShowBorder = false;
    double m_dBorderWidthMm = 0.5;
    double m_dBorderRadiusMm = 2.0;
    bool m_bShowTextBorder = true;
    QString m_sFolie;
    QString m_sLaminat;
    QString m_sFarbband;
    QString m_sStanze;
    QString m_sBemerkung;
    QString m_sStandardDrucker;
    bool m_bLabelSpecInfo[5] = {false, false, false, false, false};
    QString m_sLabelSpecInfoData[5];
    QString m_sNumLabelsField;
    QString m_sCopyLabelsField;
    QString m_sBlankLabelsField;
};
