/*
 * Lets the user edit one printer of the program's list: its name, model, port with parameter, and
 * the fonts and firmware entered by hand. Choices collect in labels, edits and three pairs of port
 * and parameter: on entry, committed, and current. The current pair follows the port grid, the
 * committed pair is what a change of port falls back on, and the entry pair is put back by Cancel.
 * Only OK writes the name, model and measurements into the printer and saves the list. Network
 * ports are shared objects outside this scheme: setting one up or deleting one is saved at once
 * and Cancel does not undo it.
 */
#include "gui/printing/DruckerEigenschaften.h"

#include "core/Services.h"
#include "core/TranslatedText.h"
#include "gui/printing/NetSchnittstelle.h"
#include "gui/printing/ParSchnittstelle.h"
#include "gui/printing/PrinterFormWidgets.h"
#include "gui/printing/PrinterNameCheck.h"
#include "gui/printing/SerSchnittstelle.h"
#include "gui/widgets/DialogSupport.h"
#include "gui/widgets/FormRows.h"
#include "gui/widgets/WidgetHelpers.h"
#include "platform/MessageBox.h"
#include "platform/Types.h"
#include "printing/PortNames.h"
#include "printing/PrinterModels.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinters.h"
#include "printing/ports/NetPorts.h"
#include "printing/ports/PortScan.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The form key under which the texts of this dialog are looked up, together with the name of the
// control.
constexpr char kForm[] = "FRMDRUCKEREIGENSCHAFTEN";

}  // namespace

