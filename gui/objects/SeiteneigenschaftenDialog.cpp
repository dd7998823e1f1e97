// The label page dialog's frame: building the form, opening, the print-module lock,
// the pages "Etikette" and "Synchronmarke/Rand", OK, Cancel and Help.

#include "gui/objects/SeiteneigenschaftenDialog.h"

#include "core/Services.h"
#include "core/TranslatedText.h"
#include "core/Units.h"
#include "core/ZwEinstellungen.h"
#include "document/Etikette.h"
#include "gui/widgets/DialogSupport.h"
#include "gui/widgets/FormRows.h"
#include "gui/widgets/PagedDialogFrame.h"
#include "gui/widgets/SpinFields.h"
#include "gui/widgets/WidgetHelpers.h"
#include "model/GeometryLimits.h"
#include "model/GraphLabel.h"
#include "platform/MessageBox.h"
#include "platform/Types.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The number fields share one width, enough for their largest values.
void SetFieldWidth(QWidget* field)
{
    // Measures eight nines in the field's own font and adds 40 pixels, so the width follows the
    // font in use. It is a minimum, and a layout may still make the field wider.
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("99999999")) + 40);
}

// The translator keys of the captions: "IDT_FRMSEITENEIGENSCHAFTEN_" + component.
constexpr const char* kForm = "FRMSEITENEIGENSCHAFTEN";
// The property that marks a field of millimetres.
constexpr const char* kLengthField = "lengthField";

// Page ranges of the lengths (mm), shared with the label file's loader.
constexpr double kMaxLength = kMaxPageLengthMm;
// Used with both signs: the label's top position runs from -kMaxLabelTop to kMaxLabelTop, while
// the other lengths on the first two pages start at 0.
constexpr double kMaxLabelTop = kMaxLabelTopMm;
// Bounds the border's line width as well as its corner radius.
constexpr double kMaxBorder = kMaxBorderMm;

}  // namespace

// Builds the seven pages, fills them from the label and connects the handlers last. The fill steps
// write to the widgets that the Build methods create, so no page may be filled before it is built.
// The label must not be null and has to outlive the dialog, which works on it through the stored
// pointer until OK.
TfrmSeiteneigenschaften::TfrmSeiteneigenschaften(TEtikette* etikette, int startPage, QWidget* parent)
    : QDialog(parent), m_pEtikette(etikette)
{
    TV_ASSERT(etikette, "pEtikette");
    setObjectName(QStringLiteral("TfrmSeiteneigenschaften"));
    // The caption first: the missing-printer warning is titled with it.
    setWindowTitle(Caption("Caption"));

    // Every page's caption in view: the dialog is as wide as its seven tabs.
    PageControl = NewPageControl(this, "PageControl");
    tsEtikette = BuildEtikettePage();
    tsSynchronmarke = BuildSynchronmarkePage();
    tsDrucksteuerung = BuildDrucksteuerungPage();
    tsDruckausrichtung = BuildDruckausrichtungPage();
    tsDruckvorgaben = BuildDruckvorgabenPage();
    tsBeschriftung = BuildBeschriftungPage();
    tsAllgInfo = BuildAllgInfoPage();
    // The order of this list decides the tab indexes. kPageEtikette, startPage and the
    // kHelpContexts table all go by that index, so a page that is moved or added here has to be
    // moved or added there too. The object name of a page is also the key of its tab caption.
    for (QWidget* page : {tsEtikette, tsSynchronmarke, tsDrucksteuerung, tsDruckausrichtung, tsDruckvorgaben,
                          tsBeschriftung, tsAllgInfo})
        PageControl->addTab(page, Caption(page->objectName().toLatin1().constData()));

    LayOutPagesAndButtons(this);

    // Opening, in the dialog's order.
    m_sSchwaerzungCaption = lblSchwaerzung->text();
    // Has to be known before ApplyPrintModuleLock, which tests it. Without program settings the
    // flag stays as it was initialised.
    if (const TZwEinstellungen* settings = ProgramSettings())
        m_bDruckModul = settings->GetDruckModul();
    FillPrinterList();
    ApplyPrintModuleLock();
    PageControl->setCurrentIndex(kPageEtikette);
    FillLabelPages();
    FillPrintPages();
    FillInfoPages();
    // Reads the check boxes, so it must follow the fill steps; before them it would enable fields
    // by the boxes' initial state.
    ApplyEnablingRules();
    UpdateDirectionPreview();
    // A start page outside the range, such as -1, is ignored, and the page chosen above stays in
    // front.
    if (startPage >= 0 && startPage < kPageCount)
        PageControl->setCurrentIndex(startPage);
    FillCountSourceLists();

    // Connected after filling, so that setting the fields does not run UpdatePrintWidthNote once
    // per field on values that are only half loaded. The single call below then covers the state
    // as opened.
    ConnectHandlers();
    UpdatePrintWidthNote();
}

