/*
 * Runs the modal print dialog for one label. The constructor builds two pages, fills them from the
 * label, the print job description and the printer list, and connects its signals last. Choosing a
 * printer reloads the settings a printer can override, from the printer where it overrides them
 * and from the label otherwise. Nothing is written back until OK: then the shown values go to the
 * job description, and those the printer does not override go to the label as well. Label,
 * description and printers are held as plain pointers and must stay valid while the dialog exists.
 */
#include "gui/printing/Drucken.h"

#include "core/Services.h"
#include "core/TranslatedText.h"
#include "core/ZwEinstellungen.h"
#include "document/Etikette.h"
#include "gui/widgets/ClickablePicture.h"
#include "gui/widgets/DialogSupport.h"
#include "gui/widgets/FormRows.h"
#include "gui/widgets/PrintControls.h"
#include "gui/widgets/WidgetHelpers.h"
#include "platform/MessageBox.h"
#include "platform/Types.h"
#include "printing/PrintJob.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <climits>
#include <mutex>

namespace {

// Several controls pass one name both as object name and as text key under this form, so renaming
// such a control means renaming its text as well.
constexpr char kForm[] = "FRMDRUCKEN";

// Guards the runner behind SaveRunner, which does not lock by itself: its two users take the mutex
// first and hold it while they use the returned reference.
std::mutex g_saveRunnerMutex;
TfrmDrucken::TSaveDialogRunner& SaveRunner()
{
    static TfrmDrucken::TSaveDialogRunner runner;
    return runner;
}

QString RunSaveDialog(QWidget* parent)
{
    // The runner is copied under the lock and called after it is released. Called with the mutex
    // held, a runner that itself uses SetSaveDialogRunner would block for ever. An empty runner
    // means the file dialog below.
    TfrmDrucken::TSaveDialogRunner runner;
    {
        std::lock_guard<std::mutex> lock(g_saveRunnerMutex);
        runner = SaveRunner();
    }
    if (runner)
        return runner(parent);
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    // The platform's own dialog would run outside Qt's event handling.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(FormText(kForm, "SaveDialogFilter").split(QLatin1Char(';')));
    if (RunModalDialog(dialog) != mrOk || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QSpinBox* NewCount(QWidget* parent, const char* name, int minimum, int maximum)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    // The range has to be set before any value, since setValue cuts a value to the range in force
    // at that time.
    spin->setRange(minimum, maximum);
    return spin;
}

QComboBox* NewList(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(false);
    return box;
}

QRadioButton* NewDirection(QWidget* parent, const char* name)
{
    auto* button = new QRadioButton(FormText(kForm, name), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

}  // namespace

TfrmDrucken::TSaveDialogRunner TfrmDrucken::SetSaveDialogRunner(TSaveDialogRunner runner)
{
    // Hands back the former runner so that the caller can put it back later; setting an empty one
    // restores the file dialog of RunSaveDialog.
    std::lock_guard<std::mutex> lock(g_saveRunnerMutex);
    TSaveDialogRunner previous = std::move(SaveRunner());
    SaveRunner() = std::move(runner);
    return previous;
}

TfrmDrucken::TfrmDrucken(TEtikette* pEtikette, TPrintJobDescription* pPrintJobDescription, bool listGivesLabels,
                         bool listGivesCopies, bool listGivesBlankLabels, QWidget* parent)
    : QDialog(parent), m_pEtikette(pEtikette), m_pPrintJobDescription(pPrintJobDescription)
{
    // 1. The label the run prints.
    TV_ASSERT(pEtikette, "m_pEtikette");
    setObjectName(QStringLiteral("TfrmDrucken"));
    setWindowTitle(FormText(kForm, "CAPTION"));
    // The tab order is part of the behaviour: the start page below and the help number in
    // cmdHelpClick go by a tab's position.
    pgOption = NewPageControl(this, "pgOption");
    pgOption->addTab(BuildGeneralPage(), FormText(kForm, "tsAllgemein"));
    pgOption->addTab(BuildOptionsPage(), FormText(kForm, "tsOptionen"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgOption, 1);
    layout->addWidget(MakeOkCancelHelpButtons(this, cmdOk, cmdAbbrechen, cmdHelp));

    // 2. The print-module lock keeps direction, mirror, method and mode as the label has
    // them.
    const TZwEinstellungen* settings = ProgramSettings();
    const bool printModule = settings && settings->GetDruckModul();
    if (printModule) {
        // The direction buttons and the mirror box are locked only here. cboDruckerChange sets the
        // state of the method and mode lists again for each printer and therefore tests the same
        // setting once more.
        for (QWidget* w : std::initializer_list<QWidget*>{rbFussVoraus, rbRechtsVoraus, rbKopfVoraus, rbLinksVoraus,
                                                          chkGespiegelt, cboDruckverfahren, cboDruckmodus})
            w->setEnabled(false);
    }
    // 3.
    pgOption->setCurrentIndex(pageGeneral);
    // 4. Counts the label's count-source fields give, else the label's own.
    int labels = -1, copies = -1, blankLabels = -1;
    // -1 stands for a count that no field supplied, so a supplied 0 is kept at this point. The
    // spin boxes for labels and copies start at 1, however, and setValue raises a 0 to that, while
    // 0 blank labels is within range.
    pEtikette->GetPrintCountsFromFields(labels, copies, blankLabels);
    if (labels < 0)
        labels = 1;
    if (copies < 0)
        copies = pEtikette->GetNumCopies();
    if (blankLabels < 0)
        blankLabels = pEtikette->GetEmptyLabels();
    // 5.
    edAnzahlEtiketten->setEnabled(!listGivesLabels);
    edAnzahlKopien->setEnabled(!listGivesCopies);
    edAnzahlLeeretiketten->setEnabled(!listGivesBlankLabels);
    // 6.
    if (listGivesLabels && pPrintJobDescription) {
        // The list's label count brings its copy count along, whether or not listGivesCopies is
        // set; that flag only decides whether the copies can be edited.
        edAnzahlEtiketten->setValue(pPrintJobDescription->GetNumLabels());
        edAnzahlKopien->setValue(pPrintJobDescription->GetNumCopies());
    } else {
        edAnzahlEtiketten->setValue(labels);
        edAnzahlKopien->setValue(copies);
    }
    // 7.
    m_sDarknessCaption = lblSchwaerzung->text();
    // 8. The label page's print settings.
    SelectStoredItem(cboDruckverfahren, pEtikette->GetPrintType());
    SelectStoredItem(cboEtikettenmaterial, pEtikette->GetLabelMaterial());
    {
        const QSignalBlocker block(cboDruckmodus);
        SelectStoredItem(cboDruckmodus, pEtikette->GetPrintMode());
    }
    cboDruckmodusChange();
    chkPause->setChecked(pEtikette->GetCutterPause());
    edtAnzahl->setValue(pEtikette->GetCutterCount());
    tbSchwaerzung->setValue(pEtikette->GetDarkness());
    tbSchwaerzungChange();
    SelectStoredItem(cboDruckgeschwindigkeit, pEtikette->GetPrintSpeed());
    SelectStoredItem(cboVorschubgeschwindigkeit, pEtikette->GetSlewSpeed());
    SelectStoredItem(cboRueckzuggeschwindigkeit, pEtikette->GetBackfeedSpeed());
    // 9.
    edAnzahlLeeretiketten->setValue(listGivesBlankLabels && pPrintJobDescription
                                        ? pPrintJobDescription->GetEmptyLabels()
                                        : blankLabels);
    // 10.
    CheckDirection(DirectionButtons(), pEtikette->GetOrientation());
    chkGespiegelt->setChecked(pEtikette->GetHorizMirror());
    // 11.
    DrawPreview();
    // FillPrinterList blocks the list's signals and nothing is connected yet, so cboDruckerChange
    // has to be called by hand. It replaces the label's settings shown so far by the printer's
    // where the chosen printer overrides them.
    FillPrinterList();
    cboDruckerChange();

    // Connected after the values are set, so that filling the controls starts no slot. clicked,
    // unlike toggled, reports a click and not a change made with setChecked.
    connect(rbFussVoraus, &QRadioButton::clicked, this, &TfrmDrucken::rbFussVorausClick);
    connect(rbRechtsVoraus, &QRadioButton::clicked, this, &TfrmDrucken::rbRechtsVorausClick);
    connect(rbKopfVoraus, &QRadioButton::clicked, this, &TfrmDrucken::rbKopfVorausClick);
    connect(rbLinksVoraus, &QRadioButton::clicked, this, &TfrmDrucken::rbLinksVorausClick);
    connect(chkGespiegelt, &QCheckBox::clicked, this, &TfrmDrucken::chkGespiegeltClick);
    connect(tbSchwaerzung, &QSlider::valueChanged, this, &TfrmDrucken::tbSchwaerzungChange);
    connect(cboDruckmodus, &QComboBox::currentIndexChanged, this, &TfrmDrucken::cboDruckmodusChange);
    connect(cboDrucker, &QComboBox::currentIndexChanged, this, &TfrmDrucken::cboDruckerChange);
    connect(cmdOk, &QPushButton::clicked, this, &TfrmDrucken::cmdOkClick);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &TfrmDrucken::cmdAbbrechenClick);
    connect(cmdHelp, &QPushButton::clicked, this, &TfrmDrucken::cmdHelpClick);
}

QWidget* TfrmDrucken::BuildGeneralPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsAllgemein"));
    auto* layout = new QVBoxLayout(page);

    auto* printer = new QGroupBox(FormText(kForm, "grpDrucker"), page);
    printer->setObjectName(QStringLiteral("grpDrucker"));
    auto* printerRow = new QGridLayout(printer);
    TFieldRows printerRows(printerRow, kForm);
    cboDrucker = NewList(printer, "cboDrucker");
    printerRows.Add("lblDrucker", cboDrucker);
    printerRow->setColumnStretch(1, 1);
    chkInFile = NewFormCheckBox(printer, kForm, "chkInFile");
    printerRows.AddWide(chkInFile);
    layout->addWidget(printer);

    auto* counts = new QGroupBox(FormText(kForm, "grpAnzahl"), page);
    counts->setObjectName(QStringLiteral("grpAnzahl"));
    auto* countGrid = new QGridLayout(counts);
    TFieldRows countRows(countGrid, kForm);
    // A print list may ask for any number; no count is cut by a spin box's range.
    edAnzahlEtiketten = NewCount(counts, "edAnzahlEtiketten", 1, INT_MAX);
    edAnzahlKopien = NewCount(counts, "edAnzahlKopien", 1, INT_MAX);
    edAnzahlLeeretiketten = NewCount(counts, "edAnzahlLeeretiketten", 0, INT_MAX);
    countRows.Add("lblAnzahlEtiketten", edAnzahlEtiketten);
    countRows.Add("lblAnzahlKopien", edAnzahlKopien);
    countRows.Add("lblAnzahlLeeretiketten", edAnzahlLeeretiketten);
    countGrid->setColumnStretch(1, 1);
    layout->addWidget(counts);

    auto* darkness = new QWidget(page);
    auto* darknessRow = new QHBoxLayout(darkness);
    darknessRow->setContentsMargins(0, 0, 0, 0);
    lblSchwaerzung = PlainFormLabel(darkness, kForm, "lblSchwaerzung");
    tbSchwaerzung = new QSlider(darkness);
    tbSchwaerzung->setObjectName(QStringLiteral("tbSchwaerzung"));
    SetupDarknessTrackBar(tbSchwaerzung);
    lblSchwaerzung->setBuddy(tbSchwaerzung);
    imgHell = CreateDarknessPicture(false, tbSchwaerzung, darkness);
    imgDunkel = CreateDarknessPicture(true, tbSchwaerzung, darkness);
    darknessRow->addWidget(lblSchwaerzung);
    darknessRow->addWidget(imgHell);
    darknessRow->addWidget(tbSchwaerzung, 1);
    darknessRow->addWidget(imgDunkel);
    layout->addWidget(darkness);

    auto* direction = new QGroupBox(FormText(kForm, "grpDruckrichtung"), page);
    direction->setObjectName(QStringLiteral("grpDruckrichtung"));
    auto* directionGrid = new QGridLayout(direction);
    rbFussVoraus = NewDirection(direction, "rbFussVoraus");
    rbRechtsVoraus = NewDirection(direction, "rbRechtsVoraus");
    rbKopfVoraus = NewDirection(direction, "rbKopfVoraus");
    rbLinksVoraus = NewDirection(direction, "rbLinksVoraus");
    chkGespiegelt = NewFormCheckBox(direction, kForm, "chkGespiegelt");
    imgPreview = new QLabel(direction);
    imgPreview->setObjectName(QStringLiteral("imgPreview"));
    imgPreview->setFixedSize(kDirectionPictureSize, kDirectionPictureSize);
    directionGrid->addWidget(rbFussVoraus, 0, 0);
    directionGrid->addWidget(rbRechtsVoraus, 1, 0);
    directionGrid->addWidget(rbKopfVoraus, 2, 0);
    directionGrid->addWidget(rbLinksVoraus, 3, 0);
    directionGrid->addWidget(chkGespiegelt, 4, 0);
    // The picture spans five rows, one for each of the four directions and one for the mirror box;
    // a further row on the left needs a larger span.
    directionGrid->addWidget(imgPreview, 0, 1, 5, 1, Qt::AlignCenter);
    directionGrid->setColumnStretch(0, 1);
    layout->addWidget(direction);
    layout->addStretch(1);
    return page;
}

QWidget* TfrmDrucken::BuildOptionsPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsOptionen"));
    auto* grid = new QGridLayout(page);
    grid->setColumnStretch(1, 1);
    TFieldRows rows(grid, kForm);
    auto itemList = [page](const char* name) {
        QComboBox* box = NewList(page, name);
        FillComboBoxFromList(box, FormText(kForm, name));
        return box;
    };
    cboDruckverfahren = itemList("cboDruckverfahren");
    lblDruckverfahren = rows.Add("lblDruckverfahren", cboDruckverfahren).label;
    cboEtikettenmaterial = itemList("cboEtikettenmaterial");
    lblEtikettenmaterial = rows.Add("lblEtikettenmaterial", cboEtikettenmaterial).label;
    cboDruckmodus = itemList("cboDruckmodus");
    lblDruckmodus = rows.Add("lblDruckmodus", cboDruckmodus).label;
    chkPause = NewFormCheckBox(page, kForm, "chkPause");
    rows.AddWide(chkPause);
    edtAnzahl = NewCount(page, "edtAnzahl", 0, TPrintJob::kMaxCutterCount);
    lblAnzahl = rows.Add("lblAnzahl", edtAnzahl).label;

    // One row for each speed list. The members are given by address, so the loop below can create
    // the widgets and store each in its own field.
    const struct {
        const char* label;
        const char* box;
        TSpeedList list;
        QLabel** labelMember;
        QComboBox** boxMember;
        QLabel** noteMember;
    } speeds[] = {
        {"lblDruckgeschwindigkeit", "cboDruckgeschwindigkeit", TSpeedList::Print, &lblDruckgeschwindigkeit,
         &cboDruckgeschwindigkeit, &lblDruckgeschwindigkeitDefault},
        {"lblVorschubgeschwindigkeit", "cboVorschubgeschwindigkeit", TSpeedList::Slew, &lblVorschubgeschwindigkeit,
         &cboVorschubgeschwindigkeit, &lblVorschubgeschwindigkeitDefault},
        {"lblRueckzuggeschwindigkeit", "cboRueckzuggeschwindigkeit", TSpeedList::Backfeed,
         &lblRueckzuggeschwindigkeit, &cboRueckzuggeschwindigkeit, &lblRueckzuggeschwindigkeitDefault},
    };
    for (const auto& speed : speeds) {
        QComboBox* box = NewList(page, speed.box);
        FillSpeedComboBox(box, speed.list);
        *speed.boxMember = box;
        *speed.labelMember = rows.Add(speed.label, box).label;
        auto* note = new QLabel(SpeedDefaultNote(), page);
        note->setObjectName(QString::fromLatin1(speed.label) + QStringLiteral("Default"));
        // Add has already put this speed into the newest row, whose index is Count() - 1; the note
        // goes into column 2 of the same row.
        grid->addWidget(note, rows.Count() - 1, 2);
        *speed.noteMember = note;
    }
    lblDeaktInfo = PlainFormLabel(page, kForm, "lblDeaktInfo");
    lblDeaktInfo->setStyleSheet(QStringLiteral("color: red;"));
    lblDeaktInfo->setWordWrap(true);
    rows.AddWide(lblDeaktInfo);
    // The row after the last filled one takes the spare height and keeps the rows above together
    // at the top.
    grid->setRowStretch(rows.Count(), 1);
    return page;
}

TZwPrinter* TfrmDrucken::SelectedPrinter() const
{
    // Row i of the list belongs to m_printers[i]. An empty list has index -1, which gives nullptr;
    // cboDruckerChange and WriteLabelPage take that as a printer that overrides nothing.
    const int index = cboDrucker->currentIndex();
    return index >= 0 && index < int(m_printers.size()) ? m_printers[std::size_t(index)] : nullptr;
}

void TfrmDrucken::FillPrinterList()
{
    // Clearing and filling move the current index. Without the blocker a connected
    // cboDruckerChange would run while the list and m_printers do not match; the constructor calls
    // it once afterwards instead.
    const QSignalBlocker block(cboDrucker);
    cboDrucker->clear();
    m_printers.clear();
    const TProgramServices* services = Services();
    const TZwPrinters* printers = services ? services->GetPrinters() : nullptr;
    const QString standardName = m_pEtikette->GetStandardPrinterName();
    int standard = -1, lastDefault = -1;
    for (int i = 0; printers && i < printers->GetCount(); ++i) {
        TZwPrinter* printer = printers->GetPrinter(i);
        cboDrucker->addItem(printer->GetName());
        m_printers.push_back(printer);
        // Of several printers with the label's name the first is taken, of several marked default
        // the last. With the default at index 1 and the named printer at 2, the choice is 2;
        // without a name match it is 1, and without a default either it is 0.
        if (standard < 0 && printer->GetName() == standardName)
            standard = i;
        if (printer->IsDefault())
            lastDefault = i;
    }
    if (cboDrucker->count() > 0)
        cboDrucker->setCurrentIndex(standard >= 0 ? standard : lastDefault >= 0 ? lastDefault : 0);
    if (!standardName.isEmpty() && standard < 0)
        ShowMessageBox(FormatTranslatedText(QStringLiteral("IDT_DRUCKEREXISTIERTNICHT"), {standardName}),
                       windowTitle(), TMsgIcon::Warning);
}

// Loads each group anew for the chosen printer: the printer's values, locked, where it overrides
// them, else the label's. The label still holds its old values at this point, so switching
// printers discards what the user changed in these groups. Counts, direction and mirroring do not
// depend on the printer and are left alone. Without a printer the five flags are false and the
// label's values are shown.
void TfrmDrucken::cboDruckerChange()
{
    const TZwPrinter* printer = SelectedPrinter();
    const TZwEinstellungen* settings = ProgramSettings();
    const bool printModule = settings && settings->GetDruckModul();
    const bool method = printer && printer->GetOverridePrintType();
    const bool material = printer && printer->GetOverrideLabelMaterial();
    const bool mode = printer && printer->GetOverridePrintMode();
    const bool darkness = printer && printer->GetOverrideDarkness();
    const bool speeds = printer && printer->GetOverrideSpeeds();

    SelectStoredItem(cboDruckverfahren, method ? printer->GetPrintType() : m_pEtikette->GetPrintType());
    cboDruckverfahren->setEnabled(!method && !printModule);
    lblDruckverfahren->setEnabled(!method && !printModule);

    SelectStoredItem(cboEtikettenmaterial, material ? printer->GetLabelMaterial() : m_pEtikette->GetLabelMaterial());
    cboEtikettenmaterial->setEnabled(!material);
    lblEtikettenmaterial->setEnabled(!material);

    // The mode group is switched both ways, like the others; the print-module lock
    // keeps the mode list itself disabled.
    m_bModeGroupEnabled = !mode;
    {
        const QSignalBlocker block(cboDruckmodus);
        SelectStoredItem(cboDruckmodus, mode ? printer->GetPrintMode() : m_pEtikette->GetPrintMode());
    }
    // m_bModeGroupEnabled has to be set before this call, which passes it on to the rule. The rule
    // is applied again once pause and count are loaded, so that it also meets their new values.
    cboDruckmodusChange();
    chkPause->setChecked(mode ? printer->GetCutterPause() : m_pEtikette->GetCutterPause());
    edtAnzahl->setValue(mode ? printer->GetCutterCount() : m_pEtikette->GetCutterCount());
    cboDruckmodusChange();
    cboDruckmodus->setEnabled(!mode && !printModule);
    lblDruckmodus->setEnabled(!mode);
    lblAnzahl->setEnabled(!mode);

    tbSchwaerzung->setValue(darkness ? printer->GetDarkness() : m_pEtikette->GetDarkness());
    // setValue emits valueChanged only when the number differs, and in the constructor nothing is
    // connected yet; the direct call keeps the caption right in both cases.
    tbSchwaerzungChange();
    tbSchwaerzung->setEnabled(!darkness);
    lblSchwaerzung->setEnabled(!darkness);

    SelectStoredItem(cboDruckgeschwindigkeit, speeds ? printer->GetPrintSpeed() : m_pEtikette->GetPrintSpeed());
    SelectStoredItem(cboVorschubgeschwindigkeit, speeds ? printer->GetSlewSpeed() : m_pEtikette->GetSlewSpeed());
    SelectStoredItem(cboRueckzuggeschwindigkeit, speeds ? printer->GetBackfeedSpeed() : m_pEtikette->GetBackfeedSpeed());
    for (QWidget* w : std::initializer_list<QWidget*>{
             cboDruckgeschwindigkeit, cboVorschubgeschwindigkeit, cboRueckzuggeschwindigkeit, lblDruckgeschwindigkeit,
             lblVorschubgeschwindigkeit, lblRueckzuggeschwindigkeit, lblDruckgeschwindigkeitDefault,
             lblVorschubgeschwindigkeitDefault, lblRueckzuggeschwindigkeitDefault})
        w->setEnabled(!speeds);
}

void TfrmDrucken::cboDruckmodusChange()
{
    ApplyPrintModeRule(cboDruckmodus->currentIndex(), edtAnzahl, chkPause, m_bModeGroupEnabled);
}

void TfrmDrucken::tbSchwaerzungChange()
{
    // Built from the saved caption each time: "Darkness" and the value 12 give "Darkness (12)".
    lblSchwaerzung->setText(m_sDarknessCaption + QString::asprintf(" (%d)", tbSchwaerzung->value()));
}

int TfrmDrucken::CheckedOrientation() const { return CheckedDirection(DirectionButtons()); }

TDirectionButtons TfrmDrucken::DirectionButtons() const
{
    // CheckDirection and CheckedDirection both receive the buttons in this order. One selects a
    // button for the stored orientation, the other gives the orientation to store, so the two must
    // go by the same sequence.
    return {rbFussVoraus, rbRechtsVoraus, rbKopfVoraus, rbLinksVoraus};
}

void TfrmDrucken::DrawPreview() { ShowDirectionPreview(imgPreview, CheckedOrientation(), chkGespiegelt->isChecked()); }

void TfrmDrucken::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Qt sends a show event each time the dialog is shown again; the flag limits the choice of
    // focus to the first time.
    if (!m_bActivated) {
        m_bActivated = true;
        FormActivate();
    }
}

