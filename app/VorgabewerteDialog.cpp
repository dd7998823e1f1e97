/*
 * Builds the two pages of the defaults dialog, fills their controls from the settings and writes
 * them back on OK. The constructor has to build both pages before FillFromSettings, which touches
 * controls on each of them. Until cmdOkClick runs, changes live only in the controls. Two slots
 * keep dependent controls in step: one rewrites the darkness label, the other applies the
 * print-mode rule to the cutter fields.
 */
#include "app/VorgabewerteDialog.h"

#include "app/FormBuilder.h"
#include "app/MainForm.h"
#include "core/Services.h"
#include "core/ZwEinstellungen.h"
#include "gui/widgets/DialogSupport.h"
#include "gui/widgets/PrintControls.h"
#include "gui/widgets/SpinFields.h"
#include "gui/widgets/WidgetHelpers.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdint>

namespace {

// Serves as the dialog's object name and as the form name in each caption lookup, so it has to
// match the form name in the texts.
constexpr const char* kForm = "frmVorgabewerte";
// Upper limit of both count fields, edtNutzen and edtAnzahl.
constexpr int kCountMaximum = 99999999;

QString Caption(const char* component) { return FormCaption(kForm, component); }

// A millimetre field of this dialog: 2 decimals, steps of 0.1.
TFloatSpinField* MillimetreField(const char* name, double minimum, QWidget* parent)
{
    return SizeField(name, minimum, 2, 0.1, parent);
}

}  // namespace

// The settings are held by reference and must outlive the dialog.
TfrmVorgabewerte::TfrmVorgabewerte(TZwEinstellungen& settings, QWidget* parent)
    : QDialog(parent), m_Settings(settings)
{
    setObjectName(QString::fromLatin1(kForm));
    setWindowTitle(Caption("Caption"));

    PageControl = NewPageControl(this, "PageControl");
    PageControl->addTab(BuildLabelPage(), Caption("tsEtikette"));
    PageControl->addTab(BuildPrinterControlPage(), Caption("tsDrucksteuerung"));

    AddPagesAndFormButtons(this);

    // Kept before the filling, because tbSchwaerzungChange overwrites the label. Taken afterwards,
    // the caption would already contain a number.
    m_SchwaerzungCaption = lblSchwaerzung->text();
    PageControl->setCurrentIndex(0);
    FillFromSettings();
    // Connected once filled: the opening applies the print-mode rule itself, in its place.
    connect(cboDruckmodus, &QComboBox::currentIndexChanged, this, &TfrmVorgabewerte::cboDruckmodusChange);
}

QWidget* TfrmVorgabewerte::BuildLabelPage()
{
    auto* size = Named(new QGroupBox(Caption("grpEtikettengroesse"), this), "grpEtikettengroesse");
    auto* sizeGrid = new QGridLayout(size);
    // Width and height start at 1 mm, whereas the margin, the gap and the column offset may be 0.
    edtWidth = MillimetreField("edtWidth", 1.0, size);
    edtHeight = MillimetreField("edtHeight", 1.0, size);
    edtLeft = MillimetreField("edtLeft", 0.0, size);
    edtSpace = MillimetreField("edtSpace", 0.0, size);
    AddCaptionRow(sizeGrid, 0, CaptionLabel(kForm, "lblWidth", size), edtWidth, "IDT_FRMVORGABEWERTE_LBLMM");
    AddCaptionRow(sizeGrid, 1, CaptionLabel(kForm, "lblHeight", size), edtHeight, "IDT_FRMVORGABEWERTE_LBLMM");
    AddCaptionRow(sizeGrid, 2, CaptionLabel(kForm, "lblLeft", size), edtLeft, "IDT_FRMVORGABEWERTE_LBLMM");
    AddCaptionRow(sizeGrid, 3, CaptionLabel(kForm, "lblSpace", size), edtSpace, "IDT_FRMVORGABEWERTE_LBLMM");

    auto* columns = Named(new QGroupBox(Caption("grpNutzen"), this), "grpNutzen");
    auto* columnGrid = new QGridLayout(columns);
    // At least one label across, unlike the cutter count edtAnzahl, which may be 0.
    edtNutzen = Named(new TIntSpinField(1, kCountMaximum, 1, columns), "edtNutzen");
    edtXVersatz = MillimetreField("edtXVersatz", 0.0, columns);
    AddCaptionRow(columnGrid, 0, CaptionLabel(kForm, "lblNutzen", columns), edtNutzen);
    AddCaptionRow(columnGrid, 1, CaptionLabel(kForm, "lblXVersatz", columns), edtXVersatz, "IDT_FRMVORGABEWERTE_LBLMM");

    return StackedPage(this, "tsEtikette", {size, columns});
}

