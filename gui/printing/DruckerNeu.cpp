/*
 * Leads through the setup of a local printer: welcome, port, serial settings, model, name and
 * summary, where the serial page is visited just for a serial port. ShowStep is the single place
 * that changes the page, and m_iStep tells the Back and Next handlers and UpdateNextEnabled where
 * the user is. The widgets themselves hold the input, so going back loses nothing that is not
 * entered anew. CollectValues reads them for the summary and again for Finish, and nothing reaches
 * the printer list before Finish adds the printer, saves the list and closes the dialog.
 */
#include "gui/printing/DruckerNeu.h"

#include "core/TranslatedText.h"
#include "gui/printing/PrinterFormWidgets.h"
#include "gui/printing/PrinterListDialog.h"
#include "gui/printing/PrinterNameCheck.h"
#include "gui/printing/SerialPortFields.h"
#include "gui/widgets/DialogSupport.h"
#include "gui/widgets/FormRows.h"
#include "gui/widgets/HelpKey.h"
#include "platform/MessageBox.h"
#include "platform/Translator.h"
#include "platform/Types.h"
#include "printing/PortNames.h"
#include "printing/PrinterModels.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinters.h"
#include "printing/ports/PortScan.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>


namespace {

constexpr char kForm[] = "FRMDRUCKERNEU";
// The pages in the order of the stacked widget.
constexpr int kSteps[] = {TfrmDruckerNeu::stepWelcome, TfrmDruckerNeu::stepPort,  TfrmDruckerNeu::stepSerial,
                          TfrmDruckerNeu::stepModel,   TfrmDruckerNeu::stepName, TfrmDruckerNeu::stepSummary};

// Turns a step into its position in the stacked widget; a step that is not in kSteps leads to the
// first page.
int StepIndex(int step)
{
    for (int i = 0; i < int(std::size(kSteps)); ++i)
        if (kSteps[i] == step)
            return i;
    return 0;
}

QLabel* WrappedLabel(QWidget* parent, const char* name)
{
    QLabel* label = PlainFormLabel(parent, kForm, name);
    label->setWordWrap(true);
    return label;
}

// A caption in bold and 1.2 times the normal size, so a 10-point font becomes 12 points.
QLabel* TitleLabel(QWidget* parent, const char* name)
{
    QLabel* label = PlainFormLabel(parent, kForm, name);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    label->setFont(font);
    return label;
}

}  // namespace

