/*
 * Builds the data page and the format page of an element's content (fixed value, user input,
 * formula, counter or database field) and moves a TDataField's values into them and back. OpenFrom
 * checks the button of the field's type, whose handler locks everything and then opens what that
 * type needs; the stored values go in after that. Edits pass through small change handlers to the
 * host, which asks for the text to show and supplies the formula test field and the database
 * definition. On OK the check methods can refuse formula or mask, and StoreInto writes the
 * controls back. The counter preview text, the remembered character set and the line break kind
 * are state shared between these steps.
 */
#include "gui/objects/ContentSourcePages.h"

#include "core/Services.h"
#include "core/TranslatedText.h"
#include "core/ValueText.h"
#include "data/ZwDatabase.h"
#include "gui/widgets/SpinFields.h"
#include "gui/widgets/WidgetHelpers.h"
#include "model/DataField.h"
#include "model/LabelContext.h"
#include "platform/MessageBox.h"
#include "platform/Types.h"
#include "printing/ZplHelpers.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <climits>

namespace {

// The counter character sets, in value order: the radio button's name.
constexpr const char* kSetButtonNames[8] = {
    "rbNumerisch",          "rbAlphabetKlein",       "rbAlphabetGross",    "rbAlphanumerischKlein",
    "rbAlphanumerischGross", "rbHexadezimalKlein",   "rbHexadezimalGross", "rbOktal",
};

// A radio button that shows its state but takes no input, as the check boxes do; its
// group's Tab stop follows (KeepTabStopOnCheckedButton).
void SetButtonReadOnly(QAbstractButton* button, bool readOnly)
{
    // The button stays enabled, so it is not drawn greyed; only the mouse is kept away here. The
    // group's Tab stops are worked out again at once because they depend on which buttons take
    // input, so the button must already belong to its group.
    button->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
    button->setProperty("readOnly", readOnly);
    UpdateButtonTabStops(button->group());
}

TIntSpinField* MakeIntField(QWidget* parent, const char* name, int minimum, int maximum)
{
    auto* field = new TIntSpinField(minimum, maximum, 1, parent);
    field->setObjectName(QString::fromLatin1(name));
    return field;
}

// A table or column list: the definition's names only, no free text.
QComboBox* DatabaseList(QWidget* parent, const char* name)
{
    auto* list = Named(new QComboBox(parent), name);
    list->setEditable(false);
    return list;
}

}  // namespace

// Both edits come from the caller and are moved onto the data page, which then owns them as their
// Qt parent. Both pages must be built before the first lock, because LockDataControls also reaches
// the rule boxes of the format page.
TContentSourcePages::TContentSourcePages(TContentSourceHost& host, QWidget* dataEdit, QLineEdit* maskEdit,
                                         const TContentSourceOptions& options, QWidget* parent)
    : QObject(parent), m_host(host), m_options(options)
{
    TV_ASSERT(qobject_cast<QPlainTextEdit*>(dataEdit) || qobject_cast<QLineEdit*>(dataEdit), "dataEdit");
    TV_ASSERT(maskEdit, "maskEdit");
    shDaten = Named(new QWidget(parent), "shDaten");
    shFormat = Named(new QWidget(parent), "shFormat");
    BuildDataPage(dataEdit, maskEdit);
    BuildFormatPage();
    // The form's defaults until OpenFrom: numeric counter, rules locked.
    {
        // Without the blocker the toggled signal would run CharacterSetClick, which converts the
        // start value and changes the state of the zero suppression box before any field has been
        // opened.
        const QSignalBlocker quiet(rbNumerisch);
        rbNumerisch->setChecked(true);
    }
    LockDataControls();
}

QString TContentSourcePages::Caption(const char* component) const
{
    // The dialog's prefix is put before the component name, so the same page code finds different
    // translations in different dialogs.
    return GetTranslatedText(m_options.captionPrefix + QString::fromLatin1(component));
}

