/*
 * Shows the program's settings on five tab pages and writes them back when OK is clicked. The
 * constructor builds the pages, fills them from the settings object and only then connects the
 * size and font changes. Until OK, edits live in the controls and in a few members (the grid
 * colour, the print-module verifier), so Cancel has nothing to undo. The millimetre and point
 * fields show one font height; UpdateFontSize() keeps them in step, steered by the click flags
 * m_bUp and m_bDown and by m_bGuard, which stops the fields from driving each other. Changes of
 * the print-module box pass through the password dialog first.
 */
#include "app/EinstellungenDialog.h"

#include "app/DruckmodulPasswortDialog.h"
#include "app/FormBuilder.h"
#include "app/MainForm.h"
#include "core/Services.h"
#include "core/TranslatedText.h"
#include "core/ZwEinstellungen.h"
#include "gui/document/MDIChild.h"
#include "gui/objects/TextFontSizes.h"
#include "gui/widgets/ColorButton.h"
#include "gui/widgets/DialogSupport.h"
#include "gui/widgets/FontComboBox.h"
#include "gui/widgets/SpinFields.h"
#include "gui/widgets/WidgetHelpers.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr const char* kForm = "frmEinstellungen";
// Rows of the font list: high enough for the printer fonts' pictures.
constexpr int kFontItemHeight = 18;

QString Caption(const char* component) { return FormCaption(kForm, component); }

QLabel* CaptionLabel(const char* name, QWidget* parent) { return CaptionLabel(kForm, name, parent); }

// One name serves both as the key of the caption and as the object name, so renaming a control
// also changes which text it looks up.
QCheckBox* CheckBox(const char* name, QWidget* parent) { return Named(new QCheckBox(Caption(name), parent), name); }

QRadioButton* RadioButton(const char* name, QWidget* parent)
{
    return Named(new QRadioButton(Caption(name), parent), name);
}

// The translated default caption of information field n (1..5).
QString DefaultInfoCaption(int n) { return GetTranslatedText(QStringLiteral("IDT_ETIINFO%1STD").arg(n)); }

}  // namespace

// Keeps a reference to the settings, not a copy: the object must outlive the form, and nothing is
// written to it before cmdOkClick().
TfrmEinstellungen::TfrmEinstellungen(TZwEinstellungen& settings, QWidget* parent)
    : QDialog(parent), m_Settings(settings)
{
    setObjectName(QString::fromLatin1(kForm));
    setWindowTitle(Caption("Caption"));

    PageControl = NewPageControl(this, "PageControl");
    // The order of the tabs is also the order of kHelpContexts: cmdHelpClick() uses the page
    // number as index, so a page moved or inserted here needs the same change there.
    PageControl->addTab(BuildEditorPage(), Caption("tsEditor"));
    PageControl->addTab(BuildFilePage(), Caption("tsDateiablage"));
    PageControl->addTab(BuildFontPage(), Caption("tsSchrift"));
    PageControl->addTab(BuildLabelPage(), Caption("tsEtikette"));
    PageControl->addTab(BuildGeneralPage(), Caption("tsAllgemein"));

    AddPagesAndFormButtons(this);

    // Needs every page built, since it writes straight into the controls the Build methods create.
    FillFromSettings();

    // Connected once filled, so that the opening converts only as it says itself.
    connect(edtSchriftgroesse, &TFloatSpinField::valueChanged, this, &TfrmEinstellungen::edtSchriftgroesseChange);
    connect(edtPoints, &TFloatSpinField::valueChanged, this, &TfrmEinstellungen::edtPointsChange);
    connect(cboSchriftart, &QComboBox::currentIndexChanged, this, &TfrmEinstellungen::cboSchriftartChange);
}