// The order matters: the pages create the widgets, the name check and the buttons come next, then
// the lists are filled and preselected, and the signals of the lists and the name field are
// connected at the very end.
TfrmDruckerNeu::TfrmDruckerNeu(TZwPrinters* printers, QWidget* parent) : QDialog(parent), m_pPrinters(printers)
{
    TV_ASSERT(printers, "m_pPrinters");
    setObjectName(QStringLiteral("TfrmDruckerNeu"));
    SetFormHelpContext(this, kHelpContext);
    setWindowTitle(FormText(kForm, "CAPTION"));

    pnlSeiten = new QStackedWidget(this);
    pnlSeiten->setObjectName(QStringLiteral("pnlSeiten"));
    // The pages must be added in the order of kSteps, because StepIndex takes a position there for
    // the page index.
    pnlSeiten->addWidget(BuildWelcomePage());
    pnlSeiten->addWidget(BuildPortPage());
    pnlSeiten->addWidget(BuildSerialPage());
    pnlSeiten->addWidget(BuildModelPage());
    pnlSeiten->addWidget(BuildNamePage());
    pnlSeiten->addWidget(BuildSummaryPage());
    // Has to follow BuildNamePage, which creates edtName.
    m_pNameCheck = new TPrinterNameCheck(m_pPrinters, edtName, nullptr, this);

    cmdZurueck = new QPushButton(FormText(kForm, "cmdZurueck"), this);
    cmdZurueck->setObjectName(QStringLiteral("cmdZurueck"));
    cmdWeiter = new QPushButton(GetTranslatedText("IDT_ASSWEITER"), this);
    cmdWeiter->setObjectName(QStringLiteral("cmdWeiter"));
    cmdWeiter->setDefault(true);
    cmdAbbrechen = new QPushButton(FormText(kForm, "cmdAbbrechen"), this);
    cmdAbbrechen->setObjectName(QStringLiteral("cmdAbbrechen"));
    connect(cmdZurueck, &QPushButton::clicked, this, &TfrmDruckerNeu::cmdZurueckClick);
    connect(cmdWeiter, &QPushButton::clicked, this, &TfrmDruckerNeu::cmdWeiterClick);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &TfrmDruckerNeu::cmdAbbrechenClick);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(cmdZurueck);
    buttons->addWidget(cmdWeiter);
    buttons->addSpacing(12);
    buttons->addWidget(cmdAbbrechen);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlSeiten, 1);
    layout->addLayout(buttons);
    resize(560, 400);

    // Steps of creating the form, in order.
    ShowStep(stepWelcome);
    // Filled and preselected in advance, so the user can go straight on with the first port, if
    // there is one.
    FillPortGrid();
    if (sgAnschluss->rowCount() > 0)
        sgAnschluss->selectRow(0);
    // Without any port the explanation appears and Next stays disabled on the port page, so the
    // wizard cannot be completed.
    lblKeinAnschluss->setVisible(sgAnschluss->rowCount() == 0);
    FillModelGrid();
    if (sgDrucker->rowCount() > 0) {
        sgDrucker->selectRow(0);
        // Called by hand, because the selection signal that normally proposes a name is not
        // connected yet.
        ProposePrinterName(0);
    }
    // The first printer of the list has to be the default, so "No" cannot be chosen then. With
    // printers already there, the wizard leaves the existing default alone unless told otherwise.
    if (m_pPrinters->GetCount() > 0) {
        rbStandardNein->setChecked(true);
    } else {
        rbStandardJa->setChecked(true);
        rbStandardNein->setEnabled(false);
    }
    ShowSerialPortParameter(SerialPortFieldsOf(*this), QString());
    // The key becomes IDT_FRMDRUCKERNEU_LBLZUSATZINFO. The label is shown just when the
    // translation has this key and its text is not empty.
    const QString infoKey = QStringLiteral("IDT_%1_LBLZUSATZINFO").arg(QLatin1String(kForm));
    lblZusatzinfo->setVisible(TTranslator::Instance().HasKey(infoKey) && !lblZusatzinfo->text().isEmpty());
    m_pNameCheck->Reset();

    // Moving to another model also proposes a new name. The three connections after it keep the
    // Next button in step with both selections and the typed name.
    connect(sgDrucker, &QTableWidget::currentCellChanged, this, [this](int row) { sgDruckerSelectCell(row); });
    connect(sgDrucker, &QTableWidget::itemSelectionChanged, this, &TfrmDruckerNeu::UpdateNextEnabled);
    connect(sgAnschluss, &QTableWidget::itemSelectionChanged, this, &TfrmDruckerNeu::UpdateNextEnabled);
    connect(edtName, &QLineEdit::textChanged, this, &TfrmDruckerNeu::UpdateNextEnabled);
}

QWidget* TfrmDruckerNeu::BuildWelcomePage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("pnlSeite1"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(TitleLabel(page, "lblTitel1"));
    layout->addWidget(WrappedLabel(page, "lblWillkommen"));
    layout->addStretch(1);
    layout->addWidget(WrappedLabel(page, "lblWeiter1"));
    return page;
}

QWidget* TfrmDruckerNeu::BuildPortPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("pnlSeite2"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(TitleLabel(page, "lblTitel2"));
    sgAnschluss = NewPrinterGrid(page, "sgAnschluss", {GetTranslatedText("IDT_ANSCHLUSS"), GetTranslatedText("IDT_BESCHREIBUNG")});
    sgAnschluss->setColumnWidth(0, 120);
    layout->addWidget(sgAnschluss, 1);
    lblKeinAnschluss = WrappedLabel(page, "lblKeinAnschluss");
    // Hidden until the constructor knows whether the port list is empty.
    lblKeinAnschluss->hide();
    layout->addWidget(lblKeinAnschluss);
    return page;
}