// Creates the controls first and connects most of them after they have their starting values, so
// that building does not report changes to the host. The page stacks type box and data, counter
// rows, character sets, preview and an empty grid for the dialog's own rows.
void TContentSourcePages::BuildDataPage(QWidget* dataEdit, QLineEdit* maskEdit)
{
    QWidget* page = shDaten;

    gbDatenherkunft = Named(new QGroupBox(Caption("GBDATENHERKUNFT"), page), "gbDatenherkunft");
    auto* typeBox = new QVBoxLayout(gbDatenherkunft);
    m_typeGroup = new QButtonGroup(this);
    // The position in this table becomes the button's id in the group, and OpenFrom looks the
    // button up with the field's type number. The order must therefore match the values of
    // TDataFieldTyp.
    const struct {
        QRadioButton** button;
        const char* name;
        const char* key;
        void (TContentSourcePages::*handler)();
    } types[] = {
        {&rbFesterWert, "rbFesterWert", "RBFESTERWERT", &TContentSourcePages::rbFesterWertClick},
        {&rbBenutzereingabe, "rbBenutzereingabe", "RBBENUTZEREINGABE", &TContentSourcePages::rbBenutzereingabeClick},
        {&rbFormel, "rbFormel", "RBFORMEL", &TContentSourcePages::rbFormelClick},
        {&rbSerienummer, "rbSerienummer", "RBSERIENUMMER", &TContentSourcePages::rbSerienummerClick},
        {&rbDatenbank, "rbDatenbank", "RBDATENBANK", &TContentSourcePages::rbDatenbankClick},
    };
    int id = 0;
    for (const auto& t : types) {
        *t.button = Named(new QRadioButton(Caption(t.key), gbDatenherkunft), t.name);
        m_typeGroup->addButton(*t.button, id++);
        typeBox->addWidget(*t.button);
        const auto handler = t.handler;
        // In an exclusive group one click toggles two buttons, the old one off and the new one on.
        // Only the one switched on runs its handler. Toggled, unlike clicked, also fires when
        // OpenFrom checks a button from code.
        connect(*t.button, &QRadioButton::toggled, this, [this, handler](bool on) {
            if (on)
                (this->*handler)();
        });
    }
    typeBox->addStretch(1);
    KeepTabStopOnCheckedButton(m_typeGroup);

    lblDaten = Named(new QLabel(page), "lblDaten");
    edtDaten = dataEdit;
    edtDaten->setParent(page);
    edtDaten->setObjectName(QStringLiteral("edtDaten"));
    if (auto* memo = qobject_cast<QPlainTextEdit*>(edtDaten)) {
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        // Tab moves on to the next control instead of putting a tab character into the data.
        memo->setTabChangesFocus(true);
        connect(memo, &QPlainTextEdit::textChanged, this, &TContentSourcePages::edtDatenChange);
    } else {
        connect(qobject_cast<QLineEdit*>(edtDaten), &QLineEdit::textChanged, this,
                &TContentSourcePages::edtDatenChange);
    }
    lblDaten->setBuddy(edtDaten);
    cmdAuswerten = Named(new QPushButton(Caption("CMDAUSWERTEN"), page), "cmdAuswerten");
    connect(cmdAuswerten, &QPushButton::clicked, this, &TContentSourcePages::cmdAuswertenClick);

    // A memo takes the column's height; a single-line edit stays under its caption.
    const bool memo = qobject_cast<QPlainTextEdit*>(edtDaten) != nullptr;
    auto* dataColumn = new QVBoxLayout;
    dataColumn->addWidget(lblDaten);
    dataColumn->addWidget(edtDaten, memo ? 1 : 0);
    auto* evaluateRow = new QHBoxLayout;
    evaluateRow->addStretch(1);
    evaluateRow->addWidget(cmdAuswerten);
    dataColumn->addLayout(evaluateRow);
    if (!memo)
        dataColumn->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(gbDatenherkunft);
    top->addLayout(dataColumn, 1);

    // Counter and order rows; the database lists take the places of mask and start.
    auto* grid = new QGridLayout;
    const auto place = [grid](QLabel* label, QWidget* field, int row, int column) {
        label->setBuddy(field);
        grid->addWidget(label, row, column);
        grid->addWidget(field, row, column + 1);
    };
    // The line spacing field exists only on request. Its pointer stays null otherwise, so code
    // using it has to test it first; LineSpacing then answers 100, the same value the field starts
    // with.
    if (m_options.lineSpacing) {
        lblZeilenabstand = Named(new QLabel(Caption("LBLZEILENABSTAND"), page), "lblZeilenabstand");
        edtZeilenabstand = MakeIntField(page, "edtZeilenabstand", 0, 1000);
        edtZeilenabstand->setValue(100);
        place(lblZeilenabstand, edtZeilenabstand, 0, 0);
        connect(edtZeilenabstand, &QSpinBox::valueChanged, this, &TContentSourcePages::edtZeilenabstandChange);
    }
    lblReihenfolge = Named(new QLabel(Caption("LBLREIHENFOLGE"), page), "lblReihenfolge");
    edtReihenfolge = MakeIntField(page, "edtReihenfolge", 0, 10000);
    place(lblReihenfolge, edtReihenfolge, 0, 2);

    lblMaske = Named(new QLabel(Caption("LBLMASKE"), page), "lblMaske");
    edtMaske = maskEdit;
    edtMaske->setParent(page);
    edtMaske->setObjectName(QStringLiteral("edtMaske"));
    place(lblMaske, edtMaske, 1, 0);
    // Table list and mask share row 1, and field list and start value share row 2. The cells hold
    // both, so one pair has to be hidden whenever the other is shown; LockDataControls and
    // rbDatenbankClick see to that.
    lblTabelle = Named(new QLabel(Caption("LBLTABELLE"), page), "lblTabelle");
    cbTabelle = DatabaseList(page, "cbTabelle");
    place(lblTabelle, cbTabelle, 1, 0);
    lblAditionskonstante = Named(new QLabel(Caption("LBLADITIONSKONSTANTE"), page), "lblAditionskonstante");
    edtAditionskonstante = MakeIntField(page, "edtAditionskonstante", INT_MIN, INT_MAX);
    // The empty state lets ClearCounter blank the increment for types that have no counter; a
    // plain spin box would have to show some number.
    edtAditionskonstante->SetAllowEmpty(true);
    place(lblAditionskonstante, edtAditionskonstante, 1, 2);

    lblStartwert = Named(new QLabel(Caption("LBLSTARTWERT"), page), "lblStartwert");
    edtStartwert = Named(new QLineEdit(page), "edtStartwert");
    // Typed characters go through eventFilter first, which checks them against the chosen
    // character set.
    edtStartwert->installEventFilter(this);
    place(lblStartwert, edtStartwert, 2, 0);
    lblFeld = Named(new QLabel(Caption("LBLFELD"), page), "lblFeld");
    cbFeld = DatabaseList(page, "cbFeld");
    place(lblFeld, cbFeld, 2, 0);
    chkNullUnterdruecken = Named(new QCheckBox(Caption("CHKNULLUNTERDRUECKEN"), page), "chkNullUnterdruecken");
    grid->addWidget(chkNullUnterdruecken, 2, 2, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    connect(edtMaske, &QLineEdit::textChanged, this, &TContentSourcePages::edtMaskeChange);
    connect(cbTabelle, &QComboBox::currentIndexChanged, this, &TContentSourcePages::cbTabelleChange);
    connect(edtStartwert, &QLineEdit::textChanged, this, &TContentSourcePages::edtStartwertChange);
    connect(cbFeld, &QComboBox::currentIndexChanged, this, &TContentSourcePages::cbFeldChange);
    connect(chkNullUnterdruecken, &QCheckBox::toggled, this, &TContentSourcePages::chkNullUnterdrueckenChange);

    gbZeichensatz = Named(new QGroupBox(Caption("GBZEICHENSATZ"), page), "gbZeichensatz");
    auto* setGrid = new QGridLayout(gbZeichensatz);
    m_setGroup = new QButtonGroup(this);
    // Same order as kSetButtonNames. The index serves as group id, as position in m_setButtons and
    // as the character set's value, so an entry moved in one list must move in the other and agree
    // with the enum.
    QRadioButton** setMembers[8] = {&rbNumerisch,           &rbAlphabetKlein,    &rbAlphabetGross,
                                    &rbAlphanumerischKlein, &rbAlphanumerischGross, &rbHexadezimalKlein,
                                    &rbHexadezimalGross,    &rbOktal};
    for (int set = 0; set < 8; ++set) {
        const QString name = QString::fromLatin1(kSetButtonNames[set]);
        // The translation key is derived from the object name: rbOktal gives RBOKTAL behind the
        // prefix. Renaming a button therefore also changes the text it looks for.
        auto* button = new QRadioButton(GetTranslatedText(m_options.captionPrefix + name.toUpper()), gbZeichensatz);
        button->setObjectName(name);
        *setMembers[set] = button;
        m_setButtons.push_back(button);
        m_setGroup->addButton(button, set);
        // Fills two columns of four from top to bottom: set 5 lands in row 1, column 1.
        setGrid->addWidget(button, set % 4, set / 4);
        connect(button, &QRadioButton::toggled, this, [this, set](bool on) {
            if (on)
                CharacterSetClick(set);
        });
    }

    KeepTabStopOnCheckedButton(m_setGroup);

    lblVorschau = Named(new QLabel(Caption("LBLVORSCHAU"), page), "lblVorschau");
    edtVorschau = Named(new QLineEdit(page), "edtVorschau");
    SetEditReadOnly(edtVorschau, true);
    QFont mono(QStringLiteral("Liberation Mono"));
    // The style hint makes Qt pick another fixed-width font where the named one is not installed,
    // so that the characters of the preview keep equal widths.
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSizeF(edtVorschau->font().pointSizeF());
    edtVorschau->setFont(mono);
    lblVorschau->setBuddy(edtVorschau);
    auto* previewRow = new QHBoxLayout;
    previewRow->addWidget(lblVorschau);
    previewRow->addWidget(edtVorschau, 1);

    // Stays empty here; AddDataRow appends the dialog's own rows to it.
    m_dataGrid = new QGridLayout;
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top, 1);
    layout->addLayout(grid);
    layout->addWidget(gbZeichensatz);
    layout->addLayout(previewRow);
    layout->addLayout(m_dataGrid);
}