QWidget* TfrmEinstellungen::BuildEditorPage()
{
    auto* grid = Named(new QGroupBox(Caption("grpRaster"), this), "grpRaster");
    auto* gridLayout = new QGridLayout(grid);
    chkRasterEin = CheckBox("chkRasterEin", grid);
    chkRasterSichtbar = CheckBox("chkRasterSichtbar", grid);
    edtRasterX = SizeField("edtRasterX", 0.1, 2, 0.1, grid);
    edtRasterY = SizeField("edtRasterY", 0.1, 2, 0.1, grid);
    rbPunkt = RadioButton("rbPunkt", grid);
    rbKreuz = RadioButton("rbKreuz", grid);
    rbGitter = RadioButton("rbGitter", grid);
    // The three buttons exclude each other because they share one parent. cmdOkClick() counts on
    // that: it tests the first two and takes the third for granted.
    QHBoxLayout* styleRow = RadioButtonRow(grid, {rbPunkt, rbKreuz, rbGitter});
    bnColor = Named(new TColorButton(grid), "bnColor");
    bnColor->setFixedSize(48, 24);
    connect(bnColor, &TColorButton::colorChanged, this, &TfrmEinstellungen::bnColorClick);

    gridLayout->addWidget(chkRasterEin, 0, 0, 1, 2);
    gridLayout->addWidget(chkRasterSichtbar, 1, 0, 1, 2);
    AddCaptionRow(gridLayout, 2, CaptionLabel("lblRasterX", grid), edtRasterX, "IDT_FRMEINSTELLUNGEN_LBLMM");
    AddCaptionRow(gridLayout, 3, CaptionLabel("lblRasterY", grid), edtRasterY, "IDT_FRMEINSTELLUNGEN_LBLMM");
    gridLayout->addWidget(CaptionLabel("lblDarstellung", grid), 4, 0);
    gridLayout->addLayout(styleRow, 4, 1, 1, 2);
    gridLayout->addWidget(CaptionLabel("lblFarbe", grid), 5, 0);
    gridLayout->addWidget(bnColor, 5, 1, Qt::AlignLeft);

    auto* duplicates = Named(new QGroupBox(Caption("grpDuplikat"), this), "grpDuplikat");
    auto* duplicateLayout = new QGridLayout(duplicates);
    edtDuplikatX = SizeField("edtDuplikatX", -100.0, 2, 0.1, duplicates);
    edtDuplikatY = SizeField("edtDuplikatY", -100.0, 2, 0.1, duplicates);
    AddCaptionRow(duplicateLayout, 0, CaptionLabel("lblDuplikatX", duplicates), edtDuplikatX, "IDT_FRMEINSTELLUNGEN_LBLMM");
    AddCaptionRow(duplicateLayout, 1, CaptionLabel("lblDuplikatY", duplicates), edtDuplikatY, "IDT_FRMEINSTELLUNGEN_LBLMM");

    return StackedPage(this, "tsEditor", {grid, duplicates});
}

QWidget* TfrmEinstellungen::BuildFilePage()
{
    auto* paths = Named(new QGroupBox(Caption("grpDatenpfad"), this), "grpDatenpfad");
    auto* pathLayout = new QGridLayout(paths);
    edtPfadEtiketten = Named(new QLineEdit(paths), "edtPfadEtiketten");
    edtPfadGrafiken = Named(new QLineEdit(paths), "edtPfadGrafiken");
    edtPfadEtiketten->setMinimumWidth(320);
    cmdSelectPfadEtiketten = Named(new QPushButton(QStringLiteral("..."), paths), "cmdSelectPfadEtiketten");
    cmdSelectPfadGrafiken = Named(new QPushButton(QStringLiteral("..."), paths), "cmdSelectPfadGrafiken");
    connect(cmdSelectPfadEtiketten, &QPushButton::clicked, this, &TfrmEinstellungen::cmdSelectPfadEtikettenClick);
    connect(cmdSelectPfadGrafiken, &QPushButton::clicked, this, &TfrmEinstellungen::cmdSelectPfadGrafikenClick);
    AddCaptionRow(pathLayout, 0, CaptionLabel("lblPfadEtiketten", paths), edtPfadEtiketten);
    pathLayout->addWidget(cmdSelectPfadEtiketten, 0, 2);
    AddCaptionRow(pathLayout, 1, CaptionLabel("lblPfadGrafiken", paths), edtPfadGrafiken);
    pathLayout->addWidget(cmdSelectPfadGrafiken, 1, 2);

    // This group has no translations: its German text shows in every language.
    auto* preview = Named(new QGroupBox(Caption("grpVorschau"), this), "grpVorschau");
    auto* previewLayout = new QVBoxLayout(preview);
    chkGraphAnsicht = CheckBox("chkGraphAnsicht", preview);
    previewLayout->addWidget(chkGraphAnsicht);

    return StackedPage(this, "tsDateiablage", {paths, preview});
}