TfrmSeiteneigenschaften::~TfrmSeiteneigenschaften() = default;

// ---- Building ---------------------------------------------------------------------

QString TfrmSeiteneigenschaften::Caption(const char* name) { return FormText(kForm, name); }

QLabel* TfrmSeiteneigenschaften::NewLabel(QWidget* parent, const char* name)
{
    return PlainFormLabel(parent, kForm, name);
}

// The name serves twice, as the key of the translated title and as the object name.
QGroupBox* TfrmSeiteneigenschaften::NewGroup(QWidget* parent, const char* name)
{
    auto* group = new QGroupBox(Caption(name), parent);
    group->setObjectName(QString::fromLatin1(name));
    return group;
}

QCheckBox* TfrmSeiteneigenschaften::NewCheckBox(QWidget* parent, const char* name)
{
    return NewFormCheckBox(parent, kForm, name);
}

// The property set here is what AddRow looks for when it decides whether a row ends with the unit.
// A millimetre field made without this method would show no unit.
TFloatSpinField* TfrmSeiteneigenschaften::NewLengthField(QWidget* parent, const char* name, double minimum,
                                                         double maximum)
{
    TFloatSpinField* field = NewMmField(parent, name, minimum, maximum);
    SetFieldWidth(field);
    // Its row shows the unit after it.
    field->setProperty(kLengthField, true);
    return field;
}

// Carries no length property, so its row has just a caption and a field.
TIntSpinField* TfrmSeiteneigenschaften::NewCountField(QWidget* parent, const char* name, int minimum, int maximum)
{
    auto* field = new TIntSpinField(minimum, maximum, 1, parent);
    field->setObjectName(QString::fromLatin1(name));
    SetFieldWidth(field);
    return field;
}

// Not editable, so the current text is one of the entries, or empty in an empty list.
// ChosenPrinter relies on this when it looks a printer up by that text.
QComboBox* TfrmSeiteneigenschaften::NewList(QWidget* parent, const char* name)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setEditable(false);
    return list;
}

// The dialog is the parent only until addTab hands the page to the tab widget. The name has to be
// a caption key, because the constructor reads the tab's title through it.
QWidget* TfrmSeiteneigenschaften::NewPage(const char* name)
{
    auto* page = new QWidget(this);
    page->setObjectName(QString::fromLatin1(name));
    return page;
}

void TfrmSeiteneigenschaften::StackGroups(QWidget* page, std::initializer_list<QWidget*> groups)
{
    auto* column = new QVBoxLayout(page);
    for (QWidget* group : groups)
        column->addWidget(group);
    // Takes up the spare height below the groups, which would otherwise be spread among them on a
    // tall page.
    column->addStretch(1);
}

// Chooses the column that takes the spare width. With stretchFields it is column 1, and the fields
// grow; otherwise it is column 2, where the units stand, so caption, field and unit stay close
// together.
QGridLayout* TfrmSeiteneigenschaften::NewGroupGrid(QGroupBox* group, bool stretchFields)
{
    auto* grid = new QGridLayout(group);
    grid->setColumnStretch(stretchFields ? 1 : 2, 1);
    return grid;
}

void TfrmSeiteneigenschaften::AddRow(QGridLayout* grid, QWidget* caption, QWidget* field, Qt::Alignment fieldAlignment)
{
    // A new QGridLayout already counts one row, so the first row added here is row 1 and row 0
    // stays free. The sync mark page uses that: its check box goes to row 0 and the four lengths
    // follow in rows 1 to 4.
    const int row = grid->rowCount();
    grid->addWidget(caption, row, 0);
    grid->addWidget(field, row, 1, fieldAlignment);
    // A property that was never set reads as false, so count fields and lists pass here without a
    // unit.
    if (field->property(kLengthField).toBool())
        grid->addWidget(NewLabel(field->parentWidget(), "lblMm"), row, 2);
}