// Lays out the notes, the input rules and the leading fill. Each check box only opens or closes
// the fields beside it through EnableRuleFields; the values are read when StoreInto runs.
void TContentSourcePages::BuildFormatPage()
{
    QWidget* page = shFormat;
    lblHinweis1 = Named(new QLabel(Caption("LBLHINWEIS1"), page), "lblHinweis1");
    lblHinweis2 = Named(new QLabel(Caption("LBLHINWEIS2"), page), "lblHinweis2");

    gbEinschraenkungen = Named(new QGroupBox(Caption("GBEINSCHRAENKUNGEN"), page), "gbEinschraenkungen");
    auto* rules = new QGridLayout(gbEinschraenkungen);
    chkMinLen = Named(new QCheckBox(Caption("CHKMINLEN"), gbEinschraenkungen), "chkMinLen");
    edMinLen = MakeIntField(gbEinschraenkungen, "edMinLen", 0, 1000);
    chkMaxLen = Named(new QCheckBox(Caption("CHKMAXLEN"), gbEinschraenkungen), "chkMaxLen");
    edMaxLen = MakeIntField(gbEinschraenkungen, "edMaxLen", 0, 1000);
    chkErlaubteZeichen = Named(new QCheckBox(Caption("CHKERLAUBTEZEICHEN"), gbEinschraenkungen), "chkErlaubteZeichen");
    edErlaubteZeichen = Named(new QLineEdit(gbEinschraenkungen), "edErlaubteZeichen");
    chkNumVal = Named(new QCheckBox(Caption("CHKNUMVAL"), gbEinschraenkungen), "chkNumVal");
    lblNumMin = Named(new QLabel(Caption("LBLNUMMIN"), gbEinschraenkungen), "lblNumMin");
    edNumMin = MakeIntField(gbEinschraenkungen, "edNumMin", INT_MIN, INT_MAX);
    // An empty bound means no limit on that side, which 0 could not express because 0 is a valid
    // limit.
    edNumMin->SetAllowEmpty(true);
    lblNumMax = Named(new QLabel(Caption("LBLNUMMAX"), gbEinschraenkungen), "lblNumMax");
    edNumMax = MakeIntField(gbEinschraenkungen, "edNumMax", INT_MIN, INT_MAX);
    edNumMax->SetAllowEmpty(true);
    lblNumMin->setBuddy(edNumMin);
    lblNumMax->setBuddy(edNumMax);
    rules->addWidget(chkMinLen, 0, 0);
    rules->addWidget(edMinLen, 0, 1, 1, 2);
    rules->addWidget(chkMaxLen, 1, 0);
    rules->addWidget(edMaxLen, 1, 1, 1, 2);
    rules->addWidget(chkErlaubteZeichen, 2, 0);
    rules->addWidget(edErlaubteZeichen, 2, 1, 1, 4);
    rules->addWidget(chkNumVal, 3, 0);
    rules->addWidget(lblNumMin, 3, 1);
    rules->addWidget(edNumMin, 3, 2);
    rules->addWidget(lblNumMax, 3, 3);
    rules->addWidget(edNumMax, 3, 4);
    rules->setColumnStretch(2, 1);
    rules->setColumnStretch(4, 1);

    gbVorgaben = Named(new QGroupBox(Caption("GBVORGABEN"), page), "gbVorgaben");
    auto* fill = new QGridLayout(gbVorgaben);
    chkAuffuellen = Named(new QCheckBox(Caption("CHKAUFFUELLEN"), gbVorgaben), "chkAuffuellen");
    lblFuellenLaenge = Named(new QLabel(Caption("LBLFUELLENLAENGE"), gbVorgaben), "lblFuellenLaenge");
    // The upper limit comes from TDataField itself, so the page cannot ask for a longer fill than
    // that constant allows.
    edFuellenLaenge = MakeIntField(gbVorgaben, "edFuellenLaenge", 0, TDataField::kMaxLeadingFillLen);
    lblFuellzeichen = Named(new QLabel(Caption("LBLFUELLZEICHEN"), gbVorgaben), "lblFuellzeichen");
    edFuellzeichen = Named(new QLineEdit(gbVorgaben), "edFuellzeichen");
    edFuellzeichen->setMaxLength(1);
    lblFuellenLaenge->setBuddy(edFuellenLaenge);
    lblFuellzeichen->setBuddy(edFuellzeichen);
    fill->addWidget(chkAuffuellen, 0, 0);
    fill->addWidget(lblFuellenLaenge, 0, 1);
    fill->addWidget(edFuellenLaenge, 0, 2);
    fill->addWidget(lblFuellzeichen, 1, 1);
    fill->addWidget(edFuellzeichen, 1, 2);
    fill->setColumnStretch(2, 1);

    connect(chkMinLen, &QCheckBox::toggled, this, &TContentSourcePages::chkMinLenChange);
    connect(chkMaxLen, &QCheckBox::toggled, this, &TContentSourcePages::chkMaxLenChange);
    connect(chkErlaubteZeichen, &QCheckBox::toggled, this, &TContentSourcePages::chkErlaubteZeichenChange);
    connect(chkNumVal, &QCheckBox::toggled, this, &TContentSourcePages::chkNumValChange);
    connect(chkAuffuellen, &QCheckBox::toggled, this, &TContentSourcePages::chkAuffuellenChange);
    // The mask's handler serves these two as well.
    connect(edErlaubteZeichen, &QLineEdit::textChanged, this, &TContentSourcePages::edtMaskeChange);
    connect(edFuellzeichen, &QLineEdit::textChanged, this, &TContentSourcePages::edtMaskeChange);

    m_formatGrid = new QGridLayout;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(lblHinweis1);
    layout->addWidget(lblHinweis2);
    layout->addWidget(gbEinschraenkungen);
    layout->addWidget(gbVorgaben);
    layout->addLayout(m_formatGrid);
    layout->addStretch(1);
}

