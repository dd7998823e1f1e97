#pragma once
// The two content-source pages of the text and barcode dialogs: "Daten" (shDaten),
// where the content type is chosen (fixed text, input at print time, formula, counter,
// database column) and its data, formula, counter or column entered, and "Format"
// (shFormat), the input rules and the leading fill of fixed and typed-in content.
//
// The pages open from a data field (OpenFrom) and write into one on OK (StoreInto);
// nothing else of the object is touched. Every handler runs from its widget's own
// change signal, so a value set by a program runs the same code as one typed.
//
// How a dialog uses them:
// - It implements TContentSourceHost (below) and makes the pages with the two edits
//   they shall use as edtDaten and edtMaske: the text dialog a QPlainTextEdit (with a
//   vertical scroll bar) and a QLineEdit; the barcode dialog its own single-line
//   edits (QLineEdit or a subclass) for both. The pages name them and lay them out.
// - It adds shDaten and shFormat to its tab widget.
// - It calls OpenFrom once its own first page is set up, and on OK CheckMaskOnOk and,
//   for the text dialog, CheckFormulaOnOk before anything is written, then StoreInto; when that
//   returns true (fixed text and input) it hands the padded text to its object's own
//   SetData, which refits the object.
//
// Options for what a dialog leaves out or adds (TContentSourceOptions):
// - lineSpacing false: no line-spacing row; the data field's line spacing is left
//   alone. The locked data edit then takes the read-only colour of the mask edit (the
//   same colour).
// - alignment false: the host is never asked to enable or disable alignment buttons.
// - captionPrefix: the key prefix of the captions ("IDT_FRMTEXT_" gives
//   "IDT_FRMTEXT_RBFORMEL", ...); the barcode dialog may keep the text dialog's keys,
//   the captions being the same.
// - AddDataRow / AddFormatRow: rows of the dialog's own (a caption and a field, or one
//   wide widget) below the pages' own rows.
//
// Hooks (TContentSourceHost):
// - ContentChanged: what the object would show changed (type, data, counter preview,
//   chosen column); the text dialog re-measures its text block, the barcode dialog
//   updates its size.
// - PreviewForm: how the preview field shows a preview text (the counter laid into its
//   mask, a formula's result): unchanged for text, encoded for a barcode. PreviewText()
//   keeps the text itself.
// - EnableAlignment: the alignment buttons follow the type (off for counters).
// - FormulaTestField / FormulaTestLabel: "Auswerten" parses the formula into that data
//   field and evaluates it against that label (the text dialog: its working copy; the
//   barcode dialog: its object).
// - DatabaseDefinition: the label's database definition the table and column lists
//   offer; null for none.
// - ShowPage: brings one of the pages into view (OK refusing a field on it).
//
// Stored texts (data, mask, start value, table and column names) are shown in
// plain-text widgets only; formulas are evaluated only by the data field's own parser.

#include <QObject>
#include <QString>

#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TDataField;
class TIntSpinField;
class TLabelContext;
class TZwDatabase;

class TContentSourceHost {
public:
    virtual ~TContentSourceHost() = default;
    virtual void ContentChanged() = 0;
    virtual QString PreviewForm(const QString& text) const { return text; }
    virtual void EnableAlignment(bool /*enable*/) {}
    virtual TDataField* FormulaTestField() = 0;
    virtual TLabelContext* FormulaTestLabel() = 0;
    virtual const TZwDatabase* DatabaseDefinition() const = 0;
    virtual void ShowPage(QWidget* page) = 0;
};

struct TContentSourceOptions {
    bool lineSpacing = true;
    bool alignment = true;
    QString captionPrefix = QStringLiteral("IDT_FRMTEXT_");
};

class TContentSourcePages : public QObject {
    Q_OBJECT
public:
    // dataEdit: a QPlainTextEdit or a QLineEdit (or subclass); maskEdit a QLineEdit.
    // Both become children of shDaten, named "edtDaten" and "edtMaske".
    TContentSourcePages(TContentSourceHost& host, QWidget* dataEdit, QLineEdit* maskEdit,
                        const TContentSourceOptions& options, QWidget* parent);

    // -- The pages ----------------------------------------------------------------
    QWidget* shDaten = nullptr;
    QWidget* shFormat = nullptr;

