#pragma once
// The properties dialog of one barcode object. Page "Darstellung" holds name,
// position, the symbology and the options that symbology has (ratio, rotation, check
// digit, interpretation line, start and stop characters, the additional settings), and
// shows the symbol's total width and height, bar height and effective ratio as the
// settings stand; the pages "Daten" and "Format" are the content-source pages with a
// single-line data edit, the symbology's allowed characters and lengths, the content as
// the symbol encodes it and, for Code 128 with a fixed start subset, the subset
// switches.
//
// Every option is asked of the object's symbology descriptor at the moment of use: the
// dialog sets the chosen symbology on the object at once, which drops the old
// descriptor with its additional settings. OK writes everything behind one undo step
// that restores the object as it opened (its symbology and additional settings
// included); Cancel, Escape and the close button give the object back its opening
// symbology and additional settings and change nothing else. "Auswerten" tests the
// formula on a copy of the object's content.
//
// The size display is recomputed by the descriptor (TBarcodeBase::CalcSymbolSize):
// at once for a settings change, once per idle turn of the event loop for typing
// (data, mask, start value, rules); OK, Help, a page change and a symbology change
// first run an update still pending.

#include "gui/objects/ContentSourcePages.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;
class TBarcodeBase;
class TDataField;
class TFloatSpinField;
class TGraphBarcode;
class TIntSpinField;
class TSwitchCodeEdit;

class TfrmBarcode : public QDialog, private TContentSourceHost {
    Q_OBJECT
public:
    TfrmBarcode(QWidget* owner, TGraphBarcode* pGraphBarcode);
    ~TfrmBarcode() override;

    // -- Controls ---------------------------------------------------------------------
    QTabWidget* PageControl = nullptr;
    QWidget* shDarstellung = nullptr;
    QLineEdit* edtName = nullptr;
    TFloatSpinField* edtPosX = nullptr;
    TFloatSpinField* edtPosY = nullptr;
    TFloatSpinField* edtWidthTotal = nullptr;
    TFloatSpinField* edtHeightTotal = nullptr;
    QComboBox* cboTyp = nullptr;
    TIntSpinField* edtModulbreite = nullptr;
    TFloatSpinField* edtModulverhaeltnis = nullptr;
    TFloatSpinField* edModulverhaeltnisEff = nullptr;
    QToolButton* cmdRot0 = nullptr;
    QToolButton* cmdRot90 = nullptr;
    QToolButton* cmdRot180 = nullptr;
    QToolButton* cmdRot270 = nullptr;
    TFloatSpinField* edtBarcodeHeight = nullptr;
    QCheckBox* chkPruefziffer = nullptr;
    QComboBox* cboPruefziffer = nullptr;
    QCheckBox* chkKlarschriftzeile = nullptr;
    QComboBox* cboKlarschriftzeile = nullptr;
    QLabel* lblStartzeichen = nullptr;
    QComboBox* cboStartzeichen = nullptr;
    QLabel* lblStoppzeichen = nullptr;
    QComboBox* cboStopzeichen = nullptr;
    QLabel* lblAdd1 = nullptr;
    QComboBox* cboAdd1 = nullptr;
    TFloatSpinField* edtAdd1 = nullptr;
    QLabel* lblAdd2 = nullptr;
    QComboBox* cboAdd2 = nullptr;
    TFloatSpinField* edtAdd2 = nullptr;
    QCheckBox* chkPrintable = nullptr;
    QCheckBox* chkBlackCovering = nullptr;
    // Rows of page "Daten" besides the content pages' own.
    TSwitchCodeEdit* edtDaten = nullptr;
    TSwitchCodeEdit* edtMaske = nullptr;
    QLineEdit* edtErlaubteZeichen = nullptr;
    QLineEdit* edtLaenge = nullptr;
    QCheckBox* chkDatenUebersetzen = nullptr;
    QPushButton* cmdCodeA = nullptr;
    QPushButton* cmdCodeB = nullptr;
    QPushButton* cmdCodeC = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdAbbrechen = nullptr;
    QPushButton* cmdHelp = nullptr;
    // The pages "Daten" and "Format" (their controls keep the names of the text dialog's).
    TContentSourcePages* Content() const { return m_pContent; }

