#pragma once
// The label page dialog: the page settings of a label document on seven pages (label
// size and layout; sync mark and printed border; print control; print direction; the
// objects that give the counts of a print run; the label's own captions of the
// information fields; the information texts). It reads the document when it is built
// and writes every value back on OK, after one undo snapshot; Cancel writes nothing.
// Redrawing and adapting the label to its printer are left to the callers.
//
// While the settings' print-module mode ("DruckModul") is on, the layout controls
// (width, height, labels side by side, print method, print mode, the print direction
// and mirror, and the film, laminate, ribbon and die-cut texts) are disabled for the
// dialog's whole life and their stored values are written back as they were.
//
// The pages live in three files: this one (frame, "Etikette", "Synchronmarke/Rand",
// OK, Cancel, Help), SeiteneigenschaftenDruck.cpp (print control and direction) and
// SeiteneigenschaftenInfo.cpp (count sources and information texts).

#include "gui/widgets/PrintControlFields.h"

#include <QDialog>
#include <QString>

#include <array>
#include <initializer_list>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
class TEtikette;
class TFloatSpinField;
class TIntSpinField;
class TLabelContext;
class TZwPrinter;

class TfrmSeiteneigenschaften : public QDialog, public TPrintControlFields {
    Q_OBJECT
public:
    // Page indexes, in the order the pages are shown.
    enum Page {
        kPageEtikette = 0,
        kPageSynchronmarke = 1,
        kPageDrucksteuerung = 2,
        kPageDruckausrichtung = 3,
        kPageDruckvorgaben = 4,
        kPageBeschriftung = 5,
        kPageAllgInfo = 6,
        kPageCount = 7,
    };
    // The help context of each page, by index.
    static constexpr std::array<int, kPageCount> kHelpContexts = {131203, 131204, 131205, 131206,
                                                                  131351, 131349, 131207};

    // etikette must not be null (assertion "pEtikette"). startPage 0..6 opens that page,
    // any other value "Etikette". Filling the printer list may show the missing-printer
    // warning before the dialog is shown.
    TfrmSeiteneigenschaften(TEtikette* etikette, int startPage, QWidget* parent = nullptr);
    ~TfrmSeiteneigenschaften() override;

    QTabWidget* PageControl = nullptr;
    QWidget* tsEtikette = nullptr;
    QWidget* tsSynchronmarke = nullptr;
    QWidget* tsDrucksteuerung = nullptr;
    QWidget* tsDruckausrichtung = nullptr;
    QWidget* tsDruckvorgaben = nullptr;
    QWidget* tsBeschriftung = nullptr;
    QWidget* tsAllgInfo = nullptr;

    // Page "Etikette".
    TFloatSpinField* edtEtiBreite = nullptr;
    TFloatSpinField* edtEtiHoehe = nullptr;
    TFloatSpinField* edtEtiRandLinks = nullptr;
    TFloatSpinField* edtEtiAbstand = nullptr;
    TFloatSpinField* edtEtiTopPosition = nullptr;
    TIntSpinField* edtNutzen = nullptr;
    TFloatSpinField* edtXVersatz = nullptr;
    TIntSpinField* edtKopien = nullptr;
    TIntSpinField* edtLeeretiketten = nullptr;
    // Shown while the row of labels is wider than the chosen printer prints.
    QLabel* lblZuBreit = nullptr;

    // Page "Synchronmarke/Rand".
    QCheckBox* chkSynchPrintable = nullptr;
    TFloatSpinField* edtSynchBreite = nullptr;
    TFloatSpinField* edtSynchHoehe = nullptr;
    TFloatSpinField* edtSynchXPos = nullptr;
    TFloatSpinField* edtSynchYPos = nullptr;
    QCheckBox* chkBorderPrintable = nullptr;
    TFloatSpinField* edtBorderLineWidth = nullptr;
    TFloatSpinField* edtBorderCornerRadius = nullptr;

    // Page "Drucksteuerung": the standard printer, the rest in TPrintControlFields.
    QComboBox* cboDrucker = nullptr;

    // Page "Druckausrichtung".
    QRadioButton* rbFussVoraus = nullptr;
    QRadioButton* rbRechtsVoraus = nullptr;
    QRadioButton* rbKopfVoraus = nullptr;
    QRadioButton* rbLinksVoraus = nullptr;
    QCheckBox* chkGespiegelt = nullptr;
    QLabel* imgPreview = nullptr;

    // Page "Druckvorgaben".
    QComboBox* cboVorgAnzEtiketten = nullptr;
    QComboBox* cboVorgAnzProSerienr = nullptr;
    QComboBox* cboVorgAnzLeeretiketten = nullptr;

    // Page "Beschriftung Allg. Info": field 1..5 at index 0..4.
    std::array<QCheckBox*, 5> chkInfoFeld{};
    std::array<QLineEdit*, 5> edtInfoFeld{};

    // Page "Allg. Info".
    QPlainTextEdit* memFolie = nullptr;
    QPlainTextEdit* memLaminat = nullptr;
    QPlainTextEdit* memFarbband = nullptr;
    QPlainTextEdit* memStanze = nullptr;
    QPlainTextEdit* memBemerkung = nullptr;
    QLabel* lblFolie = nullptr;
    QLabel* lblLaminat = nullptr;
    QLabel* lblFarbband = nullptr;
    QLabel* lblStanze = nullptr;
    QLabel* lblBemerkung = nullptr;

