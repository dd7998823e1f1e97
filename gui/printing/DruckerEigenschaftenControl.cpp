// The Printer Control page of the printer properties dialog: the print settings the
// printer imposes on every label, each list locked until its override box is checked.

#include "gui/printing/DruckerEigenschaften.h"

#include "gui/widgets/ClickablePicture.h"
#include "gui/widgets/FormRows.h"
#include "gui/widgets/PrintControls.h"
#include "gui/widgets/WidgetHelpers.h"
#include "printing/ZwPrinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>

namespace {

// Every caption and item list on this page is looked up under this form key together with a
// control name. Changing a name passed along with it therefore changes which text is found.
constexpr char kForm[] = "FRMDRUCKEREIGENSCHAFTEN";
// Upper bound of the cutter count box. QSpinBox clamps what it is given, so a stored count of
// 100000000 would show as 99999999, and StoreControlPage would write that back.
constexpr int kMaxCutterCount = 99999999;

// The name does double duty: it becomes the object name and is also the key of the form text that
// supplies the entries.
QComboBox* NewItemList(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(false);
    FillComboBoxFromList(box, FormText(kForm, name));
    return box;
}

// Unlike NewItemList, the entries come from the requested speed list, and the name serves only as
// the object name.
QComboBox* NewSpeedList(QWidget* parent, const char* name, TSpeedList list)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(false);
    FillSpeedComboBox(box, list);
    return box;
}

}  // namespace