QWidget* TfrmEinstellungen::BuildFontPage()
{
    auto* standard = Named(new QGroupBox(Caption("grpStandardschrift"), this), "grpStandardschrift");
    auto* standardLayout = new QGridLayout(standard);
    cboSchriftart = Named(new TFontComboBox(kFontItemHeight, standard), "cboSchriftart");
    cboSchriftart->setMinimumWidth(260);
    edtSchriftgroesse = SizeField("edtSchriftgroesse", 0.5, 2, 0.1, standard);
    edtPoints = SizeField("edtPoints", 1.0, 1, 1.0, standard);
    lblPoints = CaptionLabel("lblPoints", standard);
    // A spin click converts only if upClicked or downClicked arrives before valueChanged, because
    // the change handler looks at the flag that the click handler sets.
    connect(edtSchriftgroesse, &TFloatSpinField::upClicked, this, &TfrmEinstellungen::edtSchriftgroesseUpClick);
    connect(edtSchriftgroesse, &TFloatSpinField::downClicked, this, &TfrmEinstellungen::edtSchriftgroesseDownClick);
    connect(edtSchriftgroesse, &TFloatSpinField::entered, this, &TfrmEinstellungen::edtSchriftgroesseEnter);
    connect(edtSchriftgroesse, &TFloatSpinField::left, this, &TfrmEinstellungen::edtSchriftgroesseExit);
    connect(edtPoints, &TFloatSpinField::upClicked, this, &TfrmEinstellungen::edtPointsUpClick);
    connect(edtPoints, &TFloatSpinField::downClicked, this, &TfrmEinstellungen::edtPointsDownClick);
    connect(edtPoints, &TFloatSpinField::entered, this, &TfrmEinstellungen::edtPointsEnter);
    connect(edtPoints, &TFloatSpinField::left, this, &TfrmEinstellungen::edtPointsExit);
    standardLayout->addWidget(CaptionLabel("lblSchriftart", standard), 0, 0);
    standardLayout->addWidget(cboSchriftart, 0, 1, 1, 3);
    AddCaptionRow(standardLayout, 1, CaptionLabel("lblSchriftgroesse", standard), edtSchriftgroesse, "IDT_FRMEINSTELLUNGEN_LBLMM");
    standardLayout->addWidget(edtPoints, 2, 1);
    standardLayout->addWidget(lblPoints, 2, 2);

    auto* printerFonts = Named(new QGroupBox(Caption("grpDruckerschriften"), this), "grpDruckerschriften");
    auto* printerLayout = new QVBoxLayout(printerFonts);
    chkTriumvirate = CheckBox("chkTriumvirate", printerFonts);
    chkUnivers = CheckBox("chkUnivers", printerFonts);
    chkCyrillic = CheckBox("chkCyrillic", printerFonts);
    for (QCheckBox* box : {chkTriumvirate, chkUnivers, chkCyrillic})
        printerLayout->addWidget(box);

    return StackedPage(this, "tsSchrift", {standard, printerFonts});
}