// Neither the list nor the printer is owned, so both must outlive the dialog. The order of the
// steps matters: the pages create the controls, the grids are filled, the port values are set, and
// only then are rows selected and signals connected.
TfrmDruckerEigenschaften::TfrmDruckerEigenschaften(TZwPrinters* printers, TZwPrinter* printer, QWidget* parent)
    : QDialog(parent), m_pPrinters(printers), m_pPrinter(printer)
{
    TV_ASSERT(printers, "m_pPrinters");
    TV_ASSERT(printer, "m_pPrinter");
    setObjectName(QStringLiteral("TfrmDruckerEigenschaften"));
    m_sDesignedCaption = FormText(kForm, "CAPTION");
    setWindowTitle(m_sDesignedCaption);

    // The order of the tabs must match the page constants: a tab index is compared with
    // pageGeneral and pageStatus, and the help context is computed from it.
    pgDrucker = NewPageControl(this, "pgDrucker");
    pgDrucker->addTab(BuildGeneralPage(), FormText(kForm, "tsAllgemein"));
    pgDrucker->addTab(BuildModelPage(), FormText(kForm, "tsModell"));
    pgDrucker->addTab(BuildConnectionsPage(), FormText(kForm, "tsAnschluesse"));
    pgDrucker->addTab(BuildControlPage(), FormText(kForm, "tsDruckersteuerung"));
    pgDrucker->addTab(BuildStatusPage(), FormText(kForm, "tsZusatz"));
    pgDrucker->setCurrentIndex(pageGeneral);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgDrucker, 1);
    layout->addWidget(MakeOkCancelHelpButtons(this, cmdOk, cmdAbbrechen, cmdHelp));

    FillPortGrid();
    FillModelGrid();

    edtName->setText(printer->GetName());
    m_pNameCheck = new TPrinterNameCheck(m_pPrinters, edtName, m_pPrinter, this);
    // A refused name brings the user back to the page with the name edit. That page change runs
    // through pgDruckerChange like one made by hand, so it also commits the port and closes a
    // status connection. The flag tells cmdOkClick that this name has been refused already.
    m_pNameCheck->SetOnChecked([this](bool accepted) {
        if (!accepted && pgDrucker->currentIndex() != pageGeneral)
            pgDrucker->setCurrentIndex(pageGeneral);
        m_bNameRefused = !accepted;
        UpdateCaption();
    });
    // All three pairs start from the printer's values. They must be set before SelectPortRow runs
    // below, because it compares the kind of the row's port with that of the committed one;
    // otherwise the printer's parameter would be replaced by a default.
    m_sCurrentParameter = m_sParameterOnEntry = m_sCommittedParameter = printer->GetPortParameter();
    m_sCurrentPort = m_sPortOnEntry = m_sCommittedPort = printer->GetPort();

    lblModell->setText(printer->GetModel());
    lblAnschluss->setText(printer->GetPort());
    lblParameter->setText(ParameterDisplayText(m_sCurrentPort, m_sCurrentParameter));
    lblDruckbreite->setText(QString::number(printer->GetWidth()) + GetTranslatedText("IDT_MAINFORM_LBLMM"));
    lblAufloesung->setText(QString::number(printer->GetDpi()) + QLatin1Char(' ') + GetTranslatedText("IDT_DPI"));

    // The first row with the printer's model is selected. Without a match nothing is selected
    // here, and the labels keep the printer's own values, which OK then writes back unchanged.
    for (int row = 0; row < sgDrucker->rowCount(); ++row)
        if (PrinterGridCell(sgDrucker, row, 0) == printer->GetModel()) {
            sgDrucker->selectRow(row);
            break;
        }
    // The row can be -1, for instance when the printer's network port has been deleted from the
    // network port list. The first row is then taken and its port becomes the current one.
    // SelectPortRow is called directly because the grid's signal is not connected yet.
    const int portRow = FindPortRow(printer->GetPort());
    if (sgAnschluss->rowCount() > 0) {
        sgAnschluss->selectRow(portRow >= 0 ? portRow : 0);
        SelectPortRow(portRow >= 0 ? portRow : 0);
    } else {
        // No port at all: nothing to set up or delete.
        cmdEinstellungen->setEnabled(false);
        cmdNetzwerkportLoeschen->setEnabled(false);
        UpdatePrinterInfoEnabling();
    }

    LoadControlPage();
    UpdateCaption();

    // Loaded only now, because the current port decides whether the entries count, and it is
    // settled by the row selection above. For other ports the lists stay on their first entry and
    // the firmware stays empty.
    if (PrinterInfoEnabled()) {
        cboTriumvirateInstalled->setCurrentIndex(printer->GetTriumvirateKit());
        cboUniversInstalled->setCurrentIndex(printer->GetUniversKit());
        cboCyrillicInstalled->setCurrentIndex(printer->GetCyrillicKit());
        edtFirmwareInstalled->setText(printer->GetConfiguredFirmware());
    }

    // Row choices by the user only; the selections made above ran their rules already.
    connect(sgDrucker, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { sgDruckerSelectCell(row); });
    connect(sgAnschluss, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { sgAnschlussSelectCell(row); });
    // Connected after the first page was set, so building the dialog commits nothing and opens no
    // status connection.
    connect(pgDrucker, &QTabWidget::currentChanged, this, &TfrmDruckerEigenschaften::pgDruckerChange);
    connect(cmdOk, &QPushButton::clicked, this, &TfrmDruckerEigenschaften::cmdOkClick);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &TfrmDruckerEigenschaften::reject);
    connect(cmdHelp, &QPushButton::clicked, this, &TfrmDruckerEigenschaften::cmdHelpClick);
    connect(cmdEinstellungen, &QPushButton::clicked, this, &TfrmDruckerEigenschaften::cmdEinstellungenClick);
    connect(cmdNetzwerkportLoeschen, &QPushButton::clicked, this,
            &TfrmDruckerEigenschaften::cmdNetzwerkportLoeschenClick);
    connect(edtName, &QLineEdit::textChanged, this, [this] { UpdateCaption(); });
    mnuNetzwerkportNeu = new QMenu(this);
    mnuNetzwerkportNeu->setObjectName(QStringLiteral("mnuNetzwerkportNeu"));
    QAction* automatic = mnuNetzwerkportNeu->addAction(FormText(kForm, "MenuAutomatisch"));
    automatic->setObjectName(QStringLiteral("MenuAutomatisch"));
    QAction* manual = mnuNetzwerkportNeu->addAction(FormText(kForm, "MenuManuell"));
    manual->setObjectName(QStringLiteral("MenuManuell"));
    connect(automatic, &QAction::triggered, this, &TfrmDruckerEigenschaften::MenuAutomatischClick);
    connect(manual, &QAction::triggered, this, &TfrmDruckerEigenschaften::MenuManuellClick);
    // The pop-up opens below the button.
    connect(cmdNetzwerkportNeu, &QPushButton::clicked, this, [this] {
        mnuNetzwerkportNeu->popup(cmdNetzwerkportNeu->mapToGlobal(QPoint(0, cmdNetzwerkportNeu->height())));
    });
}