// The field must already have its parent, since the caption is created under the same one, and so
// is the unit label in AddRow. The caption is returned for callers that need to change it later.
QLabel* TfrmSeiteneigenschaften::AddCaptionedRow(QGridLayout* grid, const char* label, QWidget* field,
                                                 Qt::Alignment fieldAlignment)
{
    QLabel* caption = NewLabel(field->parentWidget(), label);
    caption->setBuddy(field);
    AddRow(grid, caption, field, fieldAlignment);
    return caption;
}

// Creates the widgets and their ranges only; the values come later from FillLabelPages. The
// variable grid is used for the first group and then for the second, so each row must be added
// before grid moves on.
QWidget* TfrmSeiteneigenschaften::BuildEtikettePage()
{
    QWidget* page = NewPage("tsEtikette");

    QGroupBox* size = NewGroup(page, "gbEtikettengroesse");
    QGridLayout* grid = NewGroupGrid(size, false);
    edtEtiBreite = NewLengthField(size, "edtEtiBreite", 0.0, kMaxLength);
    edtEtiHoehe = NewLengthField(size, "edtEtiHoehe", 0.0, kMaxLength);
    edtEtiRandLinks = NewLengthField(size, "edtEtiRandLinks", 0.0, kMaxLength);
    edtEtiAbstand = NewLengthField(size, "edtEtiAbstand", 0.0, kMaxLength);
    edtEtiTopPosition = NewLengthField(size, "edtEtiTopPosition", -kMaxLabelTop, kMaxLabelTop);
    AddCaptionedRow(grid, "lblEtiBreite", edtEtiBreite);
    AddCaptionedRow(grid, "lblEtiHoehe", edtEtiHoehe);
    AddCaptionedRow(grid, "lblEtiRandLinks", edtEtiRandLinks);
    AddCaptionedRow(grid, "lblEtiAbstand", edtEtiAbstand);
    AddCaptionedRow(grid, "lblEtiTopPosition", edtEtiTopPosition);

    QGroupBox* layout = NewGroup(page, "gbNutzen");
    grid = NewGroupGrid(layout, false);
    // There is at least one label across and one copy, while the number of empty labels may be 0.
    edtNutzen = NewCountField(layout, "edtNutzen", 1, kMaxLabelsAcross);
    edtXVersatz = NewLengthField(layout, "edtXVersatz", 0.0, kMaxLength);
    edtKopien = NewCountField(layout, "edtKopien", 1, 9999);
    edtLeeretiketten = NewCountField(layout, "edtLeeretiketten", 0, 9999);
    AddCaptionedRow(grid, "lblNutzen", edtNutzen);
    AddCaptionedRow(grid, "lblXVersatz", edtXVersatz);
    AddCaptionedRow(grid, "lblKopien", edtKopien);
    AddCaptionedRow(grid, "lblLeeretiketten", edtLeeretiketten);

    // A warning, not a limit: the row is kept as entered (another printer may hold it).
    lblZuBreit = new QLabel(page);
    lblZuBreit->setObjectName(QStringLiteral("lblZuBreit"));
    lblZuBreit->setWordWrap(true);
    lblZuBreit->setStyleSheet(QStringLiteral("color: red"));
    // Stays hidden until UpdatePrintWidthNote finds a row that is too wide for the chosen printer.
    lblZuBreit->hide();

    StackGroups(page, {size, layout, lblZuBreit});
    return page;
}