// The controls made here are the members inherited from TPrintControlFields. No stored value is
// set yet; that is left to FillFromSettings.
QWidget* TfrmVorgabewerte::BuildPrinterControlPage()
{
    auto* procedure = Named(new QGroupBox(Caption("grpVerfahren"), this), "grpVerfahren");
    auto* grid = new QGridLayout(procedure);
    cboDruckverfahren = Named(new QComboBox(procedure), "cboDruckverfahren");
    cboEtikettenmaterial = Named(new QComboBox(procedure), "cboEtikettenmaterial");
    cboDruckmodus = Named(new QComboBox(procedure), "cboDruckmodus");
    FillComboBoxFromList(cboDruckverfahren, Caption("cboDruckverfahren_Items"));
    FillComboBoxFromList(cboEtikettenmaterial, Caption("cboEtikettenmaterial_Items"));
    // cboDruckmodusChange hands the box's index to the print-mode rule, so the entries of this
    // list must keep their order in every language.
    FillComboBoxFromList(cboDruckmodus, Caption("cboDruckmodus_Items"));
    chkPause = Named(new QCheckBox(Caption("chkPause"), procedure), "chkPause");
    chkPause->setLayoutDirection(Qt::RightToLeft);  // caption left of the box, as the other rows
    edtAnzahl = Named(new TIntSpinField(0, kCountMaximum, 1, procedure), "edtAnzahl");

    lblSchwaerzung = CaptionLabel(kForm, "lblSchwaerzung", procedure);
    tbSchwaerzung = Named(new QSlider(procedure), "tbSchwaerzung");
    SetupDarknessTrackBar(tbSchwaerzung);
    imgHell = CreateDarknessPicture(false, tbSchwaerzung, procedure);
    imgDunkel = CreateDarknessPicture(true, tbSchwaerzung, procedure);
    // Connected after the track bar's setup, since the slot builds the label from
    // m_SchwaerzungCaption, which is still empty while the pages are being built.
    connect(tbSchwaerzung, &QSlider::valueChanged, this, &TfrmVorgabewerte::tbSchwaerzungChange);

    // Four columns: the combo boxes span columns 1 to 3, which the darkness row divides among the
    // two pictures and the slider between them.
    grid->addWidget(CaptionLabel(kForm, "lblDruckverfahren", procedure), 0, 0);
    grid->addWidget(cboDruckverfahren, 0, 1, 1, 3);
    grid->addWidget(CaptionLabel(kForm, "lblEtikettenmaterial", procedure), 1, 0);
    grid->addWidget(cboEtikettenmaterial, 1, 1, 1, 3);
    grid->addWidget(CaptionLabel(kForm, "lblDruckmodus", procedure), 2, 0);
    grid->addWidget(cboDruckmodus, 2, 1, 1, 3);
    grid->addWidget(chkPause, 3, 0);
    grid->addWidget(CaptionLabel(kForm, "lblAnzahl", procedure), 3, 1);
    grid->addWidget(edtAnzahl, 3, 2, 1, 2);
    grid->addWidget(lblSchwaerzung, 4, 0);
    grid->addWidget(imgHell, 4, 1);
    grid->addWidget(tbSchwaerzung, 4, 2);
    grid->addWidget(imgDunkel, 4, 3);

    auto* speeds = Named(new QGroupBox(Caption("grpGeschwindigkeit"), this), "grpGeschwindigkeit");
    auto* speedGrid = new QGridLayout(speeds);
    cboDruckgeschwindigkeit = Named(new QComboBox(speeds), "cboDruckgeschwindigkeit");
    cboVorschubgeschwindigkeit = Named(new QComboBox(speeds), "cboVorschubgeschwindigkeit");
    cboRueckzuggeschwindigkeit = Named(new QComboBox(speeds), "cboRueckzuggeschwindigkeit");
    // Pairs each box with the list that fills it. The table copies the pointers, so it has to come
    // after the boxes are made.
    const struct {
        const char* label;
        QComboBox* box;
        TSpeedList list;
    } speedRows[] = {
        {"lblDruckgeschwindigkeit", cboDruckgeschwindigkeit, TSpeedList::Print},
        {"lblVorschubgeschwindigkeit", cboVorschubgeschwindigkeit, TSpeedList::Slew},
        {"lblRueckzuggeschwindigkeit", cboRueckzuggeschwindigkeit, TSpeedList::Backfeed},
    };
    int row = 0;
    for (const auto& speed : speedRows) {
        FillSpeedComboBox(speed.box, speed.list);
        AddCaptionRow(speedGrid, row, CaptionLabel(kForm, speed.label, speeds), speed.box);
        // The row number moves on only here, after the caption, the box and the note have all used
        // it.
        speedGrid->addWidget(new QLabel(SpeedDefaultNote(), speeds), row++, 2);
    }

    return StackedPage(this, "tsDrucksteuerung", {procedure, speeds});
}