// Appends a row below the existing ones. With a caption the field takes column 1; without one it
// starts in column 0 and spans both. Either pointer may be null.
void TContentSourcePages::AddDataRow(QWidget* caption, QWidget* field)
{
    // Taken before anything is added, so caption and field get the same row; asking again after
    // the caption would give the next one.
    const int row = m_dataGrid->rowCount();
    if (caption)
        m_dataGrid->addWidget(caption, row, 0);
    if (field)
        m_dataGrid->addWidget(field, row, caption ? 1 : 0, 1, caption ? 1 : 2);
}

// Works like AddDataRow, on the grid below the rule and fill boxes of the format page.
void TContentSourcePages::AddFormatRow(QWidget* caption, QWidget* field)
{
    const int row = m_formatGrid->rowCount();
    if (caption)
        m_formatGrid->addWidget(caption, row, 0);
    if (field)
        m_formatGrid->addWidget(field, row, caption ? 1 : 0, 1, caption ? 1 : 2);
}

// ---------------------------------------------------------------------------------
// What the pages show

QRadioButton* TContentSourcePages::CharacterSetButton(int set) const
{
    // A set number outside the list gives null, so a field with an unknown character set simply
    // leaves all set buttons unchecked in OpenFrom.
    return set >= 0 && set < int(m_setButtons.size()) ? static_cast<QRadioButton*>(m_setButtons[set]) : nullptr;
}

// The database type is the fallback: it is also the answer while no type button is checked, as
// happens for a moment in OpenFrom.
int TContentSourcePages::SelectedType() const
{
    if (rbFesterWert->isChecked())
        return dftFesterWert;
    if (rbBenutzereingabe->isChecked())
        return dftDialogeingabe;
    if (rbFormel->isChecked())
        return dftFormel;
    if (rbSerienummer->isChecked())
        return dftSerienummer;
    return dftDatenbank;
}

// The button's position is the set's value. With no button checked the answer is octal, the last
// of the eight.
int TContentSourcePages::SelectedCharacterSet() const
{
    for (int set = 0; set < int(m_setButtons.size()); ++set)
        if (m_setButtons[set]->isChecked())
            return set;
    return cstOctal;
}

// A counter shows its last computed preview and a database field its name in brackets, so a column
// Price reads [Price]. Other types show the data itself, which for a formula is the formula text
// and not its result.
QString TContentSourcePages::ShownText() const
{
    if (rbSerienummer->isChecked())
        return m_sPreviewText;
    if (rbDatenbank->isChecked())
        return QLatin1Char('[') + cbFeld->currentText() + QLatin1Char(']');
    return DataText();
}

// The memo returns its text with plain line feeds, which are turned back into the kind noted by
// OpenFrom. Data opened as A, CR LF, B is shown with a line feed and comes back with CR LF.
QString TContentSourcePages::DataText() const
{
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(edtDaten)) {
        QString text = memo->toPlainText();
        if (m_sLineBreak != QLatin1String("\n"))
            text.replace(QLatin1Char('\n'), m_sLineBreak);
        return text;
    }
    return qobject_cast<const QLineEdit*>(edtDaten)->text();
}

void TContentSourcePages::SetDataText(const QString& text)
{
    if (auto* memo = qobject_cast<QPlainTextEdit*>(edtDaten)) {
        // The memo knows one line break; the text keeps the kind it was opened with.
        QString shown = text;
        // The pairs must be replaced before the single carriage returns; the other way round each
        // CR LF would turn into two line breaks.
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        memo->setPlainText(shown);
        return;
    }
    qobject_cast<QLineEdit*>(edtDaten)->setText(text);
}

int TContentSourcePages::LineSpacing() const { return edtZeilenabstand ? edtZeilenabstand->value() : 100; }

// ---------------------------------------------------------------------------------
// Locking and unlocking

void TContentSourcePages::SetDataReadOnly(bool readOnly) { SetEditReadOnly(edtDaten, readOnly); }