QWidget* TfrmEinstellungen::BuildLabelPage()
{
    auto* captions = Named(new QGroupBox(Caption("grpInfoFelder"), this), "grpInfoFelder");
    auto* grid = new QGridLayout(captions);
    grid->addWidget(CaptionLabel("lblStandardwert", captions), 0, 2);
    // Control names and grid rows count from 1, the arrays from 0: i = 0 is edtInfoFeld1 in grid
    // row 1. Row 0 holds the heading of the default column.
    for (int i = 0; i < 5; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        grid->addWidget(CaptionLabel(QByteArray("lblInfoFeld" + n).constData(), captions), i + 1, 0);
        edtInfoFeld[i] = Named(new QLineEdit(captions), QByteArray("edtInfoFeld" + n).constData());
        lblInfoFeldStandard[i] = Named(new QLabel(captions), QByteArray("lblInfoFeldStandard" + n).constData());
        // Plain text, so that a caption holding something like <b> appears as written; by default
        // a label would guess and might show it as rich text.
        lblInfoFeldStandard[i]->setTextFormat(Qt::PlainText);
        cmdStandard[i] =
            Named(new QPushButton(Caption("cmdStandard"), captions), QByteArray("cmdStandard" + n).constData());
        grid->addWidget(edtInfoFeld[i], i + 1, 1);
        grid->addWidget(lblInfoFeldStandard[i], i + 1, 2);
        grid->addWidget(cmdStandard[i], i + 1, 3);
    }
    // clicked says nothing about which row it came from, so each button has a slot of its own that
    // passes its fixed index to StandardClick().
    connect(cmdStandard[0], &QPushButton::clicked, this, &TfrmEinstellungen::cmdStandard1Click);
    connect(cmdStandard[1], &QPushButton::clicked, this, &TfrmEinstellungen::cmdStandard2Click);
    connect(cmdStandard[2], &QPushButton::clicked, this, &TfrmEinstellungen::cmdStandard3Click);
    connect(cmdStandard[3], &QPushButton::clicked, this, &TfrmEinstellungen::cmdStandard4Click);
    connect(cmdStandard[4], &QPushButton::clicked, this, &TfrmEinstellungen::cmdStandard5Click);

    return StackedPage(this, "tsEtikette", {captions});
}

QWidget* TfrmEinstellungen::BuildGeneralPage()
{
    auto* messages = Named(new QGroupBox(Caption("grpMeldungen"), this), "grpMeldungen");
    auto* messageLayout = new QVBoxLayout(messages);
    chkAbfragedialog = CheckBox("chkAbfragedialog", messages);
    rbMdgInfo = RadioButton("rbMdgInfo", messages);
    rbMdgWarnung = RadioButton("rbMdgWarnung", messages);
    rbMdgFehler = RadioButton("rbMdgFehler", messages);
    QHBoxLayout* levelRow = RadioButtonRow(messages, {rbMdgInfo, rbMdgWarnung, rbMdgFehler});
    messageLayout->addWidget(chkAbfragedialog);
    messageLayout->addWidget(CaptionLabel("lblMdgStufe", messages));
    messageLayout->addLayout(levelRow);

    auto* printModule = Named(new QGroupBox(Caption("grpDruckmodul"), this), "grpDruckmodul");
    auto* printModuleLayout = new QVBoxLayout(printModule);
    chkDruckmodul = CheckBox("chkDruckmodul", printModule);
    // toggled also comes when the program sets the box, both while filling and when a refused
    // change is put back; m_bLoading keeps chkDruckmodulClick() out of those cases.
    connect(chkDruckmodul, &QCheckBox::toggled, this, &TfrmEinstellungen::chkDruckmodulClick);
    printModuleLayout->addWidget(chkDruckmodul);

    return StackedPage(this, "tsAllgemein", {messages, printModule});
}