QWidget* TfrmDruckerEigenschaften::BuildControlPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsDruckersteuerung"));
    auto* grid = new QGridLayout(page);
    grid->setColumnStretch(1, 1);
    int row = 0;
    // Puts an override box and its control side by side and moves on to the next row. The box is
    // taken by reference to the member pointer, so the member is set here. Because toggled also
    // fires on setChecked, loading a printer runs chkOverrideClick as well as a user's click does.
    auto addOverride = [&](QCheckBox*& box, const char* boxName, QWidget* control) {
        box = NewFormCheckBox(page, kForm, boxName);
        grid->addWidget(box, row, 0);
        grid->addWidget(control, row++, 1, 1, 2);
        connect(box, &QCheckBox::toggled, this, &TfrmDruckerEigenschaften::chkOverrideClick);
    };

    // Each control has to exist before addOverride is called, since its pointer is passed by value
    // and goes straight into the grid.
    cboDruckverfahren = NewItemList(page, "cboDruckverfahren");
    addOverride(chkOverrideDruckverfahren, "chkOverrideDruckverfahren", cboDruckverfahren);
    cboEtikettenmaterial = NewItemList(page, "cboEtikettenmaterial");
    addOverride(chkOverrideEtikettenmaterial, "chkOverrideEtikettenmaterial", cboEtikettenmaterial);
    cboDruckmodus = NewItemList(page, "cboDruckmodus");
    addOverride(chkOverrideDruckmodus, "chkOverrideDruckmodus", cboDruckmodus);

    chkSchneidwerkPause = NewFormCheckBox(page, kForm, "chkSchneidwerkPause");
    grid->addWidget(chkSchneidwerkPause, row++, 1, 1, 2);
    edtAnzahl = new QSpinBox(page);
    edtAnzahl->setObjectName(QStringLiteral("edtAnzahl"));
    edtAnzahl->setRange(0, kMaxCutterCount);
    lblAnzahl = PlainFormLabel(page, kForm, "lblAnzahl");
    lblAnzahl->setBuddy(edtAnzahl);
    auto* count = new QHBoxLayout();
    count->addWidget(lblAnzahl);
    count->addWidget(edtAnzahl);
    count->addStretch(1);
    grid->addLayout(count, row++, 1, 1, 2);

    tbSchwaerzung = new QSlider(page);
    tbSchwaerzung->setObjectName(QStringLiteral("tbSchwaerzung"));
    SetupDarknessTrackBar(tbSchwaerzung);
    imgHell = CreateDarknessPicture(false, tbSchwaerzung, page);
    imgDunkel = CreateDarknessPicture(true, tbSchwaerzung, page);
    // addOverride takes a single widget, so the slider and its two pictures share a container.
    // Only the slider is disabled later, not this container.
    auto* darkness = new QWidget(page);
    auto* darknessRow = new QHBoxLayout(darkness);
    darknessRow->setContentsMargins(0, 0, 0, 0);
    darknessRow->addWidget(imgHell);
    darknessRow->addWidget(tbSchwaerzung, 1);
    darknessRow->addWidget(imgDunkel);
    addOverride(chkOverrideSchwaerzung, "chkOverrideSchwaerzung", darkness);
    // Must be read before the first tbSchwaerzungChange, which replaces the text. Each later
    // caption is built from this copy, so values do not pile up in it.
    m_sDesignedDarknessCaption = chkOverrideSchwaerzung->text();

    // One box governs three lists, so it gets a row of its own across all three columns instead of
    // going through addOverride.
    chkOverrideGeschwindigkeiten = NewFormCheckBox(page, kForm, "chkOverrideGeschwindigkeiten");
    connect(chkOverrideGeschwindigkeiten, &QCheckBox::toggled, this, &TfrmDruckerEigenschaften::chkOverrideClick);
    grid->addWidget(chkOverrideGeschwindigkeiten, row++, 0, 1, 3);
    cboDruckgeschwindigkeit = NewSpeedList(page, "cboDruckgeschwindigkeit", TSpeedList::Print);
    cboVorschubgeschwindigkeit = NewSpeedList(page, "cboVorschubgeschwindigkeit", TSpeedList::Slew);
    cboRueckzuggeschwindigkeit = NewSpeedList(page, "cboRueckzuggeschwindigkeit", TSpeedList::Backfeed);
    const std::pair<const char*, QComboBox*> speeds[] = {{"lblDruckgeschwindigkeit", cboDruckgeschwindigkeit},
                                                         {"lblVorschubgeschwindigkeit", cboVorschubgeschwindigkeit},
                                                         {"lblRueckzuggeschwindigkeit", cboRueckzuggeschwindigkeit}};
    for (const auto& [labelName, box] : speeds) {
        QLabel* label = PlainFormLabel(page, kForm, labelName);
        label->setBuddy(box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        auto* note = new QLabel(SpeedDefaultNote(), page);
        note->setObjectName(QString::fromLatin1(labelName) + QStringLiteral("Default"));
        grid->addWidget(note, row++, 2);
    }
    // After the loop, row is the first unused one. Giving it the stretch keeps the controls
    // together at the top when the dialog is taller.
    grid->setRowStretch(row, 1);

    // Connected last on purpose: adding the first entry to a combo box already changes its index,
    // and the slots use controls that did not exist yet while the lists were being filled.
    connect(cboDruckmodus, &QComboBox::currentIndexChanged, this, &TfrmDruckerEigenschaften::cboDruckmodusChange);
    connect(tbSchwaerzung, &QSlider::valueChanged, this, &TfrmDruckerEigenschaften::tbSchwaerzungChange);
    return page;
}

void TfrmDruckerEigenschaften::LoadControlPage()
{
    const TZwPrinter* printer = m_pPrinter;
    // Holds back the mode list's signals until this method returns, so cboDruckmodusChange does
    // not run halfway through loading, before pause and count are set.
    const QSignalBlocker blockMode(cboDruckmodus);
    chkOverrideDruckverfahren->setChecked(printer->GetOverridePrintType());
    chkOverrideEtikettenmaterial->setChecked(printer->GetOverrideLabelMaterial());
    chkOverrideDruckmodus->setChecked(printer->GetOverridePrintMode());
    chkOverrideSchwaerzung->setChecked(printer->GetOverrideDarkness());
    chkOverrideGeschwindigkeiten->setChecked(printer->GetOverrideSpeeds());
    SelectStoredItem(cboDruckverfahren, printer->GetPrintType());
    SelectStoredItem(cboEtikettenmaterial, printer->GetLabelMaterial());
    SelectStoredItem(cboDruckmodus, printer->GetPrintMode());
    chkSchneidwerkPause->setChecked(printer->GetCutterPause());
    edtAnzahl->setValue(printer->GetCutterCount());
    tbSchwaerzung->setValue(printer->GetDarkness());
    // The caption shows the position also when the stored darkness is the slider's
    // first value (no change signal then).
    tbSchwaerzungChange();
    SelectStoredItem(cboDruckgeschwindigkeit, printer->GetPrintSpeed());
    SelectStoredItem(cboVorschubgeschwindigkeit, printer->GetSlewSpeed());
    SelectStoredItem(cboRueckzuggeschwindigkeit, printer->GetBackfeedSpeed());
    // Both calls are needed. The mode list's signal was blocked, and setChecked emits nothing when
    // the state stays the same: for a printer with no overrides the five boxes stay unchecked, no
    // toggled arrives, and the lists would remain enabled.
    cboDruckmodusChange();
    chkOverrideClick();
}