QWidget* TfrmSeiteneigenschaften::BuildSynchronmarkePage()
{
    QWidget* page = NewPage("tsSynchronmarke");

    QGroupBox* sync = NewGroup(page, "gbSynchronmarke");
    QGridLayout* grid = NewGroupGrid(sync, false);
    chkSynchPrintable = NewCheckBox(sync, "chkSynchPrintable");
    edtSynchBreite = NewLengthField(sync, "edtSynchBreite", 0.0, kMaxLength);
    edtSynchHoehe = NewLengthField(sync, "edtSynchHoehe", 0.0, kMaxLength);
    edtSynchXPos = NewLengthField(sync, "edtSynchXPos", 0.0, kMaxLength);
    edtSynchYPos = NewLengthField(sync, "edtSynchYPos", 0.0, kMaxLength);
    // Spans the caption and field columns of row 0, which AddRow leaves free.
    grid->addWidget(chkSynchPrintable, 0, 0, 1, 2);
    AddCaptionedRow(grid, "lblSynchBreite", edtSynchBreite);
    AddCaptionedRow(grid, "lblSynchHoehe", edtSynchHoehe);
    AddCaptionedRow(grid, "lblSynchXPos", edtSynchXPos);
    AddCaptionedRow(grid, "lblSynchYPos", edtSynchYPos);

    QGroupBox* border = NewGroup(page, "gbEtikettenumrandung");
    grid = NewGroupGrid(border, false);
    chkBorderPrintable = NewCheckBox(border, "chkBorderPrintable");
    edtBorderLineWidth = NewLengthField(border, "edtBorderLineWidth", 0.0, kMaxBorder);
    edtBorderCornerRadius = NewLengthField(border, "edtBorderCornerRadius", 0.0, kMaxBorder);
    grid->addWidget(chkBorderPrintable, 0, 0, 1, 2);
    AddCaptionedRow(grid, "lblBorderLineWidth", edtBorderLineWidth);
    AddCaptionedRow(grid, "lblBorderCornerRadius", edtBorderCornerRadius);

    StackGroups(page, {sync, border});
    return page;
}

// The fields, the list and the radio buttons connected to UpdatePrintWidthNote are the inputs that
// method works from. Another input to its calculation has to be connected here as well, or the
// warning would go stale while the user types.
void TfrmSeiteneigenschaften::ConnectHandlers()
{
    connect(chkSynchPrintable, &QCheckBox::toggled, this, &TfrmSeiteneigenschaften::chkSynchPrintableClick);
    connect(chkBorderPrintable, &QCheckBox::toggled, this, &TfrmSeiteneigenschaften::chkBorderPrintableClick);
    for (TFloatSpinField* field : {edtEtiBreite, edtEtiHoehe, edtEtiRandLinks, edtXVersatz})
        connect(field, &QDoubleSpinBox::valueChanged, this, &TfrmSeiteneigenschaften::UpdatePrintWidthNote);
    connect(edtNutzen, &QSpinBox::valueChanged, this, &TfrmSeiteneigenschaften::UpdatePrintWidthNote);
    connect(cboDrucker, &QComboBox::currentIndexChanged, this, &TfrmSeiteneigenschaften::UpdatePrintWidthNote);
    // A change of direction toggles two buttons, the old one off and the new one on, so the note
    // is worked out twice. That does no harm, as the result depends only on the current state.
    for (QRadioButton* direction : {rbFussVoraus, rbRechtsVoraus, rbKopfVoraus, rbLinksVoraus})
        connect(direction, &QRadioButton::toggled, this, &TfrmSeiteneigenschaften::UpdatePrintWidthNote);
    ConnectPrintHandlers();
    ConnectInfoHandlers();
}

// ---- Opening ----------------------------------------------------------------------

void TfrmSeiteneigenschaften::ApplyPrintModuleLock()
{
    // Without the print module every control keeps its state. With it the controls below still
    // show their values but cannot be changed, and the Write methods have to honour the same flag:
    // width, height and labels across are then written back from the label, not from the fields.
    if (!m_bDruckModul)
        return;
    // The element type is spelled out because the controls are of different classes, from which a
    // plain braced list could not deduce a common one.
    for (QWidget* control : std::initializer_list<QWidget*>{
             edtEtiBreite, edtEtiHoehe, edtNutzen, cboDruckverfahren, cboDruckmodus, rbFussVoraus, rbRechtsVoraus,
             rbKopfVoraus, rbLinksVoraus, chkGespiegelt, memFolie, memLaminat, memFarbband, memStanze})
        control->setEnabled(false);
}