    QPushButton* cmdOk = nullptr;
    QPushButton* cmdAbbrechen = nullptr;
    QPushButton* cmdHelp = nullptr;

    // Fills the printer list: entry 0 the program's default printer, then every
    // configured printer in list order; selects the label's standard printer (the last
    // entry of exactly its name), else entry 0, warning when a named printer is missing.
    void FillPrinterList();
    // Shows the picture of the chosen direction and mirror flag.
    void UpdateDirectionPreview();
    // Shows or hides lblZuBreit for the values the fields hold now: the row's width
    // with the margin and the labels side by side (across the direction chosen) against
    // the print width of the chosen printer (entry 0: the default printer).
    void UpdatePrintWidthNote();

public slots:
    void cmdOkClick();
    void cmdAbbrechenClick();
    void cmdHelpClick();
    // Escape and the window's close button: Cancel.
    void reject() override;

    void chkSynchPrintableClick();
    void chkBorderPrintableClick();

    void cboDruckmodusChange();
    void tbSchwaerzungChange();
    void rbFussVorausClick();
    void rbRechtsVorausClick();
    void rbKopfVorausClick();
    void rbLinksVorausClick();
    void chkGespiegeltClick();

    // Delete in a count-source list clears its selection.
    void cboVorgAnzEtikettenKeyDown(int key);
    void cboVorgAnzProSerienrKeyDown(int key);
    void cboVorgAnzLeeretikettenKeyDown(int key);
    // field: 1..5.
    void chkInfoFeldClick(int field);
    void edtInfoFeldChange(int field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // New controls named name, captioned by the translated text of the key
    // "IDT_FRMSEITENEIGENSCHAFTEN_" + name in upper case.
    static QString Caption(const char* name);
    static QLabel* NewLabel(QWidget* parent, const char* name);
    static QGroupBox* NewGroup(QWidget* parent, const char* name);
    static QCheckBox* NewCheckBox(QWidget* parent, const char* name);
    // A length in millimetres: two decimals, step 0.1.
    static TFloatSpinField* NewLengthField(QWidget* parent, const char* name, double minimum, double maximum);
    static TIntSpinField* NewCountField(QWidget* parent, const char* name, int minimum, int maximum);
    // A drop-down list without free text.
    static QComboBox* NewList(QWidget* parent, const char* name);
    // A page of the page control named name; StackGroups puts its groups one below the
    // other.
    QWidget* NewPage(const char* name);
    static void StackGroups(QWidget* page, std::initializer_list<QWidget*> groups);
    // The grid of a group: captions in column 0, fields in column 1; the fields take the
    // free width (stretchFields) or keep their own and a column behind them does.
    static QGridLayout* NewGroupGrid(QGroupBox* group, bool stretchFields);
    // Appends a row: caption left, field right.
    static void AddRow(QGridLayout* grid, QWidget* caption, QWidget* field, Qt::Alignment fieldAlignment = {});
    // The same with a new caption label named label, whose buddy is the field.
    static QLabel* AddCaptionedRow(QGridLayout* grid, const char* label, QWidget* field,
                                   Qt::Alignment fieldAlignment = {});

    // Building the pages (the controls, their captions and ranges).
    QWidget* BuildEtikettePage();
    QWidget* BuildSynchronmarkePage();
    QWidget* BuildDrucksteuerungPage();
    QWidget* BuildDruckausrichtungPage();
    QWidget* BuildDruckvorgabenPage();
    QWidget* BuildBeschriftungPage();
    QWidget* BuildAllgInfoPage();
    void ConnectHandlers();
    void ConnectPrintHandlers();
    void ConnectInfoHandlers();

    // Opening: each page's controls from the document.
    void FillLabelPages();
    void FillPrintPages();
    void FillInfoPages();
    void FillCountSourceLists();
    // Disables the layout controls while the print-module mode is on.
    void ApplyPrintModuleLock();
    void ApplyEnablingRules();

    // OK: each page's values into the document (the order of the OK steps).
    void WriteLabelSizeValues();
    void WriteSyncMarkAndBorderValues();
    void WritePrintControlValues();
    void WriteLayoutCountValues();
    void WriteDirectionValues();
    void WriteInfoTexts();
    void WriteStandardPrinter();
    void WriteInfoCaptions();
    void WriteCountSources();

    // The printer of the printer list's entry; null for none.
    const TZwPrinter* ChosenPrinter() const;
    // The chosen direction (1 foot, 2 right edge, 3 head, 4 left edge first), tested in
    // the order foot, head, left edge, right edge; 0 when none is chosen.
    int SelectedOrientation() const;
    // The caption label of the memo of information field 1..5.
    QLabel* InfoMemoLabel(int field) const;
    // The program-wide caption of information field 1..5.
    QString SettingsInfoCaption(int field) const;

    TEtikette* m_pEtikette = nullptr;
    // The darkness label's caption as designed, before the position is inserted.
    QString m_sSchwaerzungCaption;
    // The settings' print-module mode, read once when the dialog is built.
    bool m_bDruckModul = false;
};

// The entry installed as ShowSeiteneigenschaftenDialog: the dialog for the label
// document on firstPage, shown modally; 1 on OK, 2 otherwise. A quiet program gets 2
// and no dialog. It leaves the document's open-dialog count alone.
int RunSeiteneigenschaftenDialog(TLabelContext* document, int firstPage);