// Copies the page into the printer object, including values whose override is off, so a choice is
// kept while its box is unchecked. Nothing is written to disk here.
void TfrmDruckerEigenschaften::StoreControlPage()
{
    TZwPrinter* printer = m_pPrinter;
    printer->SetOverridePrintType(chkOverrideDruckverfahren->isChecked());
    printer->SetOverrideLabelMaterial(chkOverrideEtikettenmaterial->isChecked());
    printer->SetOverridePrintMode(chkOverrideDruckmodus->isChecked());
    printer->SetOverrideDarkness(chkOverrideSchwaerzung->isChecked());
    printer->SetOverrideSpeeds(chkOverrideGeschwindigkeiten->isChecked());
    // The printer's present value is read and handed over with the list before the setter replaces
    // it.
    printer->SetPrintType(StoredItemValue(cboDruckverfahren, printer->GetPrintType()));
    printer->SetPrintMode(StoredItemValue(cboDruckmodus, printer->GetPrintMode()));
    printer->SetLabelMaterial(StoredItemValue(cboEtikettenmaterial, printer->GetLabelMaterial()));
    printer->SetDarkness(tbSchwaerzung->value());
    printer->SetCutterPause(chkSchneidwerkPause->isChecked());
    printer->SetCutterCount(edtAnzahl->value());
    printer->SetPrintSpeed(StoredItemValue(cboDruckgeschwindigkeit, printer->GetPrintSpeed()));
    printer->SetSlewSpeed(StoredItemValue(cboVorschubgeschwindigkeit, printer->GetSlewSpeed()));
    printer->SetBackfeedSpeed(StoredItemValue(cboRueckzuggeschwindigkeit, printer->GetBackfeedSpeed()));
}

// Works out the enabled state of the whole page from all five boxes, whichever one was toggled, so
// it can be called directly and repeatedly.
void TfrmDruckerEigenschaften::chkOverrideClick()
{
    cboDruckverfahren->setEnabled(chkOverrideDruckverfahren->isChecked());
    cboEtikettenmaterial->setEnabled(chkOverrideEtikettenmaterial->isChecked());
    const bool mode = chkOverrideDruckmodus->isChecked();
    cboDruckmodus->setEnabled(mode);
    lblAnzahl->setEnabled(mode);
    // Pause and count depend on the chosen mode as well as on the override box, so the shared rule
    // decides them instead of a plain setEnabled.
    ApplyPrintModeRule(cboDruckmodus->currentIndex(), edtAnzahl, chkSchneidwerkPause, mode);
    // The pictures step the track bar only while it is enabled.
    tbSchwaerzung->setEnabled(chkOverrideSchwaerzung->isChecked());
    const bool speeds = chkOverrideGeschwindigkeiten->isChecked();
    for (QComboBox* box : {cboDruckgeschwindigkeit, cboVorschubgeschwindigkeit, cboRueckzuggeschwindigkeit})
        box->setEnabled(speeds);
}

// Reapplies the same rule as chkOverrideClick when the mode changes. The count's label is left
// alone, as it follows the override box only.
void TfrmDruckerEigenschaften::cboDruckmodusChange()
{
    ApplyPrintModeRule(cboDruckmodus->currentIndex(), edtAnzahl, chkSchneidwerkPause,
                       chkOverrideDruckmodus->isChecked());
}

void TfrmDruckerEigenschaften::tbSchwaerzungChange()
{
    chkOverrideSchwaerzung->setText(DarknessCaption(m_sDesignedDarknessCaption, tbSchwaerzung->value()));
}