TfrmDruckerEigenschaften::~TfrmDruckerEigenschaften()
{
    // Runs however the dialog ends, after OK as well as after Cancel, so the port does not stay
    // open because of this dialog.
    if (m_pPrinter)
        m_pPrinter->ClosePort();
}

// Creates the controls without values; the constructor fills them later. The labels for model,
// resolution and width are more than display: cmdOkClick reads the new values of the printer back
// from them.
QWidget* TfrmDruckerEigenschaften::BuildGeneralPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsAllgemein"));
    auto* grid = new QGridLayout(page);
    grid->setColumnStretch(1, 1);
    TFieldRows rows(grid, kForm);
    edtName = new QLineEdit(page);
    edtName->setObjectName(QStringLiteral("edtName"));
    rows.Add("lblNameCaption", edtName);
    lblModell = NewValueLabel(page, "lblModell");
    rows.Add("lblModellCaption", lblModell);
    lblAufloesung = NewValueLabel(page, "lblAufloesung");
    rows.Add("lblAufloesungCaption", lblAufloesung);
    lblDruckbreite = NewValueLabel(page, "lblDruckbreite");
    rows.Add("lblDruckbreiteCaption", lblDruckbreite);
    lblAnschluss = NewValueLabel(page, "lblAnschluss");
    rows.Add("lblAnschlussCaption", lblAnschluss);
    lblParameter = NewValueLabel(page, "lblParameter");
    rows.Add("lblParameterCaption", lblParameter);

    lblDruckerinformation = PlainFormLabel(page, kForm, "lblDruckerinformation");
    lblDruckerinformation->setWordWrap(true);
    rows.AddWide(lblDruckerinformation);
    cboTriumvirateInstalled = NewFixedList(page, "cboTriumvirateInstalled");
    cboUniversInstalled = NewFixedList(page, "cboUniversInstalled");
    cboCyrillicInstalled = NewFixedList(page, "cboCyrillicInstalled");
    const QString kits = FormText(kForm, "cboKitPositions");
    FillComboBoxFromList(cboTriumvirateInstalled, kits);
    FillComboBoxFromList(cboUniversInstalled, kits);
    FillComboBoxFromList(cboCyrillicInstalled, kits);
    // This list has one position more than the other two. The index of an entry is itself the
    // value stored in the printer, so the order of the entries must not change and this one has to
    // stay last.
    cboCyrillicInstalled->addItem(FormText(kForm, "cboCyrillicPosition9"));
    edtFirmwareInstalled = new QLineEdit(page);
    edtFirmwareInstalled->setObjectName(QStringLiteral("edtFirmwareInstalled"));
    lblTriumvirateInstalled = rows.Add("lblTriumvirateInstalled", cboTriumvirateInstalled).label;
    lblUniversInstalled = rows.Add("lblUniversInstalled", cboUniversInstalled).label;
    lblCyrillicInstalled = rows.Add("lblCyrillicInstalled", cboCyrillicInstalled).label;
    lblFirmwareInstalled = rows.Add("lblFirmwareInstalled", edtFirmwareInstalled).label;
    // The row behind the last field takes the spare height, which keeps the fields together at the
    // top.
    grid->setRowStretch(rows.Count(), 1);
    return page;
}

QWidget* TfrmDruckerEigenschaften::BuildModelPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsModell"));
    // The column order is fixed: sgDruckerSelectCell reads model, resolution and width from
    // columns 0, 1 and 2, and FillModelGrid writes them in the same order.
    sgDrucker = NewPrinterGrid(page, "sgDrucker",
                        {GetTranslatedText("IDT_MODELL"), GetTranslatedText("IDT_AUFLOESUNG"),
                         GetTranslatedText("IDT_DRUCKBREITE")});
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(sgDrucker);
    return page;
}

