// The label page dialog's pages "Drucksteuerung" (standard printer, print method,
// label material, print mode with the cutter fields, darkness, speeds) and
// "Druckausrichtung" (print direction with its picture, mirroring).

#include "gui/objects/SeiteneigenschaftenDialog.h"

#include "core/Services.h"
#include "core/TranslatedText.h"
#include "document/Etikette.h"
#include "gui/widgets/PrintControls.h"
#include "gui/widgets/SpinFields.h"
#include "gui/widgets/WidgetHelpers.h"
#include "platform/MessageBox.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cstdint>

namespace {

// Creates the controls of two dialog pages, loads them from the document in m_pEtikette and stores
// them back through its setters. The build methods set the control pointers that the other methods
// use without a null test, so they have to run first. List choices go in through SelectStoredItem
// and come out through StoredItemValue, which is also given the document's present value. In
// between, handlers keep dependent controls in step: the print mode acts on the cutter fields, the
// slider on its caption, and the direction buttons and mirror box on the picture. None of these
// handlers writes to the document.
constexpr int kMaxCutterCount = 99999999;

}  // namespace

// ---- Building ---------------------------------------------------------------------

QWidget* TfrmSeiteneigenschaften::BuildDrucksteuerungPage()
{
    QWidget* page = NewPage("tsDrucksteuerung");

    QGroupBox* method = NewGroup(page, "gbVerfahren");
    QGridLayout* grid = NewGroupGrid(method, true);
    cboDrucker = NewList(method, "cboDrucker");
    cboDruckverfahren = NewList(method, "cboDruckverfahren");
    // The same caption key that would title a control supplies the entries here, so the entries of
    // these three lists come from the translation. For the print mode their order matters, because
    // cboDruckmodusChange passes on the list index and not the text.
    FillComboBoxFromList(cboDruckverfahren, Caption("cboDruckverfahren"));
    cboEtikettenmaterial = NewList(method, "cboEtikettenmaterial");
    FillComboBoxFromList(cboEtikettenmaterial, Caption("cboEtikettenmaterial"));
    cboDruckmodus = NewList(method, "cboDruckmodus");
    FillComboBoxFromList(cboDruckmodus, Caption("cboDruckmodus"));
    chkPause = NewCheckBox(method, "chkPause");
    edtAnzahl = NewCountField(method, "edtAnzahl", 0, kMaxCutterCount);
    tbSchwaerzung = new QSlider(method);
    tbSchwaerzung->setObjectName(QStringLiteral("tbSchwaerzung"));
    SetupDarknessTrackBar(tbSchwaerzung);
    imgHell = CreateDarknessPicture(false, tbSchwaerzung, method);
    imgDunkel = CreateDarknessPicture(true, tbSchwaerzung, method);
    // A grid cell takes one widget, so the slider and its two pictures are wrapped in a helper
    // widget. Its zero margins keep the row in line with the fields above and below.
    auto* darkness = new QWidget(method);
    auto* darknessRow = new QHBoxLayout(darkness);
    darknessRow->setContentsMargins(0, 0, 0, 0);
    darknessRow->addWidget(imgHell);
    darknessRow->addWidget(tbSchwaerzung, 1);
    darknessRow->addWidget(imgDunkel);

    AddCaptionedRow(grid, "lblDrucker", cboDrucker);
    AddCaptionedRow(grid, "lblDruckverfahren", cboDruckverfahren);
    AddCaptionedRow(grid, "lblEtikettenmaterial", cboEtikettenmaterial);
    AddCaptionedRow(grid, "lblDruckmodus", cboDruckmodus);
    // rowCount() is the index just past the last row, so the box gets a new row. It spans both
    // columns because it carries its own text and needs no caption label.
    grid->addWidget(chkPause, grid->rowCount(), 0, 1, 2);
    AddCaptionedRow(grid, "lblAnzahl", edtAnzahl, Qt::AlignLeft);
    lblSchwaerzung = AddCaptionedRow(grid, "lblSchwaerzung", darkness);
    // AddCaptionedRow made the wrapper widget the buddy, and a plain QWidget takes no keyboard
    // focus. With the slider as buddy, a shortcut in the caption reaches the control that can be
    // moved.
    lblSchwaerzung->setBuddy(tbSchwaerzung);

    QGroupBox* speeds = NewGroup(page, "gbGeschwindigkeiten");
    QGridLayout* speedGrid = NewGroupGrid(speeds, false);
    // Each row holds the address of a member pointer, so the loop can store the list it creates in
    // the right member. The kind decides which speeds FillSpeedComboBox enters.
    const struct {
        QComboBox** list;
        const char* name;
        const char* label;
        TSpeedList kind;
    } speedLists[] = {
        {&cboDruckgeschwindigkeit, "cboDruckgeschwindigkeit", "lblDruckgeschwindigkeit", TSpeedList::Print},
        {&cboVorschubgeschwindigkeit, "cboVorschubgeschwindigkeit", "lblVorschubgeschwindigkeit", TSpeedList::Slew},
        {&cboRueckzuggeschwindigkeit, "cboRueckzuggeschwindigkeit", "lblRueckzuggeschwindigkeit",
         TSpeedList::Backfeed},
    };
    for (const auto& speed : speedLists) {
        QComboBox* list = NewList(speeds, speed.name);
        FillSpeedComboBox(list, speed.kind);
        *speed.list = list;
        AddCaptionedRow(speedGrid, speed.label, list);
        // AddCaptionedRow has just appended this list's row, so the last index is that row and the
        // note lands in column 2, beside its own list.
        const int row = speedGrid->rowCount() - 1;
        auto* note = new QLabel(SpeedDefaultNote(), speeds);
        note->setObjectName(QStringLiteral("lblStandard%1").arg(row + 1));
        speedGrid->addWidget(note, row, 2);
    }

    StackGroups(page, {method, speeds});
    return page;
}