// Copies the settings into the controls. The font must be chosen before the size is worked out,
// because the height may be pulled to that font's cells.
void TfrmEinstellungen::FillFromSettings()
{
    PageControl->setCurrentIndex(0);
    // Without this, opening the dialog with print-module mode on would check the box below and at
    // once ask for a new password.
    m_bLoading = true;
    // Stays at the stored size as long as the dialog is open; cboSchriftartChange() goes back to
    // it for each bitmap font chosen.
    m_dStdFontSize = m_Settings.GetStandardFontSize();

    edtPfadEtiketten->setText(m_Settings.GetEtikettenpfad());
    edtPfadGrafiken->setText(m_Settings.GetGrafikpfad());
    chkGraphAnsicht->setChecked(m_Settings.GetGraphVoransicht());
    edtRasterX->setValue(m_Settings.GetRasterX());
    edtRasterY->setValue(m_Settings.GetRasterY());
    chkRasterEin->setChecked(m_Settings.GetRasterEin());
    chkRasterSichtbar->setChecked(m_Settings.GetRasterSichtbar());
    switch (m_Settings.GetRasterDarstellung()) {
    case 0: rbPunkt->setChecked(true); break;
    case 1: rbKreuz->setChecked(true); break;
    case 2: rbGitter->setChecked(true); break;
    default: break;  // none checked; OK then stores 2
    }
    m_Color = m_Settings.GetRasterFarbe();
    PaintColorButton();
    edtDuplikatX->setValue(m_Settings.GetDuplikatX());
    edtDuplikatY->setValue(m_Settings.GetDuplikatY());

    FillFontComboBox(cboSchriftart, nullptr);
    // Exact text, as the settings hold it; a font the list lacks stays as an extra entry.
    cboSchriftart->setCurrentIndex(FindOrAddFontEntry(cboSchriftart, m_Settings.GetStandardFontName()));
    edtSchriftgroesse->setValue(m_Settings.GetStandardFontSize());
    ShowPointsField(SelectedFontKind() != int(TFontKind::BitmapPrinterFont));
    // Starts from the millimetres, as the points have no value of their own yet. With a bitmap
    // printer font the stored height moves to the nearest cell, so OK may store another height
    // than the one read, even if nobody touched the field.
    UpdateFontSize(true, false, false);

    chkTriumvirate->setChecked(m_Settings.GetSchriftTriumvirateInstalliert());
    chkUnivers->setChecked(m_Settings.GetSchriftUniversInstalliert());
    chkCyrillic->setChecked(m_Settings.GetSchriftCyrillicInstalliert());
    // A level other than 2 or 3 shows as information, and OK stores it as 1: a stored 0 comes back
    // as 1.
    switch (m_Settings.GetDruckInfoLevel()) {
    case 2: rbMdgWarnung->setChecked(true); break;
    case 3: rbMdgFehler->setChecked(true); break;
    default: rbMdgInfo->setChecked(true); break;
    }
    chkAbfragedialog->setChecked(m_Settings.GetDialogVorDruck());
    chkDruckmodul->setChecked(m_Settings.GetDruckModul());
    // The form works on its own copy, which the password dialog changes by reference; the settings
    // get it only on OK.
    m_Password = m_Settings.GetDruckModulUnlockPwd();
    m_bLoading = false;

    const QString captions[5] = {m_Settings.GetEtiInfo1Beschreib(), m_Settings.GetEtiInfo2Beschreib(),
                                 m_Settings.GetEtiInfo3Beschreib(), m_Settings.GetEtiInfo4Beschreib(),
                                 m_Settings.GetEtiInfo5Beschreib()};
    for (int i = 0; i < 5; ++i) {
        edtInfoFeld[i]->setText(captions[i]);
        lblInfoFeldStandard[i]->setText(DefaultInfoCaption(i + 1));
    }
}

// ---------------------------------------------------------------------------------
// Grid colour and folders

void TfrmEinstellungen::PaintColorButton() { bnColor->SetColor(m_Color); }

// m_Color is what OK stores; the button only displays it, so both have to change together.
void TfrmEinstellungen::bnColorClick(TColor color)
{
    m_Color = color;
    PaintColorButton();
}