QWidget* TfrmDruckerEigenschaften::BuildConnectionsPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsAnschluesse"));
    // Column 0 holds the port name, by which FindPortRow and SelectPortRow identify a port; the
    // description in column 1 is for the user only.
    sgAnschluss =
        NewPrinterGrid(page, "sgAnschluss", {GetTranslatedText("IDT_ANSCHLUSS"), GetTranslatedText("IDT_BESCHREIBUNG")});
    cmdEinstellungen = new QPushButton(FormText(kForm, "cmdEinstellungen"), page);
    cmdEinstellungen->setObjectName(QStringLiteral("cmdEinstellungen"));
    grpNetzwerkports = new QGroupBox(FormText(kForm, "grpNetzwerkports"), page);
    grpNetzwerkports->setObjectName(QStringLiteral("grpNetzwerkports"));
    cmdNetzwerkportLoeschen = new QPushButton(FormText(kForm, "cmdNetzwerkportLoeschen"), grpNetzwerkports);
    cmdNetzwerkportLoeschen->setObjectName(QStringLiteral("cmdNetzwerkportLoeschen"));
    cmdNetzwerkportNeu = new QPushButton(FormText(kForm, "cmdNetzwerkportNeu"), grpNetzwerkports);
    cmdNetzwerkportNeu->setObjectName(QStringLiteral("cmdNetzwerkportNeu"));
    auto* group = new QHBoxLayout(grpNetzwerkports);
    group->addWidget(cmdNetzwerkportNeu);
    group->addWidget(cmdNetzwerkportLoeschen);
    group->addStretch(1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(sgAnschluss, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(cmdEinstellungen);
    buttons->addStretch(1);
    buttons->addWidget(grpNetzwerkports);
    layout->addLayout(buttons);
    return page;
}

void TfrmDruckerEigenschaften::FillModelGrid()
{
    sgDrucker->setRowCount(0);
    QStringList lines;
    // A missing or unreadable model table leaves the grid empty.
    if (!ReadPrinterInfoLines(lines))
        return;
    for (const QString& line : lines) {
        QString model, resolution, width;
        ParsePrinterInfoLine(line, model, resolution, width);
        // A line lacking one of the three values is skipped, since choosing it would give the
        // printer an empty model, resolution or width.
        if (!model.isEmpty() && !resolution.isEmpty() && !width.isEmpty())
            AddPrinterGridRow(sgDrucker, {model, resolution, width});
    }
}

// Null when the program services are absent, so callers test the result before using it.
TNetPorts* TfrmDruckerEigenschaften::NetPorts() const
{
    TProgramServices* services = Services();
    return services ? services->GetNetPorts() : nullptr;
}

// Rebuilds the port grid from the listed printer ports and the network ports, sorted together. It
// selects no row; each caller does that afterwards if there is one.
void TfrmDruckerEigenschaften::FillPortGrid()
{
    std::vector<TPortListEntry> entries = ListedPrinterPorts();
    if (TNetPorts* ports = NetPorts())
        for (int i = 0; i < ports->GetCount(); ++i)
            entries.push_back({ports->GetPort(i)->GetName(), ports->GetPort(i)->GetDescription()});
    QStringList rows = SortedPortListRows(entries);
    // A printer whose port is not listed (a USB printer switched off) keeps it: the
    // first row instead would move the printer to another port on OK. A network port
    // lives only in the network port list, so a deleted one stays gone.
    const QString ownPort = m_sPortOnEntry.isNull() ? m_pPrinter->GetPort() : m_sPortOnEntry;
    if (!ownPort.isEmpty() && GetPortKind(ownPort) != pkNetwork) {
        bool listed = false;
        for (const QString& row : rows) {
            QString name, description;
            SplitPortListRow(row, name, description);
            listed = listed || name == ownPort;
        }
        if (!listed) {
            entries.push_back({ownPort, QString()});
            // Sorted a second time so that the added port stands in its proper place and not at
            // the end.
            rows = SortedPortListRows(entries);
        }
    }

    // Emptying and refilling the grid moves its current cell. With the signals held back this is
    // not taken for a choice by the user, and the current port and parameter survive the refill.
    const QSignalBlocker blocker(sgAnschluss);
    sgAnschluss->setRowCount(0);
    for (const QString& row : rows) {
        QString name, description;
        SplitPortListRow(row, name, description);
        AddPrinterGridRow(sgAnschluss, {name, description});
    }
}

// Looks for an exact match of the name and gives -1 when the port is not in the grid, which
// callers must test before selecting.
int TfrmDruckerEigenschaften::FindPortRow(const QString& port) const
{
    for (int row = 0; row < sgAnschluss->rowCount(); ++row)
        if (PrinterGridCell(sgAnschluss, row, 0) == port)
            return row;
    return -1;
}

// Only serial, parallel and network ports have a parameter to show. An empty one is reported as
// undefined, while for other kinds the text says that it does not matter, even if a parameter is
// passed.
QString TfrmDruckerEigenschaften::ParameterDisplayText(const QString& port, const QString& parameter)
{
    const int kind = GetPortKind(port);
    if (kind == pkSerial || kind == pkParallel || kind == pkNetwork)
        return parameter.isEmpty() ? GetTranslatedText("IDT_PORTPARAMUNDEFINIERT") : parameter;
    return GetTranslatedText("IDT_PORTPARAMNICHTRELEVANT");
}

void TfrmDruckerEigenschaften::ShowParameter()
{
    lblParameter->setText(ParameterDisplayText(m_sCurrentPort, m_sCurrentParameter));
}

// Makes the port of a row the current one and finds the parameter that goes with it. The printer
// is not touched; cmdOkClick does that. A row outside the grid, such as the -1 of a grid without a
// current cell, is ignored.
void TfrmDruckerEigenschaften::SelectPortRow(int row)
{
    if (row < 0 || row >= sgAnschluss->rowCount())
        return;
    const QString port = PrinterGridCell(sgAnschluss, row, 0);
    lblAnschluss->setText(port);
    m_sCurrentPort = port;

    const int kind = GetPortKind(port);
    // Tested before the comparison of kinds, because each network port carries its own parameter.
    // Going from one network port to another must not carry over the committed one.
    if (kind == pkNetwork) {
        TNetPorts* ports = NetPorts();
        if (const TNetPort* netPort = ports ? ports->FindByName(port) : nullptr)
            m_sCurrentParameter = netPort->GetParameter();
    } else if (kind == GetPortKind(m_sCommittedPort)) {
        // The committed parameter is kept within one kind of port. With a serial port committed,
        // another serial port takes over its parameter, a parallel port gets the parallel default,
        // and going back to a serial port brings the committed parameter again, provided nothing
        // was committed in between.
        m_sCurrentParameter = m_sCommittedParameter;
    } else if (kind == pkSerial) {
        m_sCurrentParameter = DefaultSerialPortParameter();
    } else if (kind == pkParallel) {
        m_sCurrentParameter = DefaultParallelPortParameter();
    } else {
        m_sCurrentParameter.clear();
    }

    cmdEinstellungen->setEnabled(kind == pkSerial || kind == pkParallel || kind == pkNetwork);
    cmdNetzwerkportLoeschen->setEnabled(kind == pkNetwork);
    ShowParameter();
    // Needs the new port and parameter, so it comes last.
    UpdatePrinterInfoEnabling();
}

// Judges the current port and parameter of the dialog, not those stored in the printer, so the
// answer follows the grid and the settings dialog before OK is pressed.
bool TfrmDruckerEigenschaften::PrinterInfoEnabled() const
{
    // One rule with the printer's own: only a unidirectional parallel port or a file
    // port cannot answer, so only then is the configured information used.
    const bool unidirectionalParallel =
        GetPortKind(m_sCurrentPort) == pkParallel && !ParseParallelPortParameter(m_sCurrentParameter);
    return unidirectionalParallel || IsFilePort(m_sCurrentPort);
}

void TfrmDruckerEigenschaften::UpdatePrinterInfoEnabling()
{
    const bool enabled = PrinterInfoEnabled();
    for (QWidget* control :
         std::initializer_list<QWidget*>{lblDruckerinformation, lblTriumvirateInstalled, cboTriumvirateInstalled,
                                         lblUniversInstalled, cboUniversInstalled, lblCyrillicInstalled,
                                         cboCyrillicInstalled, lblFirmwareInstalled, edtFirmwareInstalled})
        control->setEnabled(enabled);
    // Entries that do not count are reset, not just locked. Passing over a port that answers for
    // itself therefore discards what was entered here, and returning to the earlier port does not
    // bring it back.
    if (!enabled) {
        for (QComboBox* box : {cboTriumvirateInstalled, cboUniversInstalled, cboCyrillicInstalled})
            box->setCurrentIndex(0);
        edtFirmwareInstalled->clear();
    }
}

// Copies the chosen model and its measurements to the labels of the first page, from which OK
// takes them. Row -1, sent when no cell is current, is ignored.
void TfrmDruckerEigenschaften::sgDruckerSelectCell(int row)
{
    if (row < 0 || row >= sgDrucker->rowCount())
        return;
    lblModell->setText(PrinterGridCell(sgDrucker, row, 0));
    lblAufloesung->setText(PrinterGridCell(sgDrucker, row, 1));
    lblDruckbreite->setText(PrinterGridCell(sgDrucker, row, 2));
    UpdateCaption();
}

void TfrmDruckerEigenschaften::sgAnschlussSelectCell(int row)
{
    SelectPortRow(row);
}

// Puts the edited name and the chosen model behind the designed caption: with the caption
// "Properties", the name "Store" and the model "M1" the title reads "Properties Store (M1)".
void TfrmDruckerEigenschaften::UpdateCaption()
{
    setWindowTitle(m_sDesignedCaption.trimmed() + QLatin1Char(' ') + edtName->text() + QStringLiteral(" (") +
                   lblModell->text() + QLatin1Char(')'));
}

void TfrmDruckerEigenschaften::edtNameEnter()
{
    m_pNameCheck->Enter();
}

void TfrmDruckerEigenschaften::edtNameExit()
{
    m_pNameCheck->Exit();
}

// Makes the current port and parameter the ones SelectPortRow falls back on. This happens on a
// page change and after OK in a settings dialog, not on a mere change of row, and it writes
// nothing to the printer.
void TfrmDruckerEigenschaften::Commit()
{
    m_sCommittedPort = m_sCurrentPort;
    m_sCommittedParameter = m_sCurrentParameter;
}

// The signal brings only the new index, so the page being left is remembered in m_iLastPage. The
// port is committed first, so the committed values match the grid before the status connection is
// opened.
void TfrmDruckerEigenschaften::pgDruckerChange(int index)
{
    Commit();
    if (m_iLastPage == pageStatus && index != pageStatus)
        CloseStatusConnection();
    m_iLastPage = index;
    if (index == pageStatus)
        OpenStatusConnection();
}

void TfrmDruckerEigenschaften::cmdEinstellungenClick()
{
    const int kind = GetPortKind(m_sCurrentPort);
    if (kind == pkSerial || kind == pkParallel) {
        // The settings dialog works on a copy, so cancelling it leaves the current parameter as it
        // was.
        QString parameter = m_sCurrentParameter;
        const int result = kind == pkSerial ? ShowSerSchnittstelleDialog(m_pPrinter->GetName(), parameter)
                                            : ShowParSchnittstelleDialog(m_pPrinter->GetName(), parameter);
        if (result == mrOk) {
            m_sCurrentParameter = parameter;
            ShowParameter();
            Commit();
        }
    } else if (kind == pkNetwork) {
        TNetPorts* ports = NetPorts();
        TNetPort* netPort = ports ? ports->FindByName(m_sCurrentPort) : nullptr;
        if (netPort) {
            // Kept from before the dialog, which works on the port object itself, to see
            // afterwards whether the grid shows an outdated description.
            const QString description = netPort->GetDescription();
            if (ShowNetSchnittstelleDialog(netPort) == mrOk) {
                ports->SaveToRegistry();
                m_sCurrentParameter = netPort->GetParameter();
                ShowParameter();
                if (netPort->GetDescription() != description) {
                    FillPortGrid();
                    // The rows are sorted, so the port may have moved; it is found again by name.
                    // Signals are blocked because the selection only restores the highlight and
                    // the port is still the same.
                    const int row = FindPortRow(m_sCurrentPort);
                    if (row >= 0) {
                        const QSignalBlocker blocker(sgAnschluss);
                        sgAnschluss->selectRow(row);
                    }
                }
                Commit();
            }
        }
    }
    // A parallel port can change between unidirectional and bidirectional in its settings, which
    // decides whether the entries on the first page count.
    UpdatePrinterInfoEnabling();
}

// Deletes the current port after a confirmation and saves the network port list immediately. The
// button is enabled only while a network port is current.
void TfrmDruckerEigenschaften::cmdNetzwerkportLoeschenClick()
{
    TNetPorts* ports = NetPorts();
    if (!ports)
        return;
    QString question = GetTranslatedText("IDC_DELNETCONFIRM");
    const qsizetype at = question.indexOf(QLatin1String("%s"));
    if (at >= 0)
        question.replace(at, 2, m_sCurrentPort);
    // Not tested for null: the port list above came from the same services.
    TProgramServices* services = Services();
    if (services->ShowMessage(question, int(TMsgIcon::Question), mbOKCancel) != mrOk)
        return;
    // Read before the refill, which clears the grid and with it the current row.
    const int row = sgAnschluss->currentRow();
    ports->DeleteByName(m_sCurrentPort);
    ports->SaveToRegistry();
    FillPortGrid();
    // Besides having nothing to select, an empty grid would give the clamp below an upper limit of
    // -1, lower than its lower limit of 0.
    if (sgAnschluss->rowCount() == 0)
        return;
    // The selection stays at the same height, or moves to the new last row. If row 4 of 5 rows (0
    // to 4) is deleted, 4 rows remain and row 3 is selected; if row 1 is deleted, the port that
    // moved up into row 1 is.
    const int now = std::clamp(row, 0, sgAnschluss->rowCount() - 1);
    {
        const QSignalBlocker blocker(sgAnschluss);
        sgAnschluss->selectRow(now);
    }
    // Called by hand because the signal was blocked, so the rules for the new port run exactly
    // once.
    SelectPortRow(now);
}

void TfrmDruckerEigenschaften::cmdOkClick()
{
    // Qt may deliver the click before (or without) the name edit's focus-out, so a name
    // not yet checked is checked here: a duplicate is never stored.
    if (std::exchange(m_bNameRefused, false))
        return;
    if (!m_pNameCheck->CheckIfChanged()) {
        // The check may have set the flag through its callback. Cleared here, it does not swallow
        // the next click, which then checks the name again.
        m_bNameRefused = false;
        return;
    }
    // Nothing has been written up to this point, so a refused name leaves the printer as it was.
    TZwPrinter* printer = m_pPrinter;
    printer->SetName(edtName->text());
    printer->SetModel(lblModell->text());
    printer->SetPort(m_sCurrentPort);
    printer->SetPortParameter(m_sCurrentParameter);
    // The labels may carry a unit behind the number, as the constructor writes them, so only the
    // number at the start is taken.
    printer->SetDpi(LeadingTextNumber(lblAufloesung->text()));
    printer->SetWidth(LeadingTextNumber(lblDruckbreite->text()));
    const bool info = PrinterInfoEnabled();
    // A list without a selection has index -1, which is stored as 0. When the information does not
    // count for this port, 0 and an empty firmware are stored.
    printer->SetTriumvirateKit(info ? std::max(0, cboTriumvirateInstalled->currentIndex()) : 0);
    printer->SetUniversKit(info ? std::max(0, cboUniversInstalled->currentIndex()) : 0);
    printer->SetCyrillicKit(info ? std::max(0, cboCyrillicInstalled->currentIndex()) : 0);
    printer->SetFirmware(info ? edtFirmwareInstalled->text() : QString());
    StoreControlPage();
    // Saved only after all values, those of the control page included, have been stored.
    m_pPrinters->SaveToRegistry();
    accept();
}

// Escape and the close button of the window arrive here as well as Cancel. Only port and parameter
// need to be put back, since the other values set in cmdOkClick are not written before OK.
void TfrmDruckerEigenschaften::reject()
{
    m_pPrinter->SetPort(m_sPortOnEntry);
    m_pPrinter->SetPortParameter(m_sParameterOnEntry);
    QDialog::reject();
}

void TfrmDruckerEigenschaften::cmdHelpClick()
{
    // Each page has its own help topic, numbered from kHelpContext in tab order: the first page
    // uses that number, the second the next one.
    ShowDialogHelp(kHelpContext + pgDrucker->currentIndex());
}

// Runs the dialog for one printer and returns its result. It answers mrCancel without showing
// anything while the program is quiet, or when the printer or the printer list is missing, so the
// constructor receives no null pointer from here.
int ShowPrinterPropertiesDialog(TZwPrinter* printer)
{
    if (RefuseDialogWhileQuiet(QStringLiteral("TfrmDruckerEigenschaften")))
        return mrCancel;
    TProgramServices* services = Services();
    TZwPrinters* printers = services ? services->GetPrinters() : nullptr;
    if (!printers || !printer)
        return mrCancel;
    TfrmDruckerEigenschaften form(printers, printer, QApplication::activeWindow());
    return RunModalDialog(form);
}