QWidget* TfrmDruckerNeu::BuildSerialPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("pnlSeite21"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(TitleLabel(page, "lblTitel21"));
    // Caption, list and suggested value in three columns, so the lists line up.
    auto* grid = new QGridLayout();
    grid->setColumnStretch(1, 1);
    int row = 0;
    // Places one setting in the next grid row and raises row afterwards. The hint label's object
    // name is taken from the box without its first three letters: "cboDatenbits" would give
    // "lblVorschlagDatenbits".
    const auto addRow = [&](const char* labelName, QComboBox* box, const QString& hint) {
        grid->addWidget(PlainFormLabel(page, kForm, labelName), row, 0);
        grid->addWidget(box, row, 1);
        auto* hintLabel = new QLabel(QLatin1Char('(') + hint + QLatin1Char(')'), page);
        hintLabel->setObjectName(QStringLiteral("lblVorschlag") + box->objectName().mid(3));
        grid->addWidget(hintLabel, row++, 2);
    };
    // Creates the combo boxes and their items, so it must come before addRow and itemHint use
    // them.
    CreateSerialPortFieldsOf(*this, page);
    // The suggested parity and flow control are items of the lists, so translated too.
    const auto itemHint = [](const QComboBox* box, int index) {
        const QString text = box->itemText(index);
        return text.left(1).toUpper() + text.mid(1);
    };
    addRow("lblBitsProSekunde", cboBitsProSekunde, QStringLiteral("38'400"));
    addRow("lblDatenbits", cboDatenbits, QStringLiteral("8"));
    // The hints refer to fixed positions, item 2 for the parity and item 1 for the flow control,
    // so reordering these lists would change what is suggested. The hints are labels and do not
    // select anything.
    addRow("lblParitaet", cboParitaet, itemHint(cboParitaet, 2));
    addRow("lblStopbits", cboStopbits, QStringLiteral("1"));
    addRow("lblFlusssteuerung", cboFlusssteuerung, itemHint(cboFlusssteuerung, 1));
    layout->addLayout(grid);
    layout->addStretch(1);
    return page;
}

QWidget* TfrmDruckerNeu::BuildModelPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("pnlSeite3"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(TitleLabel(page, "lblTitel3"));
    layout->addWidget(WrappedLabel(page, "lblModellWaehlen"));
    // CollectValues reads model, resolution and width by column number 0, 1 and 2, so the columns
    // must keep this order.
    sgDrucker = NewPrinterGrid(page, "sgDrucker",
                        {GetTranslatedText("IDT_MODELL"), GetTranslatedText("IDT_AUFLOESUNG"),
                         GetTranslatedText("IDT_DRUCKBREITE")});
    sgDrucker->setColumnWidth(0, 220);
    layout->addWidget(sgDrucker, 1);
    return page;
}

QWidget* TfrmDruckerNeu::BuildNamePage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("pnlSeite4"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(TitleLabel(page, "lblTitel4"));
    layout->addWidget(PlainFormLabel(page, kForm, "lblName"));
    edtName = new QLineEdit(page);
    edtName->setObjectName(QStringLiteral("edtName"));
    layout->addWidget(edtName);
    layout->addSpacing(12);
    layout->addWidget(WrappedLabel(page, "lblStandard"));
    // Both buttons have the page as parent, which makes them exclude each other without a button
    // group. CollectValues therefore looks at rbStandardJa alone.
    rbStandardJa = new QRadioButton(FormText(kForm, "rbStandardJa"), page);
    rbStandardJa->setObjectName(QStringLiteral("rbStandardJa"));
    rbStandardNein = new QRadioButton(FormText(kForm, "rbStandardNein"), page);
    rbStandardNein->setObjectName(QStringLiteral("rbStandardNein"));
    layout->addWidget(rbStandardJa);
    layout->addWidget(rbStandardNein);
    lblZusatzinfo = WrappedLabel(page, "lblZusatzinfo");
    layout->addWidget(lblZusatzinfo);
    layout->addStretch(1);
    return page;
}

QWidget* TfrmDruckerNeu::BuildSummaryPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("pnlSeite5"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(TitleLabel(page, "lblTitel5"));
    auto* form = new QFormLayout();
    // The value labels get their texts from FillSummary each time the page is entered.
    lblSumName = NewValueLabel(page, "lblSumName");
    lblSumAnschluss = NewValueLabel(page, "lblSumAnschluss");
    lblSumParameter = NewValueLabel(page, "lblSumParameter");
    lblSumModell = NewValueLabel(page, "lblSumModell");
    lblSumStandard = NewValueLabel(page, "lblSumStandard");
    form->addRow(PlainFormLabel(page, kForm, "lblSumNameCaption"), lblSumName);
    form->addRow(PlainFormLabel(page, kForm, "lblSumAnschlussCaption"), lblSumAnschluss);
    form->addRow(PlainFormLabel(page, kForm, "lblSumParameterCaption"), lblSumParameter);
    form->addRow(PlainFormLabel(page, kForm, "lblSumModellCaption"), lblSumModell);
    form->addRow(PlainFormLabel(page, kForm, "lblSumStandardCaption"), lblSumStandard);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addWidget(WrappedLabel(page, "lblFertig"));
    return page;
}