// The common starting point of the type handlers: everything is locked, and mask and start value
// are visible in place of the database lists. Each handler calls this first and then opens only
// its own controls, so nothing stays open from the previous type.
void TContentSourcePages::LockDataControls()
{
    cbTabelle->hide();
    cbFeld->hide();
    lblTabelle->hide();
    lblFeld->hide();
    edtMaske->show();
    edtStartwert->show();
    lblMaske->show();
    lblStartwert->show();
    SetDataReadOnly(true);
    if (edtZeilenabstand)
        SetEditReadOnly(edtZeilenabstand, true);
    SetEditReadOnly(edtReihenfolge, true);
    SetEditReadOnly(edtMaske, true);
    SetEditReadOnly(edtStartwert, true);
    SetEditReadOnly(edtAditionskonstante, true);
    for (QAbstractButton* button : m_setButtons)
        SetButtonReadOnly(button, true);
    SetCheckEditReadOnly(chkNullUnterdruecken, true);
    // Puts the ordinary caption back after rbFormelClick has replaced it with the one for
    // formulas.
    lblDaten->setText(GetTranslatedText("IDT_DATEN") + QLatin1Char(':'));
    SetFormatLocked(true);
}

// The state is kept in m_bFormatLocked because the rule boxes' handlers call EnableRuleFields
// later and must not open a field on a locked page.
void TContentSourcePages::SetFormatLocked(bool locked)
{
    m_bFormatLocked = locked;
    for (QCheckBox* box : {chkMinLen, chkMaxLen, chkErlaubteZeichen, chkNumVal, chkAuffuellen})
        SetCheckEditReadOnly(box, locked);
    EnableRuleFields();
}

// A field is open only if the page is unlocked and its own box is ticked; both number limits hang
// on one box. Closing a field does not clear it, so unticking and ticking again brings the old
// value back.
void TContentSourcePages::EnableRuleFields()
{
    const bool open = !m_bFormatLocked;
    edMinLen->setEnabled(open && chkMinLen->isChecked());
    edMaxLen->setEnabled(open && chkMaxLen->isChecked());
    edErlaubteZeichen->setEnabled(open && chkErlaubteZeichen->isChecked());
    edNumMin->setEnabled(open && chkNumVal->isChecked());
    edNumMax->setEnabled(open && chkNumVal->isChecked());
    edFuellenLaenge->setEnabled(open && chkAuffuellen->isChecked());
    edFuellzeichen->setEnabled(open && chkAuffuellen->isChecked());
}

void TContentSourcePages::UnlockFormatPage() { SetFormatLocked(false); }

// Used by the types without a counter, so that StoreInto does not save leftovers of an earlier
// choice. The connected signals renew the preview on the way whenever a text really changes.
void TContentSourcePages::ClearCounter()
{
    edtMaske->clear();
    edtStartwert->clear();
    edtAditionskonstante->SetEmpty(true);
    chkNullUnterdruecken->setChecked(false);
}

// ---------------------------------------------------------------------------------
// The type buttons

void TContentSourcePages::rbFesterWertClick()
{
    // Locking has to come first, since it would undo the unlocking that follows. The data, the
    // line spacing and the rules are opened; the order number stays locked, as a fixed value is
    // not asked for.
    LockDataControls();
    SetDataReadOnly(false);
    if (edtZeilenabstand)
        SetEditReadOnly(edtZeilenabstand, false);
    ClearCounter();
    cmdAuswerten->setEnabled(false);
    if (m_options.alignment)
        m_host.EnableAlignment(true);
    UnlockFormatPage();
    // Called even though ClearCounter may already have caused it: fields that were empty before
    // send no signal, and the host must still hear of the new type.
    UpdateCounterPreview();
}

void TContentSourcePages::rbBenutzereingabeClick()
{
    // Like the fixed value, but the order number is opened as well.
    LockDataControls();
    SetDataReadOnly(false);
    if (edtZeilenabstand)
        SetEditReadOnly(edtZeilenabstand, false);
    SetEditReadOnly(edtReihenfolge, false);
    ClearCounter();
    cmdAuswerten->setEnabled(false);
    if (m_options.alignment)
        m_host.EnableAlignment(true);
    UnlockFormatPage();
    UpdateCounterPreview();
}

void TContentSourcePages::rbFormelClick()
{
    // Data and line spacing are opened for the formula text, and this is the one type that enables
    // the test button. The format page stays locked, because the rules are kept for fixed values
    // and user input only.
    LockDataControls();
    SetDataReadOnly(false);
    if (edtZeilenabstand)
        SetEditReadOnly(edtZeilenabstand, false);
    lblDaten->setText(GetTranslatedText("IDT_FORMEL") + QLatin1Char(':'));
    ClearCounter();
    cmdAuswerten->setEnabled(true);
    if (m_options.alignment)
        m_host.EnableAlignment(true);
    UpdateCounterPreview();
}

void TContentSourcePages::rbSerienummerClick()
{
    // The counter's text comes from mask and start value, so the data stays locked and is emptied.
    // The defaults are filled in each time; when a stored counter is opened, OpenFrom overwrites
    // them afterwards.
    LockDataControls();
    SetEditReadOnly(edtReihenfolge, false);
    SetEditReadOnly(edtMaske, false);
    for (QAbstractButton* button : m_setButtons)
        SetButtonReadOnly(button, false);
    SetEditReadOnly(edtStartwert, false);
    SetEditReadOnly(edtAditionskonstante, false);
    SetCheckEditReadOnly(chkNullUnterdruecken, false);
    SetDataText(QString());
    QString mask, start;
    int increment = 1;
    bool suppress = false;
    GetCounterDefaults(mask, start, increment, suppress);
    edtMaske->setText(mask);
    edtStartwert->setText(start);
    // Leaves the empty state set by ClearCounter before the number goes in.
    edtAditionskonstante->SetEmpty(false);
    edtAditionskonstante->setValue(increment);
    chkNullUnterdruecken->setChecked(suppress);
    cmdAuswerten->setEnabled(false);
    if (m_options.alignment)
        m_host.EnableAlignment(false);
    UpdateCounterPreview();
}