QWidget* TfrmSeiteneigenschaften::BuildDruckausrichtungPage()
{
    QWidget* page = NewPage("tsDruckausrichtung");

    QGroupBox* direction = NewGroup(page, "gbDruckrichtung");
    // All four buttons get the group box as parent. Qt makes radio buttons of one parent
    // exclusive, so checking one clears the others without a button group.
    const auto newButton = [direction](const char* name) {
        auto* button = new QRadioButton(Caption(name), direction);
        button->setObjectName(QString::fromLatin1(name));
        return button;
    };
    rbFussVoraus = newButton("rbFussVoraus");
    rbRechtsVoraus = newButton("rbRechtsVoraus");
    rbKopfVoraus = newButton("rbKopfVoraus");
    rbLinksVoraus = newButton("rbLinksVoraus");
    // Selected in the form, so that it stays selected for a stored value outside 1..4.
    rbFussVoraus->setChecked(true);
    chkGespiegelt = NewCheckBox(direction, "chkGespiegelt");
    imgPreview = new QLabel(direction);
    imgPreview->setObjectName(QStringLiteral("imgPreview"));
    // The fixed size keeps the layout still when the picture changes.
    imgPreview->setFixedSize(kDirectionPictureSize, kDirectionPictureSize);
    imgPreview->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* buttons = new QVBoxLayout();
    for (QWidget* control : std::initializer_list<QWidget*>{rbFussVoraus, rbRechtsVoraus, rbKopfVoraus,
                                                            rbLinksVoraus, chkGespiegelt})
        buttons->addWidget(control);
    buttons->addStretch(1);
    auto* row = new QHBoxLayout(direction);
    row->addLayout(buttons, 1);
    row->addWidget(imgPreview, 0, Qt::AlignTop);

    StackGroups(page, {direction});
    return page;
}