// Lists serial, parallel and USB ports. The description is passed on for USB ports alone; the
// other kinds get an empty one.
void TfrmDruckerNeu::FillPortGrid()
{
    // Only local ports: a network port is set up in the printer's properties.
    std::vector<TPortListEntry> local;
    for (const TPortListEntry& entry : ListedPrinterPorts()) {
        const int kind = GetPortKind(entry.name);
        if (kind == pkSerial || kind == pkParallel || kind == pkUsb)
            local.push_back({entry.name, kind == pkUsb ? entry.description : QString()});
    }
    // SortedPortListRows returns name and description joined in one string, so each row has to be
    // split again for the two columns.
    for (const QString& row : SortedPortListRows(local)) {
        QString name;
        QString description;
        SplitPortListRow(row, name, description);
        AddPrinterGridRow(sgAnschluss, {name, description});
    }
}

// Takes the models from the printer info lines, one row per line. Lines without a model name are
// left out, since Finish would refuse a printer without a model.
void TfrmDruckerNeu::FillModelGrid()
{
    QStringList lines;
    ReadPrinterInfoLines(lines);
    for (const QString& line : lines) {
        QString model;
        QString resolution;
        QString width;
        ParsePrinterInfoLine(line, model, resolution, width);
        if (!model.trimmed().isEmpty())
            AddPrinterGridRow(sgDrucker, {model, resolution, width});
    }
}

// Switches the page and everything that depends on it: Back, the caption of Next, the focus and
// the Next button's state.
void TfrmDruckerNeu::ShowStep(int step)
{
    pnlSeiten->setCurrentIndex(StepIndex(step));
    // Set before UpdateNextEnabled runs at the end, which decides by m_iStep; otherwise the rule
    // of the previous page would apply.
    m_iStep = step;
    cmdZurueck->setEnabled(step != stepWelcome);
    cmdWeiter->setText(GetTranslatedText(step == stepSummary ? "IDT_ASSFERTIGSTELLEN" : "IDT_ASSWEITER"));
    switch (step) {
    case stepPort:
        sgAnschluss->setFocus();
        break;
    case stepSerial:
        cboBitsProSekunde->setFocus();
        break;
    case stepModel:
        sgDrucker->setFocus();
        break;
    case stepName:
        edtName->setFocus();
        break;
    case stepSummary:
        // Collected on each visit, so changes made after going back show up.
        FillSummary();
        break;
    default:
        break;
    }
    UpdateNextEnabled();
}

// Next needs a selected row on the port and model pages and a name that is not blank on the name
// page. The remaining steps have no condition.
void TfrmDruckerNeu::UpdateNextEnabled()
{
    bool enabled = true;
    if (m_iStep == stepPort)
        enabled = SelectedPrinterGridRow(sgAnschluss) >= 0;
    else if (m_iStep == stepModel)
        enabled = SelectedPrinterGridRow(sgDrucker) >= 0;
    else if (m_iStep == stepName)
        enabled = !edtName->text().trimmed().isEmpty();
    cmdWeiter->setEnabled(enabled);
}

// Back from the model page leads to the port page also when the serial page came in between. The
// serial settings remain in their boxes and are met again on the way forward.
void TfrmDruckerNeu::cmdZurueckClick()
{
    switch (m_iStep) {
    case stepSerial:
    case stepModel:
        ShowStep(stepPort);
        break;
    case stepPort:
        ShowStep(stepWelcome);
        break;
    case stepName:
        ShowStep(stepModel);
        break;
    case stepSummary:
        ShowStep(stepName);
        break;
    default:
        break;
    }
}

// Moves one step on, provided that the current page is complete. The conditions of
// UpdateNextEnabled are tested again here, so a step does not depend on the button's state alone.
void TfrmDruckerNeu::cmdWeiterClick()
{
    switch (m_iStep) {
    case stepWelcome:
        ShowStep(stepPort);
        break;
    case stepPort: {
        const int row = SelectedPrinterGridRow(sgAnschluss);
        // A serial port leads to its settings first; a parallel or USB port has none and goes
        // straight to the model.
        if (row >= 0)
            ShowStep(GetPortKind(PrinterGridCell(sgAnschluss, row, 0)) == pkSerial ? stepSerial : stepModel);
        break;
    }
    case stepSerial:
        ShowStep(stepModel);
        break;
    case stepModel:
        if (SelectedPrinterGridRow(sgDrucker) >= 0)
            ShowStep(stepName);
        break;
    case stepName:
        if (edtName->text().trimmed().isEmpty())
            break;
        // CheckIfChanged returning false keeps the user on the name page, so the summary is not
        // shown for a name that was turned down.
        if (!m_pNameCheck->CheckIfChanged())
            break;
        ShowStep(stepSummary);
        break;
    case stepSummary:
        Finish();
        break;
    default:
        break;
    }
}