    // shDaten
    QGroupBox* gbDatenherkunft = nullptr;
    QRadioButton* rbFesterWert = nullptr;
    QRadioButton* rbBenutzereingabe = nullptr;
    QRadioButton* rbFormel = nullptr;
    QRadioButton* rbSerienummer = nullptr;
    QRadioButton* rbDatenbank = nullptr;
    QLabel* lblDaten = nullptr;
    QWidget* edtDaten = nullptr;
    QPushButton* cmdAuswerten = nullptr;
    QLabel* lblZeilenabstand = nullptr;
    TIntSpinField* edtZeilenabstand = nullptr;  // null without the line-spacing option
    QLabel* lblReihenfolge = nullptr;
    TIntSpinField* edtReihenfolge = nullptr;
    QLabel* lblMaske = nullptr;
    QLineEdit* edtMaske = nullptr;
    QLabel* lblStartwert = nullptr;
    QLineEdit* edtStartwert = nullptr;
    QLabel* lblTabelle = nullptr;
    QComboBox* cbTabelle = nullptr;
    QLabel* lblFeld = nullptr;
    QComboBox* cbFeld = nullptr;
    QLabel* lblAditionskonstante = nullptr;
    TIntSpinField* edtAditionskonstante = nullptr;
    QGroupBox* gbZeichensatz = nullptr;
    QRadioButton* rbNumerisch = nullptr;
    QRadioButton* rbAlphabetKlein = nullptr;
    QRadioButton* rbAlphabetGross = nullptr;
    QRadioButton* rbAlphanumerischKlein = nullptr;
    QRadioButton* rbAlphanumerischGross = nullptr;
    QRadioButton* rbHexadezimalKlein = nullptr;
    QRadioButton* rbHexadezimalGross = nullptr;
    QRadioButton* rbOktal = nullptr;
    QCheckBox* chkNullUnterdruecken = nullptr;
    QLabel* lblVorschau = nullptr;
    QLineEdit* edtVorschau = nullptr;

    // shFormat
    QLabel* lblHinweis1 = nullptr;
    QLabel* lblHinweis2 = nullptr;
    QGroupBox* gbEinschraenkungen = nullptr;
    QCheckBox* chkMinLen = nullptr;
    TIntSpinField* edMinLen = nullptr;
    QCheckBox* chkMaxLen = nullptr;
    TIntSpinField* edMaxLen = nullptr;
    QCheckBox* chkErlaubteZeichen = nullptr;
    QLineEdit* edErlaubteZeichen = nullptr;
    QCheckBox* chkNumVal = nullptr;
    QLabel* lblNumMin = nullptr;
    TIntSpinField* edNumMin = nullptr;
    QLabel* lblNumMax = nullptr;
    TIntSpinField* edNumMax = nullptr;
    QGroupBox* gbVorgaben = nullptr;
    QCheckBox* chkAuffuellen = nullptr;
    QLabel* lblFuellenLaenge = nullptr;
    TIntSpinField* edFuellenLaenge = nullptr;
    QLabel* lblFuellzeichen = nullptr;
    QLineEdit* edFuellzeichen = nullptr;

    // Rows of the dialog's own below the pages' rows: a caption (may be null) and a field.
    void AddDataRow(QWidget* caption, QWidget* field);
    void AddFormatRow(QWidget* caption, QWidget* field);

    // -- Opening and OK -------------------------------------------------------------
    // Shows the field's content source: its type chosen (which runs that type's
    // handler), its character set, then its stored values, its database binding and,
    // for fixed text and input, its rules; the counter preview last. A stored table or
    // column the definition does not list is kept as an extra list entry.
    void OpenFrom(const TDataField& field);
    // The formula check of OK, only when the type is formula: parse and evaluate on the
    // test field (FormulaTestField), then on the object's own field against its label.
    // False after "IDT_FORMULAERROR": the dialog stays open and writes nothing. A
    // formula that passes the test field but fails the object leaves the object's
    // formula tree parsed from its stored data again, so tree and data agree.
    bool CheckFormulaOnOk(TDataField& object, TLabelContext* objectLabel);
    // The mask check of OK, only when the type is counter: a mask without a visible
    // character would leave an object that shows and prints nothing. False after
    // "IDT_COUNTERMASKEMPTY", with the mask field in view and focused.
    bool CheckMaskOnOk();
    // Writes the pages into the field: line spacing (with the option), data, sequence,
    // mask, start value, increment (0 when empty), table and column (whatever the
    // type), character set (7 when none is checked), type (4 when none of the first
    // four is checked), leading-zero suppression; clears every rule, and for fixed text
    // and input takes the rules and the fill from shFormat. True for fixed text and
    // input, with padded the data text with its leading fill: the caller hands it to
    // its object's SetData. The translate flag is left alone.
    bool StoreInto(TDataField& field, QString& padded) const;