void TfrmDrucken::FormActivate()
{
    // A disabled field cannot take the focus, and the label count is disabled when the print list
    // supplies it.
    if (edAnzahlEtiketten->isEnabled())
        edAnzahlEtiketten->setFocus();
    else
        tbSchwaerzung->setFocus();
}

void TfrmDrucken::cmdHelpClick() { ShowDialogHelp(kHelpContext + pgOption->currentIndex()); }

void TfrmDrucken::cmdAbbrechenClick() { reject(); }

// True means go on: with an empty name when the file box is not ticked, else with the chosen path.
// False means that the choice was cancelled or is not a regular file; cmdOkClick then returns and
// the dialog stays open.
bool TfrmDrucken::AskOutputFile(QString& fileName)
{
    fileName.clear();
    if (!chkInFile->isChecked())
        return true;
    const QString chosen = RunSaveDialog(this);
    if (chosen.isEmpty())
        return false;
    // Opening a FIFO or a device for writing may wait for a reader without end, on the
    // thread that runs the windows; only a regular file (new or existing) takes a job.
    const QFileInfo info(chosen);
    if (info.exists() && !info.isFile()) {
        ShowMessageBox(FormatTranslatedText(QStringLiteral("IDT_SAVEERRORFN"), {chosen}), windowTitle(),
                       TMsgIcon::Error);
        return false;
    }
    fileName = chosen;
    return true;
}

