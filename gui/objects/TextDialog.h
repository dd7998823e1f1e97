#pragma once
// The properties dialog of one text object: name, position of the text origin,
// printable and black-covering flags, font, the linked size fields (height, width,
// points, height of a capital E), style, orientation and alignment, and the text
// block's length and height measured while the user types; the pages "Daten" and
// "Format" choose and shape the content (TContentSourcePages).
//
// The dialog works on a copy of the object for measuring and formula tests; OK writes
// everything into the object behind one undo step, Cancel, Escape and closing the
// window leave it untouched. A font the list does not hold (a screen font that is not
// installed, a printer-font kit the settings do not mark as installed) is shown as an
// extra entry and kept by OK.

#include "gui/objects/ContentSourcePages.h"
#include "gui/objects/TextFontSizes.h"

#include <QDialog>

#include <cstdint>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TFloatSpinField;
class TFontComboBox;
class TGraphText;
class TSizeFieldEvents;

class TfrmText : public QDialog, private TContentSourceHost {
    Q_OBJECT
public:
    // page: -1 keeps the first page, 0, 1, 2 show shDarstellung, shDaten, shFormat.
    TfrmText(QWidget* owner, TGraphText* pGraphText, int page);
    ~TfrmText() override;

    // -- Controls ---------------------------------------------------------------------
    QTabWidget* PageControl = nullptr;
    QWidget* shDarstellung = nullptr;
    QLineEdit* edtName = nullptr;
    TFloatSpinField* edtPosX = nullptr;
    TFloatSpinField* edtPosY = nullptr;
    QCheckBox* chkPrintable = nullptr;
    QCheckBox* chkBlackCovering = nullptr;
    TFontComboBox* cboSchriftart = nullptr;
    QComboBox* cboSchriftschnitt = nullptr;
    TFloatSpinField* edtSchriftgroesse = nullptr;
    QLabel* lblSchriftbreite = nullptr;
    QLabel* lblSchriftbreiteMm = nullptr;
    TFloatSpinField* edtSchriftbreite = nullptr;
    QCheckBox* chkFestesVerhaeltnis = nullptr;
    QLabel* lblPoints = nullptr;
    TFloatSpinField* edtPoints = nullptr;
    TFloatSpinField* edtZeichenhoeheE = nullptr;
    QLineEdit* edtUeberlaengen = nullptr;
    QToolButton* cmdRot0 = nullptr;
    QToolButton* cmdRot90 = nullptr;
    QToolButton* cmdRot180 = nullptr;
    QToolButton* cmdRot270 = nullptr;
    QToolButton* cmdLeft = nullptr;
    QToolButton* cmdCenter = nullptr;
    QToolButton* cmdRight = nullptr;
    TFloatSpinField* edtWidth = nullptr;
    TFloatSpinField* edtHeight = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdAbbrechen = nullptr;
    QPushButton* cmdHelp = nullptr;
    // The pages "Daten" and "Format" (their controls keep the names of the part).
    TContentSourcePages* Content() const { return m_pContent; }

    // -- Dialog operations --------------------------------------------------------------
    // Recalculates the linked size fields after field changed; with spinDecides the
    // last spin click rounds a bitmap font's magnification up or down.
    void RecalcFontSizes(TFontSizeField field, bool spinDecides);
    // Measures the text block (length, height), moves an aligned text's origin by the
    // change of its length, shows the font's extreme characters and the E height.
    void UpdateTextMetrics();
    // The corner a rotation turns about, from the position fields and the orientation
    // before the click.
    void GetUnrotatedOrigin(double& x, double& y) const;
    void RememberOrientation();
    void UpdateFixedRatioColour();
    void EnableAlignment(bool enable) override;
    // The content operations of the pages.
    void LockDataControls() { m_pContent->LockDataControls(); }
    void UnlockFormatPage() { m_pContent->UnlockFormatPage(); }
    void UpdateCounterPreview() { m_pContent->UpdateCounterPreview(); }
    void ConvertStartValue(int oldSet, int newSet) { m_pContent->ConvertStartValue(oldSet, newSet); }
    void CheckFormula() { m_pContent->CheckFormula(); }
    void FillTables() { m_pContent->FillTables(); }
    void FillFields() { m_pContent->FillFields(); }

    // The resolution code the bitmap-font rules use: the object's label's.
    int DpiCode() const { return m_iDpiCode; }

public slots:
    void cmdOkClick();
    void cmdAbbrechenClick();
    void cmdHelpClick();
    void cboSchriftartChange(int index);
    void cboSchriftschnittChange();
    void chkFestesVerhaeltnisClick();
    void edtPointsChange();

private:
    // TContentSourceHost
    void ContentChanged() override { UpdateTextMetrics(); }
    TDataField* FormulaTestField() override;
    TLabelContext* FormulaTestLabel() override;
    const TZwDatabase* DatabaseDefinition() const override;
    void ShowPage(QWidget* page) override;

    void BuildForm();
    QWidget* BuildAppearancePage();
    void RotationClick(int orientation);
    // The width field, its labels and the fixed-relation box (printer fonts only).
    void ShowWidthControls(bool show);
    // Selects the font in the list; a name it lacks becomes an extra entry.
    void SelectFont(const QString& name);
    QString SelectedFontName() const;
    int CheckedOrientation() const;
    int CheckedAlignment() const;
    void SetSizeFields(const TFontSizes& sizes);

    TGraphText* m_pGraphText = nullptr;
    std::unique_ptr<TGraphText> m_pTestText;
    TContentSourcePages* m_pContent = nullptr;
    QPlainTextEdit* m_pDataMemo = nullptr;
    QButtonGroup* m_rotationGroup = nullptr;
    QButtonGroup* m_alignmentGroup = nullptr;
    int m_iDpiCode = 2;
    bool m_bUpdating = false;
    bool m_bConstructing = true;
    double m_dSizeAtOpen = 10.0;
    // The size fields' spin, enter and exit handlers.
    TSizeFieldEvents* m_pSizeEvents = nullptr;
    int m_iOrientationBeforeClick = 1;
};

// The entry installed as ShowTextDialog: shows the dialog for the text on the page
// (-1 the first), holding the label's open-dialog count meanwhile, then recalculates
// the label's formulas whatever the result (a failure goes to the label window's
// status bar). 1 for OK, 2 for Cancel; 2 without a dialog while the program is quiet.
int RunTextDialog(TGraphText* text, int page);