// A spin field pulls a value outside its range to the nearest limit, so a field can show something
// other than the label holds. If the label held 0 copies, the field would show 1, and OK would
// store 1.
void TfrmSeiteneigenschaften::FillLabelPages()
{
    TEtikette* doc = m_pEtikette;
    edtEtiBreite->setValue(doc->GetLabelWidth());
    edtEtiHoehe->setValue(doc->GetLabelHeight());
    edtEtiRandLinks->setValue(doc->GetLabelLeft());
    edtEtiAbstand->setValue(doc->GetLabelSpace());
    edtEtiTopPosition->setValue(doc->GetLabelTop());
    edtNutzen->setValue(doc->GetMultiLabels());
    edtXVersatz->setValue(doc->GetXOffset());
    edtKopien->setValue(doc->GetNumCopies());
    edtLeeretiketten->setValue(doc->GetEmptyLabels());

    chkSynchPrintable->setChecked(doc->GetSyncMarkPrintable());
    edtSynchBreite->setValue(doc->GetSyncMarkWidth());
    edtSynchHoehe->setValue(doc->GetSyncMarkHeight());
    edtSynchXPos->setValue(doc->GetSyncMarkXPos());
    edtSynchYPos->setValue(doc->GetSyncMarkYPos());
    chkBorderPrintable->setChecked(doc->GetShowBorder());
    edtBorderLineWidth->setValue(doc->GetBorderWidth());
    edtBorderCornerRadius->setValue(doc->GetBorderRadius());
}

// Calls the two click handlers directly, because filling the check boxes ran neither: they are
// connected later, and a box set to the state it already has sends no signal anyway.
void TfrmSeiteneigenschaften::ApplyEnablingRules()
{
    chkSynchPrintableClick();
    chkBorderPrintableClick();
}

// Disabling a field leaves its value in place, so switching the mark off and on again brings back
// the same numbers.
void TfrmSeiteneigenschaften::chkSynchPrintableClick()
{
    const bool on = chkSynchPrintable->isChecked();
    for (QWidget* field : {edtSynchBreite, edtSynchHoehe, edtSynchXPos, edtSynchYPos})
        field->setEnabled(on);
}

// The same rule for the border, whose two lengths follow its own check box.
void TfrmSeiteneigenschaften::chkBorderPrintableClick()
{
    const bool on = chkBorderPrintable->isChecked();
    edtBorderLineWidth->setEnabled(on);
    edtBorderCornerRadius->setEnabled(on);
}

const TZwPrinter* TfrmSeiteneigenschaften::ChosenPrinter() const
{
    // The services and their printer list may both be missing; the result is then null, and
    // callers have to allow for that.
    const TProgramServices* services = Services();
    const TZwPrinters* printers = services ? services->GetPrinters() : nullptr;
    if (!printers)
        return nullptr;
    // By name, as OK stores it: the list's entries need not follow the printers' order.
    return cboDrucker->currentIndex() <= 0 ? printers->GetDefaultPrinter()
                                            : printers->FindPrinter(cboDrucker->currentText());
}

// Works from the fields, not from the label, so the warning follows the typing before anything is
// stored. The width of a whole row of labels in millimetres is turned into dots at the printer's
// resolution and compared with the printer's width in dots.
void TfrmSeiteneigenschaften::UpdatePrintWidthNote()
{
    const TZwPrinter* printer = ChosenPrinter();
    // Without a printer the width counts as 0, and the test below then gives no warning. A printer
    // whose width comes back as 0 is treated alike.
    const int head = printer ? PrinterWidthDots(*printer) : 0;
    const double row = LabelPrintWidthMm(edtEtiBreite->value(), edtEtiHoehe->value(), edtEtiRandLinks->value(),
                                         edtNutzen->value(), edtXVersatz->value(),
                                         std::uint8_t(SelectedOrientation()));
    // A row that just fits is allowed: at a head of 800 dots a row of 800 gives no warning and one
    // of 801 does. The test for head > 0 comes first, so printer is not used when it is null.
    const bool wider = head > 0 && MmToDots(row, printer->GetDpi()) > head;
    // The text is renewed only when it is about to be seen; a hidden note may still hold the
    // numbers of an earlier warning.
    if (wider)
        lblZuBreit->setText(FormatTranslatedText(QStringLiteral("IDT_FRMSEITENEIGENSCHAFTEN_LBLZUBREIT"),
                                                 {QString::number(row, 'f', 2), printer->GetName(),
                                                  QString::number(printer->GetWidth())}));
    lblZuBreit->setVisible(wider);
}

// ---- OK, Cancel, Help -------------------------------------------------------------