// Creates the printer from the collected values. If a guard fails, it returns without adding
// anything and the wizard stays open.
void TfrmDruckerNeu::Finish()
{
    const TValues values = CollectValues();
    // The last guards: nothing the list would drop at its next loading, no second name.
    if (values.name.trimmed().isEmpty() || values.model.trimmed().isEmpty() || values.port.isEmpty()
        || m_pPrinters->FindPrinter(values.name)) {
        return;
    }
    // The object is filled completely before Add puts it into the list, and it is not deleted here
    // afterwards.
    auto* printer = new TZwPrinter();
    printer->SetName(values.name);
    printer->SetModel(values.model);
    printer->SetWidth(values.width);
    printer->SetDpi(values.dpi);
    printer->SetPort(values.port);
    printer->SetPortParameter(values.parameter);
    printer->SetDefault(values.isDefault);
    m_pPrinters->Add(printer);
    // Has to come after Add, because the list is told the new default by name and must already
    // contain the printer.
    if (values.isDefault)
        m_pPrinters->SetDefaultPrinter(values.name);
    m_pPrinters->SaveToRegistry();
    // Accepting comes after saving; the mrOk result makes the printer list dialog refill its
    // table.
    accept();
}

void TfrmDruckerNeu::cmdAbbrechenClick()
{
    reject();
}

// Reads the selections and fields as they are now and checks nothing; Finish has the guards for
// empty values.
TfrmDruckerNeu::TValues TfrmDruckerNeu::CollectValues() const
{
    TValues values;
    const int modelRow = SelectedPrinterGridRow(sgDrucker);
    values.model = PrinterGridCell(sgDrucker, modelRow, 0);
    // The grid holds resolution and width as text, while the printer needs numbers.
    values.dpi = LeadingTextNumber(PrinterGridCell(sgDrucker, modelRow, 1));
    values.width = LeadingTextNumber(PrinterGridCell(sgDrucker, modelRow, 2));
    values.port = PrinterGridCell(sgAnschluss, SelectedPrinterGridRow(sgAnschluss), 0);
    // The serial boxes always hold some setting, so they are read for a serial port alone. For
    // other ports the parameter stays empty, even if the user had looked at the serial page before
    // choosing another port.
    if (GetPortKind(values.port) == pkSerial) {
        values.parameter = SerialPortParameterOf(SerialPortFieldsOf(*this));
    }
    values.isDefault = rbStandardJa->isChecked();
    values.name = edtName->text();
    return values;
}

void TfrmDruckerNeu::FillSummary()
{
    const TValues values = CollectValues();
    lblSumName->setText(values.name);
    lblSumModell->setText(values.model);
    lblSumAnschluss->setText(values.port);
    // An empty parameter means a port without settings; a text saying so is shown in place of a
    // blank line.
    lblSumParameter->setText(values.parameter.isEmpty() ? GetTranslatedText("IDT_PORTPARAMNICHTRELEVANT")
                                                        : values.parameter);
    lblSumStandard->setText(GetTranslatedText(values.isDefault ? "IDT_JA" : "IDT_NEIN"));
}

// Uses the model as the name and adds a number while the name is taken. With "Model A" and "Model
// A (2)" in the list, the loop tries both and stops at "Model A (3)". Selecting another model
// replaces the contents of the name field, including a name typed by hand.
void TfrmDruckerNeu::ProposePrinterName(int modelRow)
{
    // A cleared selection reports row -1; the name then stays as it is.
    if (sgDrucker->rowCount() == 0 || modelRow < 0)
        return;
    const QString model = PrinterGridCell(sgDrucker, modelRow, 0);
    QString proposal = model;
    for (int number = 2; m_pPrinters->FindPrinter(proposal); ++number)
        proposal = QStringLiteral("%1 (%2)").arg(model).arg(number);
    edtName->setText(proposal);
    // A proposal is free by construction.
    m_pNameCheck->MarkChecked();
}

void TfrmDruckerNeu::sgDruckerSelectCell(int row)
{
    ProposePrinterName(row);
}

void TfrmDruckerNeu::edtNameEnter()
{
    m_pNameCheck->Enter();
}

void TfrmDruckerNeu::edtNameExit()
{
    m_pNameCheck->Exit();
}

int ShowDruckerNeuDialog()
{
    return RunPrinterListDialog<TfrmDruckerNeu>(QStringLiteral("TfrmDruckerNeu"), QApplication::activeWindow());
}
