// Page 4 of the printer properties dialog: the printer's live status.

#include "gui/printing/DruckerEigenschaften.h"

#include "core/Services.h"
#include "core/TranslatedText.h"
#include "core/Units.h"
#include "gui/widgets/FormRows.h"
#include "model/GraphLabel.h"
#include "platform/MessageBox.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinterStatus.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr char kForm[] = "FRMDRUCKEREIGENSCHAFTEN";
// The interval of the status timer: 200 ms makes five refreshes a second.
constexpr int kStatusRefreshMs = 200;

// Adds one row to the grid, the label in column 0 and a read-only field in column 1. The name
// becomes the object name, while the label's text is looked up by its own key.
QLineEdit* StatusField(QWidget* parent, QGridLayout* grid, int row, const char* name, const char* label)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    grid->addWidget(PlainFormLabel(parent, kForm, label), row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

// The name serves twice, as the key of the translated caption and as the object name, so renaming
// a box also changes which text it gets.
QCheckBox* StatusFlag(QWidget* parent, const char* name)
{
    auto* box = new QCheckBox(FormText(kForm, name), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// A disabled group disables the widgets inside it as well, so the fields and boxes placed in it
// need no setting of their own.
QGroupBox* DisplayGroup(QWidget* parent, const char* name)
{
    auto* group = new QGroupBox(FormText(kForm, name), parent);
    group->setObjectName(QString::fromLatin1(name));
    // Shows what the printer reports; nothing here is for editing.
    group->setEnabled(false);
    return group;
}

}  // namespace

// Creates the widgets that FillStatusPage writes to, and the timer, which is left stopped. No port
// is touched here: OpenStatusConnection does that and starts the refresh.
QWidget* TfrmDruckerEigenschaften::BuildStatusPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsZusatz"));

    auto* general = DisplayGroup(page, "grpAllgemein");
    auto* generalGrid = new QGridLayout(general);
    edtModell = StatusField(general, generalGrid, 0, "edtModell", "lblModellStatus");
    edtFirmware = StatusField(general, generalGrid, 1, "edtFirmware", "lblFirmware");
    edtAufloesung = StatusField(general, generalGrid, 2, "edtAufloesung", "lblAufloesungStatus");

    auto* memory = DisplayGroup(page, "grpSpeicher");
    auto* memoryGrid = new QGridLayout(memory);
    edtRamTotal = StatusField(memory, memoryGrid, 0, "edtRamTotal", "lblRamTotal");
    edtRamMaxAvail = StatusField(memory, memoryGrid, 1, "edtRamMaxAvail", "lblRamMaxAvail");
    edtRamCurrAvail = StatusField(memory, memoryGrid, 2, "edtRamCurrAvail", "lblRamCurrAvail");

    auto* status = DisplayGroup(page, "grpStatus");
    auto* statusGrid = new QGridLayout(status);
    int n = 0;
    // Boxes and names are paired by position through n, so both lists must keep the same order and
    // length; a box added to just one of them would shift captions or read past the names.
    for (QCheckBox** box : {&chkPause, &chkPaperOut, &chkRibbonOut, &chkHeadUp, &chkTempLow, &chkTempHigh, &chkProfil,
                            &chkRamDef, &chkDiagnose, &chkBufferFull}) {
        static const char* const names[] = {"chkPause",   "chkPaperOut", "chkRibbonOut", "chkHeadUp",   "chkTempLow",
                                            "chkTempHigh", "chkProfil",   "chkRamDef",    "chkDiagnose", "chkBufferFull"};
        *box = StatusFlag(status, names[n]);
        // Fills two columns of five from top to bottom: chkTempLow (n = 4) lands in row 4 of
        // column 0, chkTempHigh (n = 5) in row 0 of column 1.
        statusGrid->addWidget(*box, n % 5, n / 5);
        ++n;
    }

    auto* print = DisplayGroup(page, "grpDruck");
    auto* printGrid = new QGridLayout(print);
    edtEtikettenlaenge = StatusField(print, printGrid, 0, "edtEtikettenlaenge", "lblEtikettenlaenge");
    edtDruckmodus = StatusField(print, printGrid, 1, "edtDruckmodus", "lblDruckmodusStatus");
    edtMediumArt = StatusField(print, printGrid, 2, "edtMediumArt", "lblMediumArt");

    // Built without DisplayGroup, because a disabled group would also grey out the note below the
    // boxes. The three boxes are therefore disabled one by one.
    auto* fonts = new QGroupBox(FormText(kForm, "grpInstallierteSchriftarten"), page);
    fonts->setObjectName(QStringLiteral("grpInstallierteSchriftarten"));
    auto* fontsLayout = new QVBoxLayout(fonts);
    chkTriumvirate = StatusFlag(fonts, "chkTriumvirate");
    chkUnivers = StatusFlag(fonts, "chkUnivers");
    chkCyrillic = StatusFlag(fonts, "chkCyrillic");
    for (QCheckBox* box : {chkTriumvirate, chkUnivers, chkCyrillic}) {
        box->setEnabled(false);
        fontsLayout->addWidget(box);
    }
    lblInstallierteSchriftartenAddInfo = PlainFormLabel(fonts, kForm, "lblInstallierteSchriftartenAddInfo");
    lblInstallierteSchriftartenAddInfo->setWordWrap(true);
    // A note only some translations carry: without a text of its own it stays hidden.
    const QString note = lblInstallierteSchriftartenAddInfo->text();
    // A lookup without a translation can show itself in three ways: an empty text, the bare label
    // name in any case, or a text ending in the upper-case name. Each of them hides the label.
    lblInstallierteSchriftartenAddInfo->setVisible(
        !note.isEmpty() && note.compare(QLatin1String("lblInstallierteSchriftartenAddInfo"), Qt::CaseInsensitive) != 0 &&
        !note.endsWith(QLatin1String("LBLINSTALLIERTESCHRIFTARTENADDINFO")));
    fontsLayout->addWidget(lblInstallierteSchriftartenAddInfo);
    fontsLayout->addStretch(1);

    lblValid = new QLabel(page);
    lblValid->setObjectName(QStringLiteral("lblValid"));
    // Keeps a translated text from being taken for rich text if it contains markup characters.
    lblValid->setTextFormat(Qt::PlainText);
    // The file port's note is longer than the connection states: it wraps instead of
    // widening the dialog.
    lblValid->setWordWrap(true);

    auto* grid = new QGridLayout(page);
    grid->addWidget(general, 0, 0);
    grid->addWidget(memory, 0, 1);
    grid->addWidget(status, 1, 0, 1, 2);
    grid->addWidget(print, 2, 0);
    grid->addWidget(fonts, 2, 1);
    grid->addWidget(lblValid, 3, 0, 1, 2);
    // The empty row 4 takes up the spare height, so the groups stay together at the top when the
    // dialog grows.
    grid->setRowStretch(4, 1);

    timTimer = new QTimer(this);
    timTimer->setObjectName(QStringLiteral("timTimer"));
    connect(timTimer, &QTimer::timeout, this, &TfrmDruckerEigenschaften::timTimerTimer);
    return page;
}

// Writes the line below the groups, in red for an alarm. The normal colour comes from the
// application's palette and not from the label's, which may still hold the red of the previous
// text.
void TfrmDruckerEigenschaften::SetStatusText(const char* key, bool alarm)
{
    lblValid->setText(GetTranslatedText(key));
    QPalette palette = lblValid->palette();
    palette.setColor(QPalette::WindowText, alarm ? QColor(Qt::red) : QApplication::palette().color(QPalette::WindowText));
    lblValid->setPalette(palette);
}

// Opens the port chosen in the dialog and starts the refresh. It has three outcomes: a file port
// gets a note and no timer, an opened port gets the open text, and a failed opening gets the alarm
// text and a warning box.
void TfrmDruckerEigenschaften::OpenStatusConnection()
{
    // The printer carries the dialog's port while the page is shown; Cancel restores it.
    m_pPrinter->SetPort(m_sCurrentPort);
    m_pPrinter->SetPortParameter(m_sCurrentParameter);
    // A port that writes into a file has nothing to ask: opening it for a look would
    // only risk the last print's output.
    if (m_pPrinter->PortWritesFile()) {
        // Overwrites what an earlier port may have left in the fields.
        FillStatusPage(TZwPrinterStatus());
        SetStatusText("IDT_FILEPORTNOSTATUS", false);
        // Left before the timer is started: its first tick on a closed port would replace the note
        // with the text for an outdated status.
        return;
    }
    SetStatusText("IDT_OPENPRINTERCON", true);
    bool opened = false;
    {
        // The inner block ends the busy cursor before a message box can appear.
        TBusyCursor busy;
        // Opening a network port processes events; a page change meanwhile would close
        // a port still opening and enter here again.
        pgDrucker->setEnabled(false);
        opened = m_pPrinter->OpenPort(QString(), true);
        pgDrucker->setEnabled(true);
    }
    // Started whether or not the port opened, since timTimerTimer checks the open state at each
    // tick and marks the values as outdated while the port is closed.
    timTimer->start(kStatusRefreshMs);
    if (opened) {
        SetStatusText("IDT_PRINTERCONOPEN", false);
        return;
    }
    SetStatusText("IDT_STATUSNICHTAKTUELL", true);
    if (TProgramServices* services = Services())
        services->ShowMessage(GetTranslatedText("IDT_ERRCOMOPENPRINTER"), int(TMsgIcon::Warning), mbOK);
    else
        ShowMessageBox(GetTranslatedText("IDT_ERRCOMOPENPRINTER"), QString(), TMsgIcon::Warning, mbOK);
}

// Counterpart of OpenStatusConnection for the connection and the timer; the printer's port and
// parameter stay as that method set them. Calling it with a closed port just stops the timer and
// sets the text.
void TfrmDruckerEigenschaften::CloseStatusConnection()
{
    // Stopped first, so that no tick fills the page or changes the status line while the port is
    // being closed.
    timTimer->stop();
    if (!m_pPrinter->IsPortOpen()) {
        SetStatusText("IDT_STATUSNICHTAKTUELL", true);
        return;
    }
    SetStatusText("IDT_CLOSEPRINTERCON", true);
    {
        TBusyCursor busy;
        m_pPrinter->ClosePort();
    }
    SetStatusText("IDT_STATUSNICHTAKTUELL", true);
}

void TfrmDruckerEigenschaften::timTimerTimer()
{
    // The tick is skipped but the timer keeps running, so the refresh goes on by itself once
    // EndPrintServerSearch has cleared m_pSearch.
    if (m_pSearch)
        return;  // the search ends by its own signal
    // A safeguard for a page change that left the timer running; from here it takes
    // OpenStatusConnection to start it again.
    if (pgDrucker->currentIndex() != pageStatus) {
        timTimer->stop();
        return;
    }
    bool open = false;
    // GetCounters fills all six values, but the page needs just the open flag.
    int sent = 0, pendingNormal = 0, received = 0, pendingReceived = 0, pendingPriority = 0;
    m_pPrinter->GetCounters(open, sent, pendingNormal, received, pendingReceived, pendingPriority);
    // The fields keep the last values read; the red text tells the user that they are no longer
    // current.
    if (!open) {
        SetStatusText("IDT_STATUSNICHTAKTUELL", true);
        return;
    }
    // A copy taken under the record's lock: the widgets are filled outside it.
    const TZwPrinterStatus status(m_pPrinter->GetStatus());
    FillStatusPage(status);
}

// Shows one status record. With an invalid record each field is emptied and each box unchecked, so
// leftover or default numbers such as a 0 for the memory do not look like a report from the
// printer. A label length of 50.5 appears as "50.50", padded with blanks to seven characters.
void TfrmDruckerEigenschaften::FillStatusPage(const TZwPrinterStatus& status)
{
    const bool valid = status.IsValid();
    // The value is computed before the lambda looks at valid, so the getters and conversions below
    // are also called for an invalid record and must cope with it.
    auto text = [valid](QLineEdit* edit, const QString& value) { edit->setText(valid ? value : QString()); };
    auto flag = [valid](QCheckBox* box, bool value) { box->setChecked(valid && value); };
    text(edtModell, status.GetModel());
    text(edtFirmware, status.GetFirmware());
    // The record holds a resolution code, which has to be turned into dpi for display.
    text(edtAufloesung, QString::number(ResolutionIndexToDpi(status.GetDpiCode())));
    text(edtRamTotal, QString::number(status.GetRamTotal()));
    text(edtRamMaxAvail, QString::number(status.GetRamMaxAvailable()));
    text(edtRamCurrAvail, QString::number(status.GetRamAvailable()));
    flag(chkPause, status.GetPause());
    flag(chkPaperOut, status.GetPaperOut());
    flag(chkRibbonOut, status.GetRibbonOut());
    flag(chkHeadUp, status.GetHeadUp());
    flag(chkTempLow, status.GetUnderTemperature());
    flag(chkTempHigh, status.GetOverTemperature());
    flag(chkProfil, status.GetSensorProfile());
    flag(chkRamDef, status.GetRamCorrupt());
    flag(chkDiagnose, status.GetDiagnosticMode());
    flag(chkBufferFull, status.GetReceiveBufferFull());
    // "%-7.2f" in the C number form, whatever the user's locale.
    text(edtEtikettenlaenge, QString::asprintf("%-7.2f", status.GetLabelLength()));
    text(edtDruckmodus, GetPrintModeText(status.GetPrintMode()));
    text(edtMediumArt, GetTranslatedText(status.GetDieCutMedia() ? "IDT_PRINTMEDIATYPEDIECUT"
                                                                 : "IDT_PRINTMEDIATYPECONTINOUSE"));
    flag(chkTriumvirate, status.GetTriumvirateInstalled());
    flag(chkUnivers, status.GetUniversInstalled());
    flag(chkCyrillic, status.GetCyrillicInstalled());
}