void TfrmSeiteneigenschaften::cmdOkClick()
{
    TV_ASSERT(m_pEtikette, "m_pEtikette");
    // One snapshot first, so that one undo step takes back the whole dialog.
    m_pEtikette->PushUndo();
    // The label is written part by part and accept comes last, so it holds all the new values by
    // the time the modal run returns to the caller.
    WriteLabelSizeValues();
    WriteSyncMarkAndBorderValues();
    WritePrintControlValues();
    WriteLayoutCountValues();
    WriteDirectionValues();
    WriteInfoTexts();
    WriteStandardPrinter();
    WriteInfoCaptions();
    WriteCountSources();
    accept();
}

void TfrmSeiteneigenschaften::cmdAbbrechenClick() { reject(); }

// Escape and the window's close button arrive here as well as the Cancel button, so all three end
// the dialog with the same result.
void TfrmSeiteneigenschaften::reject() { QDialog::reject(); }

void TfrmSeiteneigenschaften::cmdHelpClick()
{
    const int page = PageControl->currentIndex();
    // The current index is -1 when there is no tab, so it is checked before it serves as an index
    // into the help table.
    if (page >= 0 && page < kPageCount)
        ShowDialogHelp(kHelpContexts[std::size_t(page)]);
}

// Just the width and the height are under the print module's lock. The left margin, the gap and
// the top position stay editable with it and are taken from the fields either way.
void TfrmSeiteneigenschaften::WriteLabelSizeValues()
{
    TEtikette* doc = m_pEtikette;
    // Locked fields keep what the label holds, even a value outside the field's range.
    doc->SetLabelWidth(m_bDruckModul ? doc->GetLabelWidth() : edtEtiBreite->value());
    // Reading the value back from the label keeps it exact; the field may have rounded it or
    // pulled it into its range.
    doc->SetLabelHeight(m_bDruckModul ? doc->GetLabelHeight() : edtEtiHoehe->value());
    doc->SetLabelLeft(edtEtiRandLinks->value());
    doc->SetLabelSpace(edtEtiAbstand->value());
    doc->SetLabelTop(edtEtiTopPosition->value());
}

// The lengths are stored even when their check box is off. With a border of 0.5 mm switched off,
// the label gets the width 0.5 together with the flag false, and the dialog shows 0.5 again when
// it is next opened.
void TfrmSeiteneigenschaften::WriteSyncMarkAndBorderValues()
{
    TEtikette* doc = m_pEtikette;
    doc->SetSyncMarkWidth(edtSynchBreite->value());
    doc->SetSyncMarkHeight(edtSynchHoehe->value());
    doc->SetSyncMarkXPos(edtSynchXPos->value());
    doc->SetSyncMarkYPos(edtSynchYPos->value());
    doc->SetSyncMarkPrintable(chkSynchPrintable->isChecked());
    doc->SetBorderRadius(edtBorderCornerRadius->value());
    doc->SetBorderWidth(edtBorderLineWidth->value());
    doc->SetLabelShowBorder(chkBorderPrintable->isChecked());
}

void TfrmSeiteneigenschaften::WriteLayoutCountValues()
{
    TEtikette* doc = m_pEtikette;
    // The number of labels across is locked like the width and the height; the offset, the copies
    // and the empty labels are not.
    doc->SetMultiLabels(m_bDruckModul ? doc->GetMultiLabels() : edtNutzen->value());
    doc->SetXOffset(edtXVersatz->value());
    doc->SetNumCopies(edtKopien->value());
    doc->SetEmptyLabels(edtLeeretiketten->value());
}

// ---- Entry ------------------------------------------------------------------------

int RunSeiteneigenschaftenDialog(TLabelContext* document, int firstPage)
{
    // While quiet no dialog is built, and the caller gets the same answer as after Cancel, so the
    // label stays as it is.
    if (RefuseDialogWhileQuiet(QStringLiteral("TfrmSeiteneigenschaften")))
        return mrCancel;
    // The cast gives null for a null document as well as for one that is not a TEtikette, so the
    // assertion below covers both cases.
    auto* etikette = dynamic_cast<TEtikette*>(document);
    TV_ASSERT(etikette, "pEtikette");
    // Over the active window, as the object dialogs open.
    TfrmSeiteneigenschaften form(etikette, firstPage, QApplication::activeWindow());
    // The form lives on the stack and is gone once this returns; the caller learns the outcome
    // from the result and finds the new values in the label.
    return RunModalDialog(form);
}