void TContentSourcePages::rbDatenbankClick()
{
    // Swaps mask and start value for the two lists, which lie in the same grid cells. The hidden
    // edits are cleared too, so no counter settings are stored with a database field.
    LockDataControls();
    cbTabelle->show();
    cbFeld->show();
    lblTabelle->show();
    lblFeld->show();
    edtMaske->hide();
    edtStartwert->hide();
    lblMaske->hide();
    lblStartwert->hide();
    ClearCounter();
    SetDataText(QString());
    cmdAuswerten->setEnabled(false);
    if (m_options.alignment)
        m_host.EnableAlignment(true);
    const TZwDatabase* definition = m_host.DatabaseDefinition();
    // This is a notice only: the type stays chosen and the lists are just empty. It can also
    // appear while a dialog opens, because OpenFrom runs this handler when it checks the button.
    if (!definition || definition->GetFieldCount() == 0)
        ShowDialogMessage(GetTranslatedText("IDT_NODATABASEDEF"), int(TMsgIcon::Warning));
    // Tables come first, since FillFields reads the columns of the table currently selected.
    FillTables();
    FillFields();
    UpdateCounterPreview();
}

// ---------------------------------------------------------------------------------
// Database lists

void TContentSourcePages::FillTables()
{
    // Clearing and filling the list changes its current index, so cbTabelleChange can run and
    // refill the field list meanwhile. Without a definition the list stays empty.
    cbTabelle->clear();
    QStringList tables;
    if (const TZwDatabase* definition = m_host.DatabaseDefinition())
        definition->GetTableNames(tables);
    cbTabelle->addItems(tables);
    if (cbTabelle->count() > 0)
        cbTabelle->setCurrentIndex(0);
}

void TContentSourcePages::FillFields()
{
    // The old names go first, so without a definition or a selected table the list ends up empty
    // rather than showing columns of another table.
    cbFeld->clear();
    const TZwDatabase* definition = m_host.DatabaseDefinition();
    if (cbTabelle->currentIndex() >= 0 && definition) {
        QStringList fields;
        definition->GetFieldNames(fields, cbTabelle->currentText());
        cbFeld->addItems(fields);
    }
    if (cbFeld->count() > 0) {
        cbFeld->setCurrentIndex(0);
        m_host.ContentChanged();
    }
}

void TContentSourcePages::cbTabelleChange() { FillFields(); }

void TContentSourcePages::cbFeldChange() { m_host.ContentChanged(); }

void TContentSourcePages::SelectOrAdd(QComboBox* list, const QString& text)
{
    // Upper and lower case count: price does not find Price and is added as an entry of its own.
    int index = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        // A name the definition no longer lists (renamed, removed) stays bound.
        list->addItem(text);
        index = list->count() - 1;
    }
    // A changed index runs the list's handler. For the table list this refills the fields, which
    // is why the table has to be selected before the field.
    list->setCurrentIndex(index);
}

// ---------------------------------------------------------------------------------
// Counter

void TContentSourcePages::UpdateCounterPreview()
{
    // Keeps the computed text apart from what the preview edit shows, since the host may give the
    // latter another form. The member is set before the host is told, because ShownText returns it
    // for a counter.
    m_sPreviewText = ApplyCounterMask(edtMaske->text(), edtStartwert->text(), chkNullUnterdruecken->isChecked());
    edtVorschau->setText(m_host.PreviewForm(m_sPreviewText));
    m_host.ContentChanged();
}

void TContentSourcePages::edtMaskeChange() { UpdateCounterPreview(); }

void TContentSourcePages::chkNullUnterdrueckenChange() { UpdateCounterPreview(); }

void TContentSourcePages::edtStartwertChange()
{
    UpdateCounterPreview();
    UpdateStartValueColour();
}

// Marks a start value that cannot be read in the chosen character set in red, without refusing it.
// Must run again after a change of the text and after a change of the set.
void TContentSourcePages::UpdateStartValueColour()
{
    long double value = 0;
    const bool valid = ParseCounterValue(edtStartwert->text(), SelectedCharacterSet(), value);
    QPalette palette = edtStartwert->palette();
    // The normal colour is taken from the application's palette; the edit's own palette may still
    // hold the red of the previous call.
    const QColor colour = valid ? QApplication::palette(edtStartwert).color(QPalette::Text) : QColor(255, 0, 0);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Text, colour);
    edtStartwert->setPalette(palette);
}

// Keeps the counter's number while its notation changes: the text is read in the old set and
// written in the new one. Text that does not read in the old set has no number to carry over, so
// the edit is cleared.
void TContentSourcePages::ConvertStartValue(int oldSet, int newSet)
{
    long double value = 0;
    if (ParseCounterValue(edtStartwert->text(), oldSet, value))
        edtStartwert->setText(FormatCounterValue(value, newSet));
    else
        edtStartwert->clear();
}

void TContentSourcePages::CharacterSetClick(int set)
{
    // The old set has to come from m_iRememberedSet, as the group already reports the new button
    // by now. It is updated only after the conversion, so the next change starts from this set.
    ConvertStartValue(m_iRememberedSet, set);
    m_iRememberedSet = set;
    if (set == cstAlphaLower || set == cstAlphaUpper) {
        // Letters have no zero to suppress: always blanks.
        chkNullUnterdruecken->setChecked(true);
        SetCheckEditReadOnly(chkNullUnterdruecken, true);
    } else {
        SetCheckEditReadOnly(chkNullUnterdruecken, false);
    }
    // The same text may read in one set and not in the other.
    UpdateStartValueColour();
}