void TfrmSeiteneigenschaften::ConnectPrintHandlers()
{
    // These signals also fire when code changes a control, but not when it sets the value already
    // held. FillPrintPages therefore calls the handlers it depends on itself.
    connect(cboDruckmodus, &QComboBox::currentIndexChanged, this, &TfrmSeiteneigenschaften::cboDruckmodusChange);
    connect(tbSchwaerzung, &QSlider::valueChanged, this, &TfrmSeiteneigenschaften::tbSchwaerzungChange);
    // Choosing another direction toggles two buttons, the one going off and the one going on, so
    // the preview runs twice. That does no harm, as it reads the state of all the buttons afresh
    // each time.
    connect(rbFussVoraus, &QRadioButton::toggled, this, &TfrmSeiteneigenschaften::rbFussVorausClick);
    connect(rbRechtsVoraus, &QRadioButton::toggled, this, &TfrmSeiteneigenschaften::rbRechtsVorausClick);
    connect(rbKopfVoraus, &QRadioButton::toggled, this, &TfrmSeiteneigenschaften::rbKopfVorausClick);
    connect(rbLinksVoraus, &QRadioButton::toggled, this, &TfrmSeiteneigenschaften::rbLinksVorausClick);
    connect(chkGespiegelt, &QCheckBox::toggled, this, &TfrmSeiteneigenschaften::chkGespiegeltClick);
}

// ---- Opening ----------------------------------------------------------------------

void TfrmSeiteneigenschaften::FillPrinterList()
{
    // Clearing first lets the list be filled again without doubling its entries.
    cboDrucker->clear();
    cboDrucker->addItem(GetTranslatedText("IDT_LOSTANDARDDRUCKER"));
    const TProgramServices* services = Services();
    // Without services or a printer list, only entry 0 remains and the dialog still works.
    if (const TZwPrinters* printers = services ? services->GetPrinters() : nullptr)
        for (int i = 0; i < printers->GetCount(); ++i)
            if (const TZwPrinter* printer = printers->GetPrinter(i))
                cboDrucker->addItem(printer->GetName());

    const QString name = m_pEtikette->GetStandardPrinterName();
    int selected = 0;
    // The search starts at 1 so that the translated text of entry 0 can't match a printer name. It
    // has no break: with the printers A, B, A at entries 1 to 3 and the stored name A, selected
    // ends as 3.
    for (int i = 1; i < cboDrucker->count(); ++i)
        if (cboDrucker->itemText(i) == name)
            selected = i;
    cboDrucker->setCurrentIndex(selected);
    // An empty name is the normal choice of the default printer and gives no warning. A name left
    // at entry 0 was not found; OK with that entry still chosen stores an empty name.
    if (!name.isEmpty() && selected == 0)
        ShowMessageBox(FormatTranslatedText(QStringLiteral("IDT_DRUCKEREXISTIERTNICHT"), {name}), windowTitle(),
                       TMsgIcon::Warning, mbOK);
}

void TfrmSeiteneigenschaften::FillPrintPages()
{
    TEtikette* doc = m_pEtikette;
    SelectStoredItem(cboDruckverfahren, doc->GetPrintType());
    SelectStoredItem(cboEtikettenmaterial, doc->GetLabelMaterial());
    SelectStoredItem(cboDruckmodus, doc->GetPrintMode());
    // The rule runs on the stored mode before the stored cutter values are shown, so
    // that they show as stored even where the rule disables them.
    cboDruckmodusChange();
    chkPause->setChecked(doc->GetCutterPause());
    edtAnzahl->setValue(doc->GetCutterCount());
    tbSchwaerzung->setValue(doc->GetDarkness());
    // Called directly because valueChanged stays silent when the stored darkness equals the value
    // the slider already has, and the caption would then lack its position.
    tbSchwaerzungChange();
    SelectStoredItem(cboDruckgeschwindigkeit, doc->GetPrintSpeed());
    SelectStoredItem(cboVorschubgeschwindigkeit, doc->GetSlewSpeed());
    SelectStoredItem(cboRueckzuggeschwindigkeit, doc->GetBackfeedSpeed());

    // The buttons stand in the order of the stored numbers 1 to 4, so a stored 3 means
    // rbKopfVoraus. SelectedOrientation passes the same order; change both together, or a
    // direction would be saved as another one.
    CheckDirection({rbFussVoraus, rbRechtsVoraus, rbKopfVoraus, rbLinksVoraus}, doc->GetOrientation());
    chkGespiegelt->setChecked(doc->GetHorizMirror());
}