    // -- Dialog operations --------------------------------------------------------------
    // Recomputes the totals (and the bar height of the square codes) from the settings
    // and the content; at 180 and 270 degrees the position moves so that the symbol's
    // far edge stays. A total beyond what a label file holds (989 mm) is red, and OK
    // then says so and keeps the dialog open. Nothing while the dialog fills its own
    // controls.
    void UpdateSymbolSize();
    // Both totals lie within what a label file holds.
    bool TotalsFit() const;
    // The effective ratio of the module width (whole dots) and the requested ratio.
    void UpdateEffectiveRatio();
    // The bar height from the totals, less the interpretation line when it is printed.
    void UpdateBarHeightFromTotals();
    // An update of the size is waiting for the event loop's next idle turn.
    bool IsSymbolSizePending() const { return m_bSizePending; }
    // Runs a pending update now.
    void FlushSymbolSize();
    // The allowed data lengths of the symbology: "12", "1...", "1...13", "2 / 5".
    QString DataLengthText() const;
    // The object's symbology is one of the Code 128 forms with a fixed start subset.
    bool IsCode128FixedSubset() const;
    // The content operations of the pages.
    void LockDataControls() { m_pContent->LockDataControls(); }
    void UnlockFormatPage() { m_pContent->UnlockFormatPage(); }
    void UpdateCounterPreview() { m_pContent->UpdateCounterPreview(); }
    void ConvertStartValue(int oldSet, int newSet) { m_pContent->ConvertStartValue(oldSet, newSet); }
    void CheckFormula() { m_pContent->CheckFormula(); }
    void FillTables() { m_pContent->FillTables(); }
    void FillFields() { m_pContent->FillFields(); }

public slots:
    void cboTypChange(int index);
    void chkPruefzifferClick();
    void chkKlarschriftzeileClick();
    void cmdRotClick();
    void edtModulbreiteChange();
    void edtModulverhaeltnisChange();
    void edtBarcodeHeightChange();
    void cboAdd1Change();
    void cboAdd2Change();
    void edtAdd1Change();
    void edtAdd2Change();
    void cmdCodeAClick();
    void cmdCodeBClick();
    void cmdCodeCClick();
    void cmdOkClick();
    void cmdAbbrechenClick();
    void cmdHelpClick();
    // Cancel, Escape and the close button: the object gets its opening symbology back.
    void reject() override;

private:
    // TContentSourceHost
    void ContentChanged() override;
    QString PreviewForm(const QString& text) const override;
    TDataField* FormulaTestField() override;
    TLabelContext* FormulaTestLabel() override;
    const TZwDatabase* DatabaseDefinition() const override;
    void ShowPage(QWidget* page) override;

    void BuildForm();
    QWidget* BuildAppearancePage();
    void BuildDataRows();
    TBarcodeBase* Info() const;
    // The option code of the check digit as OK stores it ("Y", "N" or a list code).
    QString CheckDigitText() const;
    // The additional settings as OK stores them; empty without the setting.
    QString AddInfoText(int which) const;
    int CheckedOrientation() const;
    // One additional setting's label, list and spin field filled from the descriptor.
    void ShowAddInfo(int which);
    // Start or stop list enabled and filled, or disabled, emptied and greyed.
    static void ShowCharList(QComboBox* list, QLabel* caption, bool has, const QString& chars);
    void InsertSwitchCode(const char* code);
    // The object's opening symbology and additional settings, when the symbology was
    // changed during the dialog.
    void RestoreOpeningSymbology();
    void MarkSymbolSizeStale();

    TGraphBarcode* m_pGraphBarcode = nullptr;
    std::uint8_t m_OpeningType = 0;
    QString m_sOpeningAddInfo1;
    QString m_sOpeningAddInfo2;
    bool m_bSymbologyChanged = false;
    bool m_bBusy = false;
    bool m_bConstructing = true;
    bool m_bSizePending = false;
    QTimer* m_pSizeTimer = nullptr;
    TContentSourcePages* m_pContent = nullptr;
    // "Auswerten" parses and evaluates here, never in the object's own tree.
    std::unique_ptr<TDataField> m_pTestField;
    QButtonGroup* m_rotationGroup = nullptr;
};

// The entry installed as ShowBarcodeDialog: shows the dialog for the barcode, holding
// the label's open-dialog count meanwhile. 1 for OK, 2 for Cancel; 2 without a dialog
// while the program is quiet.
int RunBarcodeDialog(TGraphBarcode* barcode);