// Filters single characters typed into the start value; returning true swallows the key. Text that
// arrives in other ways is not stopped here but shown red if it does not read: Ctrl+V carries a
// control code and passes on to the edit.
bool TContentSourcePages::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtStartwert && event->type() == QEvent::KeyPress && !edtStartwert->isReadOnly()) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        // Control keys (codes below 32, also those of shortcuts) pass unfiltered.
        if (typed.size() == 1 && typed.at(0).unicode() >= 32 && typed.at(0) != QChar(0x7F)) {
            QChar character = typed.at(0);
            // The call takes the character by reference and may replace it with one that suits the
            // set. False means that the set has no use for it, and the key is dropped.
            if (!FilterCounterChar(character, SelectedCharacterSet()))
                return true;
            if (character != typed.at(0)) {
                // The replacement is inserted by hand, since the key event still carries the
                // original character. Like normal typing, insert overwrites a selection. An
                // unchanged character is left to the edit itself.
                edtStartwert->insert(QString(character));
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------
// Data, formula test, rules

void TContentSourcePages::edtDatenChange() { m_host.ContentChanged(); }

void TContentSourcePages::edtZeilenabstandChange() { m_host.ContentChanged(); }

void TContentSourcePages::ShowDialogMessage(const QString& text, int icon) const
{
    // With program services present the message goes through them; otherwise a message box is
    // opened directly.
    if (TProgramServices* services = Services())
        services->ShowMessage(text, icon);
    else
        ShowMessageBox(text, QString(), TMsgIcon(icon));
}

// Tries the formula on the host's test field, so the edited object is not touched. A missing test
// field counts as an error, with no detail to show. The preview takes over the result after the
// message has been closed.
void TContentSourcePages::CheckFormula()
{
    QString result;
    QString error;
    TDataField* field = m_host.FormulaTestField();
    bool ok = field && field->ParseExpression(DataText(), error);
    if (ok)
        ok = field->Calculate(m_host.FormulaTestLabel(), result, error);
    if (ok)
        ShowDialogMessage(FormatTranslatedText("IDT_FORMULACALCOKRES", {result}), int(TMsgIcon::Information));
    else
        ShowDialogMessage(FormatTranslatedText("IDT_FORMULAERROR", {error}), int(TMsgIcon::Warning));
    m_sPreviewText = result;
    edtVorschau->setText(m_host.PreviewForm(result));
}

void TContentSourcePages::cmdAuswertenClick() { CheckFormula(); }

// Checks in two steps: first on the test field, then on the object itself with its own label. A
// formula that fails the first step never reaches the object. Other types pass without a check.
bool TContentSourcePages::CheckFormulaOnOk(TDataField& object, TLabelContext* objectLabel)
{
    if (!rbFormel->isChecked())
        return true;
    const QString formula = DataText();
    QString result;
    QString error;
    TDataField* field = m_host.FormulaTestField();
    bool ok = field && field->ParseExpression(formula, error) &&
              field->Calculate(m_host.FormulaTestLabel(), result, error);
    if (ok) {
        ok = object.ParseExpression(formula, error) && object.Calculate(objectLabel, result, error);
        if (!ok) {
            // The object's tree holds the new formula now, its data the old one: the
            // label would compute a formula it does not store.
            QString ignored;
            // The messages of this call go into a string of their own, so that the error shown
            // below is still the one from the failed formula.
            object.ParseData(ignored);
        }
    }
    if (!ok)
        ShowDialogMessage(FormatTranslatedText("IDT_FORMULAERROR", {error}), int(TMsgIcon::Warning));
    return ok;
}

// A counter needs a mask that is not blank; other types pass. Returning false tells the caller to
// keep the dialog open.
bool TContentSourcePages::CheckMaskOnOk()
{
    if (!rbSerienummer->isChecked() || !IsBlankCounterMask(edtMaske->text()))
        return true;
    ShowDialogMessage(GetTranslatedText("IDT_COUNTERMASKEMPTY"), int(TMsgIcon::Warning));
    // The page is brought to the front before the focus is set, because the mask may lie on a page
    // that is not showing and could not take the focus there.
    m_host.ShowPage(shDaten);
    edtMaske->setFocus();
    return false;
}

void TContentSourcePages::chkMinLenChange() { EnableRuleFields(); }
void TContentSourcePages::chkMaxLenChange() { EnableRuleFields(); }
void TContentSourcePages::chkErlaubteZeichenChange() { EnableRuleFields(); }
void TContentSourcePages::chkNumValChange() { EnableRuleFields(); }
void TContentSourcePages::chkAuffuellenChange() { EnableRuleFields(); }

// ---------------------------------------------------------------------------------
// Opening and OK

void TContentSourcePages::OpenFrom(const TDataField& field)
{
    // A single CR LF decides for the whole text: data that mixes both kinds is stored with CR LF
    // throughout. This is settled first, because the handlers started below can make the host read
    // the data.
    const QString data = field.GetData();
    m_sLineBreak = data.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");

    // The type: none checked, then the field's, which runs its handler.
    m_typeGroup->setExclusive(false);
    for (QAbstractButton* button : m_typeGroup->buttons())
        button->setChecked(false);
    m_typeGroup->setExclusive(true);
    const int type = field.GetDataFieldTyp();
    if (QAbstractButton* button = m_typeGroup->button(type))
        button->setChecked(true);
    if (m_options.alignment)
        m_host.EnableAlignment(type != dftSerienummer);

    // The character set likewise.
    m_setGroup->setExclusive(false);
    for (QAbstractButton* button : m_setButtons)
        button->setChecked(false);
    m_setGroup->setExclusive(true);
    // Runs CharacterSetClick, which may convert whatever start value is there at the moment. That
    // does no harm, as the stored start value is put in further down.
    if (QRadioButton* button = CharacterSetButton(field.GetCharacterSetTyp()))
        button->setChecked(true);
    // The set's handler opens this box for every set but the two of letters, whatever the type, so
    // it is locked again for fields that are no counter.
    if (type != dftSerienummer)
        SetCheckEditReadOnly(chkNullUnterdruecken, true);

    // The stored values replace what the handlers set.
    if (edtZeilenabstand)
        edtZeilenabstand->setValue(field.GetLineSpacing());
    SetDataText(data);
    edtReihenfolge->setValue(field.GetSequence());
    edtMaske->setText(field.GetMask());
    edtStartwert->setText(field.GetSerialNumberStart());
    edtAditionskonstante->SetEmpty(false);
    edtAditionskonstante->setValue(field.GetSerialNumberInc());
    chkNullUnterdruecken->setChecked(field.GetSupressNull());
    // The start value just put in is written in the field's set, so the next change of set has to
    // convert from that one.
    m_iRememberedSet = field.GetCharacterSetTyp();
    UpdateStartValueColour();

    // Done for any type with a stored table, so the names survive in the hidden lists and
    // StoreInto writes them back.
    if (!field.GetTable().isEmpty()) {
        FillTables();
        SelectOrAdd(cbTabelle, field.GetTable());
        // Needed although the table list has a handler: if the stored table was already the
        // selected one, no signal has come.
        FillFields();
        SelectOrAdd(cbFeld, field.GetField());
    }

    // Only fixed values and user input have rules. For other types the boxes are unticked and the
    // fields emptied or set to 0, even if the field still holds rule values.
    const bool rules = type == dftFesterWert || type == dftDialogeingabe;
    chkMinLen->setChecked(rules && field.GetCheckMinLen());
    edMinLen->setValue(rules && field.GetCheckMinLen() ? field.GetMinLen() : 0);
    chkMaxLen->setChecked(rules && field.GetCheckMaxLen());
    edMaxLen->setValue(rules && field.GetCheckMaxLen() ? field.GetMaxLen() : 0);
    chkErlaubteZeichen->setChecked(rules && field.GetCheckChar());
    edErlaubteZeichen->setText(rules && field.GetCheckChar() ? field.GetValidChars() : QString());
    // One box stands for both limits. With a stored minimum of 5 and no maximum it is ticked, the
    // minimum shows 5 and the maximum is empty, and StoreInto turns this back into the same pair.
    chkNumVal->setChecked(rules && (field.GetCheckNumMin() || field.GetCheckNumMax()));
    const bool hasMin = rules && field.GetCheckNumMin();
    const bool hasMax = rules && field.GetCheckNumMax();
    edNumMin->SetEmpty(false);
    edNumMin->setValue(hasMin ? field.GetNumMin() : 0);
    // Set last, because the value has to go in first; a limit that is not in use then shows as
    // empty and not as 0.
    edNumMin->SetEmpty(!hasMin);
    edNumMax->SetEmpty(false);
    edNumMax->setValue(hasMax ? field.GetNumMax() : 0);
    edNumMax->SetEmpty(!hasMax);
    const bool fill = rules && field.GetFillLeading();
    chkAuffuellen->setChecked(fill);
    edFuellenLaenge->setValue(fill ? field.GetLeadingFillLen() : 0);
    edFuellzeichen->setText(fill ? field.GetLeadingFillChar() : QString());
    // Comes after the boxes have their state, since it decides from them which fields are open.
    SetFormatLocked(!rules);

    UpdateCounterPreview();
}

// Writes the controls into the field. True means that the type has rules, and padded then holds
// the data with the leading fill applied; on false padded is left as it was. The field keeps the
// data without the fill.
bool TContentSourcePages::StoreInto(TDataField& field, QString& padded) const
{
    if (edtZeilenabstand)
        field.SetLineSpacing(edtZeilenabstand->value());
    const QString data = DataText();
    field.SetData(data);
    field.SetSequence(TextToInt(edtReihenfolge->cleanText()));
    field.SetMask(edtMaske->text());
    field.SetSerialNumberStart(edtStartwert->text());
    // An empty increment is stored as 0, and OpenFrom shows it as 0 the next time.
    field.SetSerialNumberInc(edtAditionskonstante->IsEmpty() ? 0 : edtAditionskonstante->value());
    field.SetTable(cbTabelle->currentText());
    field.SetField(cbFeld->currentText());
    field.SetCharacterSetTyp(TCharacterSetTyp(SelectedCharacterSet()));
    const int type = SelectedType();
    field.SetDataFieldTyp(TDataFieldTyp(type));
    field.SetSupressNull(chkNullUnterdruecken->isChecked());

    // All rules are switched off first, so a type without rules leaves none behind, and below only
    // what is ticked has to be set.
    field.SetCheckMinLen(false);
    field.SetMinLen(0);
    field.SetCheckMaxLen(false);
    field.SetMaxLen(0);
    field.SetCheckChar(false);
    field.SetValidChars(QString());
    field.SetCheckNumMin(false);
    field.SetNumMin(0);
    field.SetCheckNumMax(false);
    field.SetNumMax(0);
    field.SetFillLeading(false);
    field.SetLeadingFillLen(0);
    field.SetLeadingFillChar(QString());
    if (type != dftFesterWert && type != dftDialogeingabe)
        return false;

    if (chkMinLen->isChecked()) {
        field.SetCheckMinLen(true);
        field.SetMinLen(edMinLen->value());
    }
    if (chkMaxLen->isChecked()) {
        field.SetCheckMaxLen(true);
        field.SetMaxLen(edMaxLen->value());
    }
    if (chkErlaubteZeichen->isChecked()) {
        field.SetCheckChar(true);
        field.SetValidChars(edErlaubteZeichen->text());
    }
    // A ticked box with both limits empty stores no limit, so it is unticked when the field is
    // opened again.
    if (chkNumVal->isChecked()) {
        if (!edNumMin->IsEmpty()) {
            field.SetCheckNumMin(true);
            field.SetNumMin(edNumMin->value());
        }
        if (!edNumMax->IsEmpty()) {
            field.SetCheckNumMax(true);
            field.SetNumMax(edNumMax->value());
        }
    }
    // Blanks are trimmed, so a space counts as no fill character. Without a character, or with
    // length 0, the fill is stored as off even if its box is ticked.
    const QString fillText = edFuellzeichen->text().trimmed();
    if (chkAuffuellen->isChecked() && edFuellenLaenge->value() > 0 && !fillText.isEmpty()) {
        field.SetFillLeading(true);
        field.SetLeadingFillLen(edFuellenLaenge->value());
        field.SetLeadingFillChar(fillText.left(1));
    }
    padded = data;
    // Works on a copy, and only after the fill settings above are stored, since the field applies
    // its own.
    field.FillLeading(padded);
    return true;
}