// The file is asked for first, so a cancelled choice leaves the label and the description
// untouched. PushUndo has to come before WriteLabelPage; called afterwards it would find the new
// values already in place. The constructor allows a null description, but OK requires one.
void TfrmDrucken::cmdOkClick()
{
    QString fileName;
    if (!AskOutputFile(fileName))
        return;
    TV_ASSERT(m_pEtikette, "m_pEtikette");
    TV_ASSERT(m_pPrintJobDescription, "m_pPrintJobDescription");
    m_pEtikette->PushUndo();
    WriteDescription(fileName);
    WriteLabelPage();
    accept();
}

// Takes the values as shown, including those the printer overrides, so the description holds the
// complete settings of this run. The printer passed on is null when the list is empty.
void TfrmDrucken::WriteDescription(const QString& fileName)
{
    TPrintJobDescription& d = *m_pPrintJobDescription;
    d.SetPrinter(SelectedPrinter());
    d.SetFileName(fileName);
    d.SetNumLabels(edAnzahlEtiketten->value());
    d.SetNumCopies(edAnzahlKopien->value());
    d.SetEmptyLabels(edAnzahlLeeretiketten->value());
    d.SetOrientation(std::uint8_t(CheckedOrientation()));
    d.SetHorizMirror(chkGespiegelt->isChecked());
    d.SetPrintType(StoredItemValue(cboDruckverfahren, d.GetPrintType()));
    d.SetPrintMode(StoredItemValue(cboDruckmodus, d.GetPrintMode()));
    d.SetLabelMaterial(StoredItemValue(cboEtikettenmaterial, d.GetLabelMaterial()));
    d.SetDarkness(tbSchwaerzung->value());
    d.SetCutterPause(chkPause->isChecked());
    d.SetCutterCount(edtAnzahl->value());
    d.SetPrintSpeed(StoredItemValue(cboDruckgeschwindigkeit, d.GetPrintSpeed()));
    d.SetSlewSpeed(StoredItemValue(cboVorschubgeschwindigkeit, d.GetSlewSpeed()));
    d.SetBackfeedSpeed(StoredItemValue(cboRueckzuggeschwindigkeit, d.GetBackfeedSpeed()));
}