// Lets the user choose a folder, starting from the one in the field. The result goes only into the
// field and counts as a setting once OK is clicked; a cancelled or empty choice leaves the field
// as it was.
void TfrmEinstellungen::SelectFolder(QLineEdit* field, const char* titleKey)
{
    QFileDialog dialog(this, GetTranslatedText(titleKey), field->text());
    dialog.setObjectName(QStringLiteral("FolderDialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (RunModalDialog(dialog) != mrOk)
        return;
    const QStringList chosen = dialog.selectedFiles();
    if (!chosen.isEmpty() && !chosen.first().isEmpty())
        field->setText(chosen.first());
}

void TfrmEinstellungen::cmdSelectPfadEtikettenClick() { SelectFolder(edtPfadEtiketten, "IDT_ETIKETTENPFADWAEHLEN"); }

void TfrmEinstellungen::cmdSelectPfadGrafikenClick() { SelectFolder(edtPfadGrafiken, "IDT_GRAFIKPFADWAEHLEN"); }

// ---------------------------------------------------------------------------------
// Standard font and its size

namespace {

// The resolution code the font sizes are figured for (the active label's, else the
// default printer's, else 300 dpi).
int FontDpiCode() { return Services() ? Services()->GetDpiCode(false) : 2; }

}  // namespace

// The kind depends on the resolution as well as on the name, so it is looked up afresh at each
// call. No selected row counts as a screen font, which keeps the points field visible.
int TfrmEinstellungen::SelectedFontKind() const
{
    if (cboSchriftart->currentIndex() < 0)
        return int(TFontKind::ScreenFont);
    return int(GetFontKind(cboSchriftart->currentText(), FontDpiCode()));
}

// Brings both size fields to one height. If the font has fixed cells, the millimetre field alone
// decides, whichever field the caller names, and both fields get the height of the cell found.
// Otherwise the named field is the source and the other one is converted from it. useSpin lets the
// last click choose the direction of rounding.
void TfrmEinstellungen::UpdateFontSize(bool fromMm, bool fromPoints, bool useSpin)
{
    // Nearest suits typed sizes but would block the spin buttons: if a font had cells of 2 mm and
    // 3 mm, a click from 2.0 to 2.1 would fall back to 2.0 each time. Rounding up after an up
    // click lets it reach 3.
    TSizeRounding rounding = TSizeRounding::Nearest;
    if (useSpin && m_bUp)
        rounding = TSizeRounding::Up;
    else if (useSpin && m_bDown)
        rounding = TSizeRounding::Down;
    const QString font = cboSchriftart->currentIndex() >= 0 ? cboSchriftart->currentText() : QString();
    double height = 0.0, width = 0.0;
    // The click flags may still be set here, so a change reported by the setValue() calls below
    // would start a second conversion from inside this one. The change handlers return while the
    // guard is on.
    m_bGuard = true;
    if (BitmapFontCellForHeight(font, FontDpiCode(), edtSchriftgroesse->value(), rounding, height, width)) {
        edtSchriftgroesse->setValue(height);
        edtPoints->setValue(PointsFromMm(height));
    } else if (fromMm) {
        edtPoints->setValue(PointsFromMm(edtSchriftgroesse->value()));
    } else if (fromPoints) {
        edtSchriftgroesse->setValue(MmFromPoints(edtPoints->value()));
    }
    m_bGuard = false;
    // The click is used up. A flag left standing would make the next typed character convert as if
    // a spin button had been clicked.
    m_bUp = false;
    m_bDown = false;
}

void TfrmEinstellungen::ShowPointsField(bool visible)
{
    edtPoints->setVisible(visible);
    lblPoints->setVisible(visible);
}

// Notes only the direction; the conversion follows in the change handler, once the field has its
// new value. Both flags are written, so an earlier click the other way cannot linger.
void TfrmEinstellungen::SpinClick(bool up)
{
    m_bUp = up;
    m_bDown = !up;
}

void TfrmEinstellungen::edtSchriftgroesseUpClick() { SpinClick(true); }

void TfrmEinstellungen::edtSchriftgroesseDownClick() { SpinClick(false); }

void TfrmEinstellungen::edtPointsUpClick() { SpinClick(true); }

void TfrmEinstellungen::edtPointsDownClick() { SpinClick(false); }

// Converts at once for spin clicks only. Typed text waits until the field is left: on the way to
// 12.5 the field may pass through 1 and 12, and a bitmap font would pull each of these to a cell
// under the user's hands.
void TfrmEinstellungen::edtSchriftgroesseChange()
{
    if (!m_bGuard && (m_bUp || m_bDown))
        UpdateFontSize(true, false, true);
}

// The same rule for the points, with the points as the source.
void TfrmEinstellungen::edtPointsChange()
{
    if (!m_bGuard && (m_bUp || m_bDown))
        UpdateFontSize(false, true, true);
}

// Remembers the value so that SizeFieldExit() can tell an edit from a mere visit. One member
// serves both size fields, since only one of them has the focus at a time.
void TfrmEinstellungen::edtSchriftgroesseEnter() { m_dEnterValue = edtSchriftgroesse->value(); }

void TfrmEinstellungen::edtPointsEnter() { m_dEnterValue = edtPoints->value(); }

// Converts when the field was really changed. Without the comparison, tabbing through both fields
// would convert back and forth, and rounding could shift a height nobody edited. The tolerance
// absorbs floating-point noise: 3.50 left as 3.50 does nothing, 3.51 differs by 0.01 and converts.
// After a spin click the value differs as well, so leaving converts once more, then to the nearest
// size.
void TfrmEinstellungen::SizeFieldExit(TFloatSpinField* field, bool fromMm)
{
    if (std::fabs(field->value() - m_dEnterValue) > 0.001)
        UpdateFontSize(fromMm, !fromMm, false);
}

void TfrmEinstellungen::edtSchriftgroesseExit() { SizeFieldExit(edtSchriftgroesse, true); }

void TfrmEinstellungen::edtPointsExit() { SizeFieldExit(edtPoints, false); }

// Fits the size fields to the new font. Only a bitmap printer font resets the height and hides the
// points; the other kinds carry on with the height shown, even one that a bitmap font chosen
// before had moved to a cell.
void TfrmEinstellungen::cboSchriftartChange()
{
    if (cboSchriftart->currentIndex() < 0)
        return;
    switch (TFontKind(SelectedFontKind())) {
    case TFontKind::BitmapPrinterFont:
        // The magnification nearest to the size the dialog opened with, not the one shown.
        m_bGuard = true;
        edtSchriftgroesse->setValue(m_dStdFontSize);
        m_bGuard = false;
        UpdateFontSize(true, false, false);
        ShowPointsField(false);
        break;
    case TFontKind::ScalablePrinterFont:
        ShowPointsField(true);
        // The millimetres are the source, so the height stays and the points follow.
        UpdateFontSize(true, false, true);
        break;
    // Nothing to convert: UpdateFontSize() also writes the points while they are hidden, so they
    // fit the height when they appear again.
    case TFontKind::ScreenFont: ShowPointsField(true); break;
    }
}

// ---------------------------------------------------------------------------------
// Print-module mode

void TfrmEinstellungen::chkDruckmodulClick()
{
    // Filling the dialog checks the box too, and that must not ask for a password.
    if (m_bLoading)
        return;
    m_bLoading = true;  // its own changes of the box come back here
    if (chkDruckmodul->isChecked()) {
        // The password dialog writes m_Password only on OK, so after a cancel the old verifier is
        // still there and only the check mark has to be taken back. A dialog refused in quiet mode
        // counts as a cancel.
        if (ShowDruckmodulPasswortDialog(TUnlockPwdMode::Define, m_Password) != mrOk)
            chkDruckmodul->setChecked(false);
    } else if (!m_Password.isEmpty()) {
        // Reached only with a verifier to check against; if it is empty, the mode goes off without
        // a question. Anything but mrOk puts the check mark back.
        if (ShowDruckmodulPasswortDialog(TUnlockPwdMode::Ask, m_Password) != mrOk)
            chkDruckmodul->setChecked(true);
    }
    m_bLoading = false;
}

// ---------------------------------------------------------------------------------
// Information-field captions

void TfrmEinstellungen::StandardClick(int field) { edtInfoFeld[field]->setText(lblInfoFeldStandard[field]->text()); }

void TfrmEinstellungen::cmdStandard1Click() { StandardClick(0); }

void TfrmEinstellungen::cmdStandard2Click() { StandardClick(1); }

void TfrmEinstellungen::cmdStandard3Click() { StandardClick(2); }

void TfrmEinstellungen::cmdStandard4Click() { StandardClick(3); }

void TfrmEinstellungen::cmdStandard5Click() { StandardClick(4); }

// ---------------------------------------------------------------------------------
// Buttons

void TfrmEinstellungen::cmdOkClick()
{
    // m_Settings is the program's own settings object, so each value below holds for the running
    // program as soon as it is set, even before it is saved.
    m_Settings.SetEtikettenpfad(edtPfadEtiketten->text());
    m_Settings.SetGrafikpfad(edtPfadGrafiken->text());
    m_Settings.SetGraphVoransicht(chkGraphAnsicht->isChecked());
    m_Settings.SetRasterX(edtRasterX->value());
    m_Settings.SetRasterY(edtRasterY->value());
    m_Settings.SetRasterEin(chkRasterEin->isChecked());
    m_Settings.SetRasterSichtbar(chkRasterSichtbar->isChecked());
    m_Settings.SetRasterDarstellung(rbPunkt->isChecked() ? 0 : rbKreuz->isChecked() ? 1 : 2);
    m_Settings.SetRasterFarbe(m_Color);
    m_Settings.SetDuplikatX(edtDuplikatX->value());
    m_Settings.SetDuplikatY(edtDuplikatY->value());
    // With no row selected there is no name to store, so a fixed font name takes its place.
    m_Settings.SetStandardFontName(cboSchriftart->currentIndex() >= 0 ? cboSchriftart->currentText()
                                                                       : QStringLiteral("Arial"));
    // Only the millimetres are stored; the points are worked out again when the dialog next opens.
    m_Settings.SetStandardFontSize(edtSchriftgroesse->value());
    m_Settings.SetSchriftTriumvirateInstalliert(chkTriumvirate->isChecked());
    m_Settings.SetSchriftUniversInstalliert(chkUnivers->isChecked());
    m_Settings.SetSchriftCyrillicInstalliert(chkCyrillic->isChecked());
    m_Settings.SetDruckInfoLevel(rbMdgWarnung->isChecked() ? 2 : rbMdgFehler->isChecked() ? 3 : 1);
    m_Settings.SetDialogVorDruck(chkAbfragedialog->isChecked());
    m_Settings.SetDruckModul(chkDruckmodul->isChecked());
    // Stored whether the mode is on or off. After switching off, the old verifier stays, but
    // switching on again always asks for a new password and replaces it.
    m_Settings.SetDruckModulUnlockPwd(m_Password);
    m_Settings.SetEtiInfo1Beschreib(edtInfoFeld[0]->text());
    m_Settings.SetEtiInfo2Beschreib(edtInfoFeld[1]->text());
    m_Settings.SetEtiInfo3Beschreib(edtInfoFeld[2]->text());
    m_Settings.SetEtiInfo4Beschreib(edtInfoFeld[3]->text());
    m_Settings.SetEtiInfo5Beschreib(edtInfoFeld[4]->text());
    // Has to follow all the setters, or the values set after it would be missing from what is
    // saved.
    m_Settings.SaveToRegistry();
    // Comes after the setters, so that the open labels are redrawn under the new settings; without
    // a main window there is nothing to redraw.
    if (MainForm) {
        for (TMDIChild* child : MainForm->GetLabelWindows())
            child->RequestRedraw();
    }
    accept();
}

// Needs no undo, as only cmdOkClick() writes to the settings.
void TfrmEinstellungen::cmdAbbrechenClick() { reject(); }

void TfrmEinstellungen::cmdHelpClick()
{
    const int page = PageControl->currentIndex();
    // currentIndex() is -1 when there is no current page; that, or a page without an entry in the
    // table, opens no help.
    if (page >= 0 && page < int(kHelpContexts.size()))
        ShowDialogHelp(kHelpContexts[std::size_t(page)]);
}

// Runs the dialog on the program's settings. mrOk means they have been changed and handed over for
// saving; mrCancel also covers the cases where no dialog opened, in quiet mode or without a
// settings object.
int ShowEinstellungenDialog()
{
    if (RefuseDialogWhileQuiet(QStringLiteral("TfrmEinstellungen")))
        return mrCancel;
    TZwEinstellungen* settings = ProgramSettings();
    if (!settings)
        return mrCancel;
    TfrmEinstellungen form(*settings, MainForm);
    return RunModalDialog(form);
}
