/*
 * Runs a step-by-step dialog that adds one printer to the list it is given. ShowStep switches the
 * pages of a stacked widget, while cmdWeiterClick and cmdZurueckClick choose the step; the serial
 * page is entered only for a serial port. Input stays in the widgets until CollectValues reads it,
 * for the summary and again in Finish, which adds the printer and saves the list to the registry.
 * The name is proposed from the selected model and checked against the list; the focus handlers
 * and the Next button share the names remembered for that check.
 */
#include "printing/dialogs/DruckerNeu.h"

#include "core/Services.h"
#include "core/TranslatedText.h"
#include "dialogs/DialogSupport.h"
#include "dialogs/FormRows.h"
#include "dialogs/WidgetHelpers.h"
#include "platform/MessageBox.h"
#include "platform/Translator.h"
#include "platform/Types.h"
#include "printing/PortNames.h"
#include "printing/PrinterModels.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinters.h"
#include "printing/ports/PortScan.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstring>

namespace {

// Names the form in the text lookups and is also part of the key that the constructor builds for
// the extra information.
constexpr char kForm[] = "FRMDRUCKERNEU";
// The item lists are those of the serial settings dialog.
constexpr char kSerialForm[] = "FRMSERSCHNITTSTELLE";
// The items show these numbers as plain digits because NumberOf converts the chosen text back with
// toInt. A default rate that is not listed here makes SetSerialDefaults select the first entry,
// 600.
constexpr int kBaudRates[] = {600, 1200, 1800, 2400, 4800, 7200, 9600, 14400, 19200, 28800, 38400, 57600, 115200, 128000};
// The letters of the parity and flow-control items, in item order.
constexpr char kParityLetters[] = "EONMS";
// The order is tied to SetSerialDefaults, which selects item 0 for X, 2 for N and 1 for everything
// else.
constexpr char kHandshakeLetters[] = "XHN";
// The pages in the order of the stacked widget.
constexpr int kSteps[] = {TfrmDruckerNeu::stepWelcome, TfrmDruckerNeu::stepPort,  TfrmDruckerNeu::stepSerial,
                          TfrmDruckerNeu::stepModel,   TfrmDruckerNeu::stepName, TfrmDruckerNeu::stepSummary};

// A step that is not in kSteps gives 0, so the welcome page is shown for it.
int StepIndex(int step)
{
    for (int i = 0; i < int(std::size(kSteps)); ++i)
        if (kSteps[i] == step)
            return i;
    return 0;
}

// The grid starts without rows and takes its column count from the headers. Selecting whole rows,
// one at a time, is what lets SelectedRow describe the selection with a single number.
QTableWidget* NewGrid(QWidget* parent, const char* name, const QStringList& headers)
{
    auto* grid = new QTableWidget(0, int(headers.size()), parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setHorizontalHeaderLabels(headers);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// Appends one row; the grid takes ownership of the items.
void AddGridRow(QTableWidget* grid, const QStringList& cells)
{
    const int row = grid->rowCount();
    grid->insertRow(row);
    for (int column = 0; column < cells.size(); ++column)
        grid->setItem(row, column, new QTableWidgetItem(cells.at(column)));
}

// Accepts row -1 and cells without an item and gives an empty text for both, so the result of
// SelectedRow can be passed in unchecked.
QString Cell(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = row >= 0 ? grid->item(row, column) : nullptr;
    return item ? item->text() : QString();
}

// Not editable, so the current text is one of the items and the index alone identifies the choice.
QComboBox* NewList(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(false);
    return box;
}

QLabel* WrappedLabel(QWidget* parent, const char* name)
{
    QLabel* label = PlainFormLabel(parent, kForm, name);
    label->setWordWrap(true);
    return label;
}

// Starts from the label's own font, so the family stays and only weight and size change; 10 points
// become 12.
QLabel* TitleLabel(QWidget* parent, const char* name)
{
    QLabel* label = PlainFormLabel(parent, kForm, name);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    label->setFont(font);
    return label;
}

// Plain text is forced because these labels show what the user typed: a printer name such as
// "<b>A</b>" must appear literally and not as markup.
QLabel* ValueLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The number a cell begins with: trimmed, up to its first blank.
int CellNumber(const QString& text)
{
    // A cell reading " 203 dpi" is trimmed to "203 dpi" and cut at the blank, so LeadingNumber
    // receives "203".
    return LeadingNumber(text.trimmed().section(QLatin1Char(' '), 0, 0));
}

// Gives -1 when nothing is selected. The first item is enough because the selected items lie in
// one row.
int SelectedRow(const QTableWidget* grid)
{
    const QList<QTableWidgetItem*> items = grid->selectedItems();
    return items.isEmpty() ? -1 : items.first()->row();
}

// The letter of the selected item; fallback when none is selected.
QChar LetterOf(const QComboBox* box, const char* letters, QChar fallback)
{
    // The index is checked against the number of letters as well, so an item list longer than the
    // letters yields the fallback. With "EONMS", index 2 gives N.
    const int index = box->currentIndex();
    return index >= 0 && index < int(std::strlen(letters)) ? QLatin1Char(letters[index]) : fallback;
}

// The fallback covers both a box without a selection and an item whose text is not a whole number.
int NumberOf(const QComboBox* box, int fallback)
{
    bool ok = false;
    const int number = box->currentText().toInt(&ok);
    return box->currentIndex() >= 0 && ok ? number : fallback;
}

}  // namespace

// The pages come first because the later steps use their widgets, and the signals are connected
// last so that filling the grids does not set off the handlers. The list is kept as a pointer and
// must outlive the dialog.
TfrmDruckerNeu::TfrmDruckerNeu(TZwPrinters* printers, QWidget* parent) : QDialog(parent), m_pPrinters(printers)
{
    TV_ASSERT(printers, "m_pPrinters");
    setObjectName(QStringLiteral("TfrmDruckerNeu"));
    setWindowTitle(FormText(kForm, "CAPTION"));

    pnlSeiten = new QStackedWidget(this);
    pnlSeiten->setObjectName(QStringLiteral("pnlSeiten"));
    // The order of these calls fixes the page indexes. ShowStep finds a page by its position in
    // kSteps, so a page moved here must move there too.
    pnlSeiten->addWidget(BuildWelcomePage());
    pnlSeiten->addWidget(BuildPortPage());
    pnlSeiten->addWidget(BuildSerialPage());
    pnlSeiten->addWidget(BuildModelPage());
    pnlSeiten->addWidget(BuildNamePage());
    pnlSeiten->addWidget(BuildSummaryPage());

    cmdZurueck = new QPushButton(FormText(kForm, "cmdZurueck"), this);
    cmdZurueck->setObjectName(QStringLiteral("cmdZurueck"));
    cmdWeiter = new QPushButton(GetTranslatedText("IDT_ASSWEITER"), this);
    cmdWeiter->setObjectName(QStringLiteral("cmdWeiter"));
    // As the default button it is also pressed by Return, which does not take the focus out of the
    // name field; cmdWeiterClick allows for that.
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
    FillPortGrid();
    FillModelGrid();
    // The first model is preselected and its name proposed by a direct call, since the signal
    // leading to sgDruckerSelectCell is not connected yet. With an empty table both selection and
    // name stay empty.
    if (sgDrucker->rowCount() > 0) {
        sgDrucker->selectRow(0);
        ProposePrinterName(0);
    }
    // The first printer of an empty list has to become the default one, so the other choice is
    // locked.
    if (m_pPrinters->GetCount() > 0) {
        rbStandardNein->setChecked(true);
    } else {
        rbStandardJa->setChecked(true);
        rbStandardNein->setEnabled(false);
    }
    SetSerialDefaults();
    const QString infoKey = QStringLiteral("IDT_%1_LBLZUSATZINFO").arg(QLatin1String(kForm));
    // The extra information is optional: it appears only when the translations hold its key and
    // the text is not empty.
    lblZusatzinfo->setVisible(TTranslator::Instance().HasKey(infoKey) && !lblZusatzinfo->text().isEmpty());
    // Both remembered names start as the proposal, so an untouched name passes the name step
    // without a check.
    m_sNameOnEntry = m_sCheckedName = edtName->text();

    connect(sgDrucker, &QTableWidget::currentCellChanged, this, [this](int row) { sgDruckerSelectCell(row); });
    connect(sgDrucker, &QTableWidget::itemSelectionChanged, this, &TfrmDruckerNeu::UpdateNextEnabled);
    connect(sgAnschluss, &QTableWidget::itemSelectionChanged, this, &TfrmDruckerNeu::UpdateNextEnabled);
    connect(edtName, &QLineEdit::textChanged, this, &TfrmDruckerNeu::UpdateNextEnabled);
    // The dialog watches the field's focus events itself, which saves a subclass of the line edit.
    edtName->installEventFilter(this);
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

// Column 0 holds the port name that cmdWeiterClick and CollectValues read back, so the column
// order matters beyond the display. FillPortGrid adds the rows later.
QWidget* TfrmDruckerNeu::BuildPortPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("pnlSeite2"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(TitleLabel(page, "lblTitel2"));
    sgAnschluss = NewGrid(page, "sgAnschluss", {GetTranslatedText("IDT_ANSCHLUSS"), GetTranslatedText("IDT_BESCHREIBUNG")});
    sgAnschluss->setColumnWidth(0, 120);
    layout->addWidget(sgAnschluss, 1);
    return page;
}

QWidget* TfrmDruckerNeu::BuildSerialPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("pnlSeite21"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(TitleLabel(page, "lblTitel21"));
    auto* form = new QFormLayout();
    // The hint label is named after the box without its first three letters: cboParitaet gives
    // lblVorschlagParitaet, the name searched for further down. The box must therefore have its
    // object name before it is passed in.
    const auto addRow = [&](const char* labelName, QComboBox* box, const char* hint) {
        auto* row = new QHBoxLayout();
        row->addWidget(box, 1);
        auto* hintLabel = new QLabel(QString::fromUtf8(hint), page);
        hintLabel->setObjectName(QStringLiteral("lblVorschlag") + box->objectName().mid(3));
        row->addWidget(hintLabel);
        form->addRow(PlainFormLabel(page, kForm, labelName), row);
    };
    cboBitsProSekunde = NewList(page, "cboBitsProSekunde");
    for (int baud : kBaudRates)
        cboBitsProSekunde->addItem(QString::number(baud));
    cboDatenbits = NewList(page, "cboDatenbits");
    cboDatenbits->addItems({QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")});
    cboParitaet = NewList(page, "cboParitaet");
    // The items are display text only. LetterOf turns the chosen position into a letter, so the
    // list must keep the order of kParityLetters.
    FillComboBoxFromList(cboParitaet, FormText(kSerialForm, "cboParitaet"));
    cboStopbits = NewList(page, "cboStopbits");
    cboStopbits->addItems({QStringLiteral("1"), QStringLiteral("2")});
    cboFlusssteuerung = NewList(page, "cboFlusssteuerung");
    FillComboBoxFromList(cboFlusssteuerung, FormText(kSerialForm, "cboFlusssteuerung"));
    // These hints are fixed text that is never read back. They name the values CollectValues falls
    // back on: 38400, 8 and 1.
    addRow("lblBitsProSekunde", cboBitsProSekunde, "(38'400)");
    addRow("lblDatenbits", cboDatenbits, "(8)");
    addRow("lblParitaet", cboParitaet, "");
    addRow("lblStopbits", cboStopbits, "(1)");
    addRow("lblFlusssteuerung", cboFlusssteuerung, "");
    // The suggested parity and flow control are items of the lists, so translated too.
    if (auto* hint = page->findChild<QLabel*>(QStringLiteral("lblVorschlagParitaet")))
        hint->setText(QLatin1Char('(') + cboParitaet->itemText(2) + QLatin1Char(')'));
    // Item 1 is the position of H in kHandshakeLetters, just as item 2 above is that of N in
    // kParityLetters; both letters are the fallbacks in CollectValues.
    if (auto* hint = page->findChild<QLabel*>(QStringLiteral("lblVorschlagFlusssteuerung")))
        hint->setText(QLatin1Char('(') + cboFlusssteuerung->itemText(1) + QLatin1Char(')'));
    layout->addLayout(form);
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
    // CollectValues reads model, resolution and width from columns 0, 1 and 2, so a change of the
    // order here must be made there too.
    sgDrucker = NewGrid(page, "sgDrucker",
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
    // Both buttons have the page as their parent, which makes Qt treat them as one exclusive
    // group. Checking one clears the other, and reading rbStandardJa alone tells the choice.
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

// Only the captions are set here; FillSummary fills in the values whenever the step is shown.
QWidget* TfrmDruckerNeu::BuildSummaryPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("pnlSeite5"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(TitleLabel(page, "lblTitel5"));
    auto* form = new QFormLayout();
    lblSumName = ValueLabel(page, "lblSumName");
    lblSumAnschluss = ValueLabel(page, "lblSumAnschluss");
    lblSumParameter = ValueLabel(page, "lblSumParameter");
    lblSumModell = ValueLabel(page, "lblSumModell");
    lblSumStandard = ValueLabel(page, "lblSumStandard");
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

void TfrmDruckerNeu::FillPortGrid()
{
    // Only local ports: a network port is set up in the printer's properties.
    std::vector<TPortListEntry> local;
    for (const TPortListEntry& entry : ListedPrinterPorts()) {
        // The kind is derived from the port name. Only USB ports keep their description; serial
        // and parallel ones get an empty second column.
        const int kind = GetPortKind(entry.name);
        if (kind == pkSerial || kind == pkParallel || kind == pkUsb)
            local.push_back({entry.name, kind == pkUsb ? entry.description : QString()});
    }
    // Sorting works on rows joined into one text, so each row is split into name and description
    // again for the grid.
    for (const QString& row : SortedPortListRows(local)) {
        QString name;
        QString description;
        SplitPortListRow(row, name, description);
        AddGridRow(sgAnschluss, {name, description});
    }
}

// The cells keep the text of the table, and CollectValues takes the numbers out of them later. If
// the table yields no lines the grid stays empty, and the model step cannot be passed.
void TfrmDruckerNeu::FillModelGrid()
{
    QStringList lines;
    ReadPrinterInfoLines(lines);
    for (const QString& line : lines) {
        QString model;
        QString resolution;
        QString width;
        ParsePrinterInfoLine(line, model, resolution, width);
        // Lines without a model name get no row, since the name would be missing from both the
        // proposal and the stored printer.
        if (!model.trimmed().isEmpty())
            AddGridRow(sgDrucker, {model, resolution, width});
    }
}

void TfrmDruckerNeu::SetSerialDefaults()
{
    int baud = 0;
    QChar parity;
    int dataBits = 0;
    int stopBits = 0;
    QChar handshake;
    // Parsing an empty parameter makes the preselection follow what the parser yields when no
    // settings are given, instead of repeating defaults here.
    ParseSerialPortParameter(QString(), baud, parity, dataBits, stopBits, handshake);
    // A text that is not among the items selects the fallback position. For the data bits 8 is
    // found at index 3, and a value like 9 ends at index 3 as well.
    const auto select = [](QComboBox* box, const QString& text, int fallback) {
        const int index = box->findText(text);
        box->setCurrentIndex(index >= 0 ? index : fallback);
    };
    select(cboBitsProSekunde, QString::number(baud), 0);
    // strchr also finds the terminating zero, and toLatin1 gives zero for a character outside
    // Latin-1. The test of *parityAt below keeps such a match from becoming an index behind the
    // last letter.
    const char* parityAt = parity.isNull() ? nullptr : std::strchr(kParityLetters, parity.toLatin1());
    // E, O, M and S select items 0, 1, 3 and 4; N and everything unknown select item 2.
    cboParitaet->setCurrentIndex(parityAt && *parityAt && *parityAt != 'N' ? int(parityAt - kParityLetters) : 2);
    select(cboDatenbits, QString::number(dataBits), 3);
    select(cboStopbits, QString::number(stopBits), 0);
    cboFlusssteuerung->setCurrentIndex(handshake == QLatin1Char('X') ? 0 : handshake == QLatin1Char('N') ? 2 : 1);
}

// Page, m_iStep and buttons change together here, so steps should be changed through this method.
// The page is switched before the focus is set, so the focus goes to a widget on the current page.
void TfrmDruckerNeu::ShowStep(int step)
{
    pnlSeiten->setCurrentIndex(StepIndex(step));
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
        // Besides placing the cursor, gaining the focus makes edtNameEnter remember the name to
        // return to.
        edtName->setFocus();
        break;
    case stepSummary:
        // Filled at each showing, so changes made after going back appear in the summary.
        FillSummary();
        break;
    default:
        break;
    }
    // Must follow the assignment of m_iStep, which decides the condition that applies.
    UpdateNextEnabled();
}

// Only the model and the name step can disable the button: one needs a selected row, the other a
// name that is not just blanks.
void TfrmDruckerNeu::UpdateNextEnabled()
{
    bool enabled = true;
    if (m_iStep == stepModel)
        enabled = SelectedRow(sgDrucker) >= 0;
    else if (m_iStep == stepName)
        enabled = !edtName->text().trimmed().isEmpty();
    cmdWeiter->setEnabled(enabled);
}

void TfrmDruckerNeu::cmdZurueckClick()
{
    switch (m_iStep) {
    case stepSerial:
    // The model step goes back to the port and not to the serial page, as it can be reached from
    // both. For a serial port the serial page comes up again on the way forward, with its choices
    // kept.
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

void TfrmDruckerNeu::cmdWeiterClick()
{
    switch (m_iStep) {
    case stepWelcome:
        ShowStep(stepPort);
        break;
    case stepPort: {
        const int row = SelectedRow(sgAnschluss);
        // Without a selected port the step stays. A serial port leads through the settings page,
        // while the others go straight to the model.
        if (row >= 0)
            ShowStep(GetPortKind(Cell(sgAnschluss, row, 0)) == pkSerial ? stepSerial : stepModel);
        break;
    }
    case stepSerial:
        ShowStep(stepModel);
        break;
    case stepModel:
        if (SelectedRow(sgDrucker) >= 0)
            ShowStep(stepName);
        break;
    case stepName:
        if (edtName->text().trimmed().isEmpty())
            break;
        // Leaving the field has usually checked the name already, and an unchanged text is not
        // checked twice. Return presses the button while the field keeps the focus, so a name
        // typed just before is checked here. A name already taken keeps the step.
        if (edtName->text() != m_sCheckedName && !CheckName())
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

void TfrmDruckerNeu::Finish()
{
    // Read afresh from the widgets, the same way as for the summary, so what was shown is what
    // gets stored.
    const TValues values = CollectValues();
    // The last guards: nothing the list would drop at its next loading, no second name.
    if (values.name.trimmed().isEmpty() || values.model.trimmed().isEmpty() || values.port.isEmpty()
        || m_pPrinters->FindPrinter(values.name)) {
        // The dialog stays open and the list is left untouched.
        return;
    }
    // Passed to the list by Add below and not deleted here.
    auto* printer = new TZwPrinter();
    printer->SetName(values.name);
    printer->SetModel(values.model);
    printer->SetWidth(values.width);
    printer->SetDpi(values.dpi);
    printer->SetPort(values.port);
    printer->SetPortParameter(values.parameter);
    printer->SetDefault(values.isDefault);
    m_pPrinters->Add(printer);
    // Comes after Add so that the name is already in the list when it is made the default.
    if (values.isDefault)
        m_pPrinters->SetDefaultPrinter(values.name);
    m_pPrinters->SaveToRegistry();
    accept();
}

// Nothing needs undoing, because the list is not changed before Finish.
void TfrmDruckerNeu::cmdAbbrechenClick()
{
    reject();
}

// Changes nothing, so it can be called at any step; what is not selected comes back as an empty
// text or a fallback.
TfrmDruckerNeu::TValues TfrmDruckerNeu::CollectValues() const
{
    TValues values;
    const int modelRow = SelectedRow(sgDrucker);
    values.model = Cell(sgDrucker, modelRow, 0);
    values.dpi = CellNumber(Cell(sgDrucker, modelRow, 1));
    values.width = CellNumber(Cell(sgDrucker, modelRow, 2));
    values.port = Cell(sgAnschluss, SelectedRow(sgAnschluss), 0);
    // The parameter stays empty for other kinds of port, even if the serial boxes hold values from
    // an earlier choice.
    if (GetPortKind(values.port) == pkSerial) {
        values.parameter = BuildSerialPortParameter(
            NumberOf(cboBitsProSekunde, 38400), LetterOf(cboParitaet, kParityLetters, QLatin1Char('N')),
            NumberOf(cboDatenbits, 8), NumberOf(cboStopbits, 1), LetterOf(cboFlusssteuerung, kHandshakeLetters, QLatin1Char('H')));
    }
    values.isDefault = rbStandardJa->isChecked();
    // Taken as typed, blanks at the ends included; trimming serves only to test for an empty name.
    values.name = edtName->text();
    return values;
}

void TfrmDruckerNeu::FillSummary()
{
    const TValues values = CollectValues();
    lblSumName->setText(values.name);
    lblSumModell->setText(values.model);
    lblSumAnschluss->setText(values.port);
    // An empty parameter is what CollectValues leaves for a port that is not serial, so a text
    // saying so is shown instead.
    lblSumParameter->setText(values.parameter.isEmpty() ? GetTranslatedText("IDT_PORTPARAMNICHTRELEVANT")
                                                        : values.parameter);
    lblSumStandard->setText(GetTranslatedText(values.isDefault ? "IDT_JA" : "IDT_NEIN"));
}

void TfrmDruckerNeu::ProposePrinterName(int modelRow)
{
    // A row of -1 means that no cell is current; the name is then left as it is.
    if (sgDrucker->rowCount() == 0 || modelRow < 0)
        return;
    const QString model = Cell(sgDrucker, modelRow, 0);
    QString proposal = model;
    // Counts up until the name is free: if "A" is taken, "A (2)" is tried, then "A (3)". The list
    // is finite, so the loop ends.
    for (int number = 2; m_pPrinters->FindPrinter(proposal); ++number)
        proposal = QStringLiteral("%1 (%2)").arg(model).arg(number);
    edtName->setText(proposal);
    // A proposal is free by construction.
    m_sCheckedName = proposal;
}

// Choosing another model replaces whatever the name field holds, including a name typed by the
// user.
void TfrmDruckerNeu::sgDruckerSelectCell(int row)
{
    ProposePrinterName(row);
}

bool TfrmDruckerNeu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtName) {
        if (event->type() == QEvent::FocusIn)
            edtNameEnter();
        else if (event->type() == QEvent::FocusOut)
            edtNameExit();
    }
    // The event is passed on, so the line edit still does its own focus handling.
    return QDialog::eventFilter(watched, event);
}

// The remembered name is what CheckName puts back. While a check is running it must not be
// overwritten, or the rejected name would become the one restored.
void TfrmDruckerNeu::edtNameEnter()
{
    if (!m_bCheckingName)
        m_sNameOnEntry = edtName->text();
}

// The reason for losing the focus is not examined, so switching to another window checks the name
// too.
void TfrmDruckerNeu::edtNameExit()
{
    if (!m_bCheckingName)
        CheckName();
}

// True when the name is free. The new printer is not in the list yet, so a match is a different
// printer; the user is then told and the name from the last entry into the field comes back.
bool TfrmDruckerNeu::CheckName()
{
    bool accepted = true;
    if (m_pPrinters->FindPrinter(edtName->text())) {
        // The message box and the focus moves it causes must not start a second check.
        m_bCheckingName = true;
        const QString text = GetTranslatedText("IDT_DRUCKERNAMEDOPPELT");
        // Without the program services the message is shown directly, so the user is told in both
        // cases.
        if (TProgramServices* services = Services())
            services->ShowMessage(text, int(TMsgIcon::Warning), mbOK);
        else
            ShowMessageBox(text, QString(), TMsgIcon::Warning, mbOK);
        edtName->setText(m_sNameOnEntry);
        // Queued: a focus set while the focus is moving away would be overtaken by the move.
        QMetaObject::invokeMethod(edtName, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
        // Cleared before the queued focus change is delivered, so edtNameEnter then records the
        // restored name as usual.
        m_bCheckingName = false;
        accepted = false;
    }
    // Remembered after a rejection as well, when the field holds the restored name, so that
    // cmdWeiterClick does not check the same text again.
    m_sCheckedName = edtName->text();
    return accepted;
}

// Gives mrCancel without opening the dialog when dialogs are refused or there is no printer list,
// so callers see the same result as for a cancelled dialog.
int ShowDruckerNeuDialog()
{
    if (RefuseDialogWhileQuiet(QStringLiteral("TfrmDruckerNeu")))
        return mrCancel;
    TProgramServices* services = Services();
    TZwPrinters* printers = services ? services->GetPrinters() : nullptr;
    if (!printers)
        return mrCancel;
    TfrmDruckerNeu form(printers, QApplication::activeWindow());
    return RunModalDialog(form);
}