// Runs once, from the constructor, before cboDruckmodus is connected. Selecting the stored mode
// therefore does not start the rule, and the explicit call does.
void TfrmVorgabewerte::FillFromSettings()
{
    SelectStoredItem(cboDruckverfahren, m_Settings.GetDruckverfahren());
    SelectStoredItem(cboEtikettenmaterial, m_Settings.GetEtikettenmaterial());
    // Has to come before the rule, which reads the index this sets.
    SelectStoredItem(cboDruckmodus, m_Settings.GetDruckmodus());
    // The rule first: fields it disables still show the stored values, which OK keeps.
    cboDruckmodusChange();
    chkPause->setChecked(m_Settings.GetSchneidwerkPause());
    edtAnzahl->setValue(m_Settings.GetSchneidwerkAnzahl());
    // A QSlider limits the value to its range, so a stored darkness outside it shows as the
    // nearest end, and OK then stores that end.
    tbSchwaerzung->setValue(m_Settings.GetSchwaerzung());
    tbSchwaerzungChange();  // also when the position did not move
    SelectStoredItem(cboDruckgeschwindigkeit, m_Settings.GetDruckgeschwindigkeit());
    SelectStoredItem(cboVorschubgeschwindigkeit, m_Settings.GetVorschubgeschwindigkeit());
    SelectStoredItem(cboRueckzuggeschwindigkeit, m_Settings.GetRueckzuggeschwindigkeit());
    edtWidth->setValue(m_Settings.GetEtikettenBreite());
    edtHeight->setValue(m_Settings.GetEtikettenHoehe());
    edtLeft->setValue(m_Settings.GetEtikettenRand());
    edtSpace->setValue(m_Settings.GetEtikettenAbstand());
    edtNutzen->setValue(m_Settings.GetNutzenAnzahl());
    edtXVersatz->setValue(m_Settings.GetNutzenVersatz());
}

// Starts from the kept caption each time, not from the label's present text, so a move from 25 to
// 26 replaces the number instead of adding a second one.
void TfrmVorgabewerte::tbSchwaerzungChange()
{
    lblSchwaerzung->setText(DarknessCaption(m_SchwaerzungCaption, tbSchwaerzung->value()));
}

// Passes the index, not the stored value of the mode; it is -1 when nothing is selected.
void TfrmVorgabewerte::cboDruckmodusChange() { ApplyPrintModeRule(cboDruckmodus->currentIndex(), edtAnzahl, chkPause); }

// StoredItemValue also gets the value held so far, so each getter has to be read before its own
// setter runs. The nested calls see to that.
void TfrmVorgabewerte::cmdOkClick()
{
    m_Settings.SetDruckverfahren(StoredItemValue(cboDruckverfahren, m_Settings.GetDruckverfahren()));
    m_Settings.SetEtikettenmaterial(StoredItemValue(cboEtikettenmaterial, m_Settings.GetEtikettenmaterial()));
    m_Settings.SetDruckmodus(StoredItemValue(cboDruckmodus, m_Settings.GetDruckmodus()));
    // Pause and count are stored even when the print-mode rule has disabled their fields, so the
    // values shown there survive an OK.
    m_Settings.SetSchneidwerkPause(chkPause->isChecked());
    m_Settings.SetSchneidwerkAnzahl(edtAnzahl->value());
    m_Settings.SetSchwaerzung(tbSchwaerzung->value());
    m_Settings.SetDruckgeschwindigkeit(StoredItemValue(cboDruckgeschwindigkeit, m_Settings.GetDruckgeschwindigkeit()));
    m_Settings.SetVorschubgeschwindigkeit(
        StoredItemValue(cboVorschubgeschwindigkeit, m_Settings.GetVorschubgeschwindigkeit()));
    m_Settings.SetRueckzuggeschwindigkeit(
        StoredItemValue(cboRueckzuggeschwindigkeit, m_Settings.GetRueckzuggeschwindigkeit()));
    m_Settings.SetEtikettenBreite(edtWidth->value());
    m_Settings.SetEtikettenHoehe(edtHeight->value());
    m_Settings.SetEtikettenRand(edtLeft->value());
    m_Settings.SetEtikettenAbstand(edtSpace->value());
    m_Settings.SetNutzenAnzahl(edtNutzen->value());
    m_Settings.SetNutzenVersatz(edtXVersatz->value());
    // One save after the last setter, so the registry gets the complete set. accept() comes after
    // it, and a caller that sees mrOk finds the new defaults already stored.
    m_Settings.SaveToRegistry();
    accept();
}

void TfrmVorgabewerte::cmdAbbrechenClick() { reject(); }

void TfrmVorgabewerte::cmdHelpClick()
{
    // Index 0 is the label page because the constructor adds it first. Any other page gets the
    // printer control topic, so a new or moved tab needs a change here.
    ShowDialogHelp(PageControl->currentIndex() == 0 ? kHelpContextLabel : kHelpContextPrinterControl);
}

// Both refusals come before the form is made, and the caller cannot tell them from a Cancel.
int ShowVorgabewerteDialog()
{
    if (RefuseDialogWhileQuiet(QStringLiteral("TfrmVorgabewerte")))
        return mrCancel;
    TZwEinstellungen* settings = ProgramSettings();
    if (!settings)
        return mrCancel;
    // The form lives on the stack and is gone at the return, before its parent MainForm could
    // delete it as a child.
    TfrmVorgabewerte form(*settings, MainForm);
    return RunModalDialog(form);
}