// ---- Handlers ---------------------------------------------------------------------

void TfrmSeiteneigenschaften::cboDruckmodusChange()
{
    ApplyPrintModeRule(cboDruckmodus->currentIndex(), edtAnzahl, chkPause);
}

void TfrmSeiteneigenschaften::tbSchwaerzungChange()
{
    // The text is built each time from the caption as designed, not from the label's present text,
    // which already has an earlier position in it.
    lblSchwaerzung->setText(DarknessCaption(m_sSchwaerzungCaption, tbSchwaerzung->value()));
}

void TfrmSeiteneigenschaften::rbFussVorausClick() { UpdateDirectionPreview(); }
void TfrmSeiteneigenschaften::rbRechtsVorausClick() { UpdateDirectionPreview(); }
void TfrmSeiteneigenschaften::rbKopfVorausClick() { UpdateDirectionPreview(); }
void TfrmSeiteneigenschaften::rbLinksVorausClick() { UpdateDirectionPreview(); }
void TfrmSeiteneigenschaften::chkGespiegeltClick() { UpdateDirectionPreview(); }

int TfrmSeiteneigenschaften::SelectedOrientation() const
{
    return CheckedDirection({rbFussVoraus, rbRechtsVoraus, rbKopfVoraus, rbLinksVoraus});
}

void TfrmSeiteneigenschaften::UpdateDirectionPreview()
{
    // Only the controls are read, so the picture shows a choice before OK has stored it.
    ShowDirectionPreview(imgPreview, SelectedOrientation(), chkGespiegelt->isChecked());
}

// ---- OK ---------------------------------------------------------------------------

void TfrmSeiteneigenschaften::WritePrintControlValues()
{
    TEtikette* doc = m_pEtikette;
    // In print-module mode the method and the mode get the document's own values back, whatever
    // the lists show. The material and everything below it are not part of that lock and come from
    // the controls in both modes.
    doc->SetPrintType(m_bDruckModul ? doc->GetPrintType() : StoredItemValue(cboDruckverfahren, doc->GetPrintType()));
    doc->SetPrintMode(m_bDruckModul ? doc->GetPrintMode() : StoredItemValue(cboDruckmodus, doc->GetPrintMode()));
    doc->SetLabelMaterial(StoredItemValue(cboEtikettenmaterial, doc->GetLabelMaterial()));
    doc->SetDarkness(tbSchwaerzung->value());
    doc->SetCutterPause(chkPause->isChecked());
    doc->SetCutterCount(edtAnzahl->value());
    doc->SetPrintSpeed(StoredItemValue(cboDruckgeschwindigkeit, doc->GetPrintSpeed()));
    doc->SetSlewSpeed(StoredItemValue(cboVorschubgeschwindigkeit, doc->GetSlewSpeed()));
    doc->SetBackfeedSpeed(StoredItemValue(cboRueckzuggeschwindigkeit, doc->GetBackfeedSpeed()));
}

void TfrmSeiteneigenschaften::WriteDirectionValues()
{
    if (m_bDruckModul)
        return;  // locked: the stored direction and mirror stay as they are
    // SelectedOrientation gives 0 to 4, so the narrowing to eight bits loses nothing.
    m_pEtikette->SetOrientation(std::uint8_t(SelectedOrientation()));
    m_pEtikette->SetHorizMirror(chkGespiegelt->isChecked());
}

void TfrmSeiteneigenschaften::WriteStandardPrinter()
{
    // Entry 0 is the program's default printer: an empty name.
    const int index = cboDrucker->currentIndex();
    // The test also covers -1, a list without a selection. A printer is stored by name alone, so
    // of two entries with the same name the later one is selected when the dialog opens again.
    m_pEtikette->SetStandardPrinterName(index <= 0 ? QString() : cboDrucker->currentText());
}