    // -- What the pages show ----------------------------------------------------------
    // The type by the first checked button, 4 when none of the first four is.
    int SelectedType() const;
    // The checked character set, 7 when none is.
    int SelectedCharacterSet() const;
    // The text the object would show: the counter preview for a counter, "[" + column
    // + "]" for a database column, else the data text.
    QString ShownText() const;
    // The last counter preview, or the formula result after "Auswerten".
    QString PreviewText() const { return m_sPreviewText; }
    // The data edit's text with the line breaks of the text it was opened with.
    QString DataText() const;
    void SetDataText(const QString& text);
    // The line spacing in percent (100 without the option).
    int LineSpacing() const;

    // -- Operations (the dialogs' faces forward to these) ------------------------------
    // Every type handler starts here: lists hidden, mask and start shown, every data
    // control read-only, "IDT_DATEN" as the data caption, every rule locked.
    void LockDataControls();
    // The five rule boxes editable, each edit field enabled by its box.
    void UnlockFormatPage();
    // The preview of the counter (mask, start, suppression), then ContentChanged.
    void UpdateCounterPreview();
    // Converts the start value from the old set to the new one; empties it when it
    // does not read in the old set.
    void ConvertStartValue(int oldSet, int newSet);
    // "Auswerten": parses and evaluates the formula on the test field; the result, or
    // the error, in a message box; the preview shows the result (empty after a parse
    // error, the calculation-error text after an evaluation error).
    void CheckFormula();
    // The definition's tables (sorted), the first selected.
    void FillTables();
    // The chosen table's columns (sorted), the first selected.
    void FillFields();

public slots:
    void rbFesterWertClick();
    void rbBenutzereingabeClick();
    void rbFormelClick();
    void rbSerienummerClick();
    void rbDatenbankClick();
    void cmdAuswertenClick();
    void edtMaskeChange();
    void edtStartwertChange();
    void chkNullUnterdrueckenChange();
    void CharacterSetClick(int set);
    void cbTabelleChange();
    void cbFeldChange();
    void edtDatenChange();
    void edtZeilenabstandChange();
    void chkMinLenChange();
    void chkMaxLenChange();
    void chkErlaubteZeichenChange();
    void chkNumValChange();
    void chkAuffuellenChange();

protected:
    // edtStartwertKeyPress: the keys typed into the start value.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildDataPage(QWidget* dataEdit, QLineEdit* maskEdit);
    void BuildFormatPage();
    QString Caption(const char* component) const;
    QRadioButton* CharacterSetButton(int set) const;
    // The value set by the type clicks other than the counter's: mask, start and
    // increment emptied, suppression off.
    void ClearCounter();
    void SetDataReadOnly(bool readOnly);
    void SetFormatLocked(bool locked);
    void EnableRuleFields();
    void UpdateStartValueColour();
    // Selects text in the list, adding it as an extra entry when the list lacks it.
    static void SelectOrAdd(QComboBox* list, const QString& text);
    void ShowDialogMessage(const QString& text, int icon) const;

    TContentSourceHost& m_host;
    TContentSourceOptions m_options;
    QGridLayout* m_dataGrid = nullptr;
    QGridLayout* m_formatGrid = nullptr;
    QButtonGroup* m_typeGroup = nullptr;
    QButtonGroup* m_setGroup = nullptr;
    std::vector<QAbstractButton*> m_setButtons;
    int m_iRememberedSet = 0;
    bool m_bFormatLocked = false;
    QString m_sPreviewText;
    QString m_sLineBreak = QStringLiteral("\n");
};