// Tests the same override flags as cboDruckerChange, so a value that is shown but belongs to the
// printer stays out of the label. With darkness 10 in the label and 20 from an overriding printer,
// the slider shows 20, WriteDescription stores 20 and the label keeps 10.
void TfrmDrucken::WriteLabelPage()
{
    // What the printer overrides is the printer's, never the label's.
    TEtikette& label = *m_pEtikette;
    const TZwPrinter* printer = SelectedPrinter();
    if (!(printer && printer->GetOverridePrintType()))
        label.SetPrintType(StoredItemValue(cboDruckverfahren, label.GetPrintType()));
    if (!(printer && printer->GetOverridePrintMode())) {
        label.SetPrintMode(StoredItemValue(cboDruckmodus, label.GetPrintMode()));
        label.SetCutterPause(chkPause->isChecked());
        label.SetCutterCount(edtAnzahl->value());
    }
    if (!(printer && printer->GetOverrideLabelMaterial()))
        label.SetLabelMaterial(StoredItemValue(cboEtikettenmaterial, label.GetLabelMaterial()));
    if (!(printer && printer->GetOverrideDarkness()))
        label.SetDarkness(tbSchwaerzung->value());
    if (!(printer && printer->GetOverrideSpeeds())) {
        label.SetPrintSpeed(StoredItemValue(cboDruckgeschwindigkeit, label.GetPrintSpeed()));
        label.SetSlewSpeed(StoredItemValue(cboVorschubgeschwindigkeit, label.GetSlewSpeed()));
        label.SetBackfeedSpeed(StoredItemValue(cboRueckzuggeschwindigkeit, label.GetBackfeedSpeed()));
    }
    // No printer flag covers these three, so they are written in each case, the blank labels even
    // when the print list supplied them. The numbers of labels and copies go to the description
    // alone.
    label.SetOrientation(std::uint8_t(CheckedOrientation()));
    label.SetHorizMirror(chkGespiegelt->isChecked());
    label.SetEmptyLabels(edAnzahlLeeretiketten->value());
}

// The three flags arrive in the form as listGivesLabels, listGivesCopies and listGivesBlankLabels.
// A refused dialog returns mrCancel, just like one the user cancels. The description is filled by
// cmdOkClick alone, so it holds the user's choices only after mrOk.
int RunDruckenDialog(TEtikette* document, TPrintJobDescription* description, bool listPresent,
                     bool listWithoutDatabaseFields, bool listWithBlankLabels, QWidget* mainWindow)
{
    if (RefuseDialogWhileQuiet(QStringLiteral("TfrmDrucken")))
        return mrCancel;
    // Declared before the form and so destroyed after it: the guard covers the document as long as
    // the dialog exists.
    TOpenDialogGuard guard(document);
    TfrmDrucken form(document, description, listPresent, listWithoutDatabaseFields, listWithBlankLabels, mainWindow);
    return RunModalDialog(form);
}
