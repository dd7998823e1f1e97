/*
 * Edits one picture object of a label: its name, position, size and file on one side, the picture
 * transformations with a zoomable preview on the other. The constructor builds the controls, fills
 * them from the object and connects the handlers last. The dialog keeps a source picture and a
 * transformed one made from it; a changed transformation marks the latter stale, and a
 * zero-interval timer remakes it. Handlers that need its pixel size run a waiting update first.
 * The object's fields are written in the OK handler, after an undo state has been saved.
 */
#include "gui/objects/BildDialog.h"

#include "core/Services.h"
#include "core/Units.h"
#include "core/ZwEinstellungen.h"
#include "gui/objects/Bildauswahl.h"
#include "gui/objects/PicturePreview.h"
#include "gui/widgets/DialogSupport.h"
#include "gui/widgets/FormRows.h"
#include "gui/widgets/SpinFields.h"
#include "gui/widgets/WidgetHelpers.h"
#include "model/GeometryLimits.h"
#include "model/GraphBild.h"
#include "platform/MessageBox.h"
#include "platform/Types.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr char kForm[] = "FRMBILD";

// The function-local static gives the setter and the dialog one shared runner, which is empty
// until one is installed.
TImageChooserRunner& InstalledChooser()
{
    static TImageChooserRunner runner;
    return runner;
}

// The chooser the dialog asks: a test's runner, else the image chooser.
int ChooseImage(QString& path)
{
    // The call runs on a copy, so a runner that installs another one while it is working does not
    // replace the object being called.
    const TImageChooserRunner runner = InstalledChooser();
    return runner ? runner(path) : ShowBildauswahl(path);
}

QCheckBox* NewCheckBox(QWidget* parent, const char* name)
{
    return NewFormCheckBox(parent, kForm, name);
}

}  // namespace

// Hands back the runner installed before, so that a caller can put it back afterwards. Installing
// an empty one returns the dialog to the image chooser.
TImageChooserRunner SetImageChooserRunner(TImageChooserRunner runner)
{
    return std::exchange(InstalledChooser(), std::move(runner));
}

// ReadObject must run between the other two steps: it needs the controls of BuildForm, and filling
// them before ConnectHandlers keeps the toggled and valueChanged signals from reaching the
// handlers.
TfrmBild::TfrmBild(TGraphBild* image, QWidget* parent) : QDialog(parent), m_pGraphBild(image)
{
    TV_ASSERT(m_pGraphBild, "m_pGraphBild");
    setObjectName(QStringLiteral("TfrmBild"));
    // Single shot with interval 0: the timeout comes when the event loop next runs, so several
    // changes made within one handler cost one transformation.
    m_TransformTimer.setSingleShot(true);
    m_TransformTimer.setInterval(0);
    connect(&m_TransformTimer, &QTimer::timeout, this, &TfrmBild::ApplyPendingTransforms);
    BuildForm();
    ReadObject();
    ConnectHandlers();
}

TfrmBild::~TfrmBild()
{
    FreePictures();
}

// Picture paths are stored relative to this folder and expanded against it. Without program
// settings the default folder takes its place, so both directions still use the same base.
QString TfrmBild::ImageFolder()
{
    const TZwEinstellungen* settings = ProgramSettings();
    return settings ? settings->GetGrafikpfad() : TZwEinstellungen::DefaultFolder();
}

void TfrmBild::BuildForm()
{
    setWindowTitle(FormText(kForm, "CAPTION"));
    BuildSourceGroup();
    BuildTransformGroup();
    QDialogButtonBox* buttons = MakeOkCancelHelpButtons(this, cmdOk, cmdAbbrechen, cmdHelp);

    auto* groups = new QHBoxLayout();
    groups->addWidget(grpHerkunft);
    groups->addWidget(grpTransformation, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups, 1);
    layout->addWidget(buttons);
    resize(720, 500);
}

void TfrmBild::BuildSourceGroup()
{
    grpHerkunft = new QGroupBox(FormText(kForm, "GRPHERKUNFT"), this);
    grpHerkunft->setObjectName(QStringLiteral("grpHerkunft"));
    edtName = new QLineEdit(grpHerkunft);
    edtName->setObjectName(QStringLiteral("edtName"));
    // The horizontal position may be negative, down to -kMaxPositionMm, while the vertical
    // position and both sizes start at 0.
    edtPosX = NewMmField(grpHerkunft, "edtPosX", -kMaxPositionMm, kMaxPositionMm);
    edtPosY = NewMmField(grpHerkunft, "edtPosY", 0.0, kMaxPositionMm);
    edtWidth = NewMmField(grpHerkunft, "edtWidth", 0.0, kMaxPositionMm);
    edtHeight = NewMmField(grpHerkunft, "edtHeight", 0.0, kMaxPositionMm);
    edtFilename = new QLineEdit(grpHerkunft);
    edtFilename->setObjectName(QStringLiteral("edtFilename"));
    // The name cannot be typed. It changes through the chooser button, which loads the picture in
    // the same step, so name and preview do not drift apart by typing.
    edtFilename->setEnabled(false);
    cmdSelectPfadEtiketten = new QToolButton(grpHerkunft);
    cmdSelectPfadEtiketten->setObjectName(QStringLiteral("cmdSelectPfadEtiketten"));
    cmdSelectPfadEtiketten->setText(QStringLiteral("..."));
    chkPrintable = NewCheckBox(grpHerkunft, "chkPrintable");
    chkBlackCovering = NewCheckBox(grpHerkunft, "chkBlackCovering");
    chkFestesVerhaeltnis = NewCheckBox(grpHerkunft, "chkFestesVerhaeltnis");
    cmdOriginalgroesse = new QPushButton(FormText(kForm, "cmdOriginalgroesse"), grpHerkunft);
    cmdOriginalgroesse->setObjectName(QStringLiteral("cmdOriginalgroesse"));
    // Push buttons in a QDialog are auto-default. Left that way, this one would take the Enter key
    // from OK or Cancel while it has the focus.
    cmdOriginalgroesse->setAutoDefault(false);

    menDPI = new QMenu(this);
    menDPI->setObjectName(QStringLiteral("menDPI"));
    // The table holds the addresses of the member pointers, so the loop below can fill each member
    // with the action it creates.
    const std::pair<QAction**, int> items[] = {{&Menu75dpi, 75},   {&Menu100dpi, 100}, {&Menu150dpi, 150},
                                               {&Menu200dpi, 200}, {&Menu300dpi, 300}, {&Menu600dpi, 600},
                                               {&Menu1200dpi, 1200}};
    for (const auto& [action, dpi] : items) {
        // One string serves as caption key and object name: 75 gives "Menu75dpi". A new resolution
        // therefore needs a form text under the name built this way.
        const QString name = QStringLiteral("Menu%1dpi").arg(dpi);
        *action = menDPI->addAction(FormText(kForm, name.toLatin1().constData()));
        (*action)->setObjectName(name);
        // The init-capture gives each action its own copy of the number. A structured binding
        // cannot be captured by its plain name before C++20.
        connect(*action, &QAction::triggered, this, [this, dpi = dpi] { SetSizeAtDpi(dpi); });
    }

    auto* source = new QGridLayout(grpHerkunft);
    TFieldRows rows(source, kForm);
    rows.Add("lblName", edtName);
    rows.Add("lblPosX", edtPosX, "lblMm");
    rows.Add("lblPosY", edtPosY, "lblMm");
    rows.Add("lblWidth", edtWidth, "lblMm");
    rows.Add("lblHeight", edtHeight, "lblMm");
    auto* file = new QHBoxLayout();
    file->addWidget(edtFilename, 1);
    file->addWidget(cmdSelectPfadEtiketten);
    rows.Add("lblFilename", file);
    rows.AddWide(chkPrintable);
    rows.AddWide(chkBlackCovering);
    rows.AddWide(chkFestesVerhaeltnis);
    rows.AddWide(cmdOriginalgroesse, Qt::AlignLeft);
    source->setRowStretch(rows.Count(), 1);
    source->setColumnStretch(1, 1);
}

void TfrmBild::BuildTransformGroup()
{
    grpTransformation = new QGroupBox(FormText(kForm, "GRPTRANSFORMATION"), this);
    grpTransformation->setObjectName(QStringLiteral("grpTransformation"));
    chkStutzen = NewCheckBox(grpTransformation, "chkStutzen");
    chkInvertieren = NewCheckBox(grpTransformation, "chkInvertieren");
    chkSpiegelnH = NewCheckBox(grpTransformation, "chkSpiegelnH");
    chkSpiegelnV = NewCheckBox(grpTransformation, "chkSpiegelnV");
    edtDrehen = new TIntSpinField(0, 359, 1, grpTransformation);
    edtDrehen->setObjectName(QStringLiteral("edtDrehen"));
    lblSWUmwandlung = PlainFormLabel(grpTransformation, kForm, "lblSWUmwandlung");
    chkDither = NewCheckBox(grpTransformation, "chkDither");
    chkQuantisize = NewCheckBox(grpTransformation, "chkQuantisize");

    // Created without a parent because setWidget below hands the preview to the scroll area, which
    // then owns and deletes it.
    imgPicture = new TPicturePreview();
    imgPicture->setObjectName(QStringLiteral("imgPicture"));
    scrPicture = new QScrollArea(grpTransformation);
    scrPicture->setObjectName(QStringLiteral("scrPicture"));
    scrPicture->setWidgetResizable(true);
    scrPicture->setWidget(imgPicture);
    scrPicture->setMinimumSize(260, 200);
    sbZoom = new QScrollBar(Qt::Horizontal, grpTransformation);
    sbZoom->setObjectName(QStringLiteral("sbZoom"));
    // The lower end of 1 keeps the zoom from reaching 0; the upper end is the 100 that a newly
    // loaded picture starts with.
    sbZoom->setRange(1, 100);
    sbZoom->setPageStep(10);
    sbZoom->setValue(100);

    auto* transforms = new QGridLayout(grpTransformation);
    transforms->addWidget(chkStutzen, 0, 0, 1, 3);
    transforms->addWidget(chkInvertieren, 1, 0, 1, 3);
    transforms->addWidget(chkSpiegelnH, 2, 0, 1, 3);
    transforms->addWidget(chkSpiegelnV, 3, 0, 1, 3);
    transforms->addWidget(PlainFormLabel(grpTransformation, kForm, "lblDrehen"), 4, 0);
    transforms->addWidget(edtDrehen, 4, 1);
    transforms->addWidget(PlainFormLabel(grpTransformation, kForm, "lblGrad"), 4, 2);
    transforms->addWidget(lblSWUmwandlung, 5, 0, 1, 3);
    transforms->addWidget(chkDither, 6, 0, 1, 3);
    transforms->addWidget(chkQuantisize, 7, 0, 1, 3);
    transforms->addWidget(PlainFormLabel(grpTransformation, kForm, "lblZoom"), 8, 0);
    transforms->addWidget(sbZoom, 8, 1, 1, 2);
    transforms->addWidget(scrPicture, 9, 0, 1, 3);
    transforms->setRowStretch(9, 1);
    transforms->setColumnStretch(1, 1);
}

void TfrmBild::ReadObject()
{
    TGraphBild* image = m_pGraphBild;
    // The size at opening is remembered because UpdatePreview fits later pictures into this box,
    // not into the size the fields happen to show at that moment.
    m_dWidthAtOpen = image->GetWidth();
    m_dHeightAtOpen = image->GetHeight();
    QScopedValueRollback<bool> updating(m_bUpdating, true);

    edtName->setText(image->GetName());
    edtPosX->setValue(image->GetXPos());
    edtPosY->setValue(image->GetYPos());
    edtWidth->setValue(image->GetWidth());
    edtHeight->setValue(image->GetHeight());
    edtFilename->setText(image->GetFileName());
    chkBlackCovering->setChecked(image->GetBlackCovering());
    chkPrintable->setChecked(image->GetPrintable());
    chkStutzen->setChecked(image->GetStutzen());
    chkInvertieren->setChecked(image->GetInvertieren());
    chkSpiegelnH->setChecked(image->GetSpiegelnHorizontal());
    chkSpiegelnV->setChecked(image->GetSpiegelnVertikal());
    // A fractional angle is shown as whole degrees, and OK stores what the field shows: 12.6
    // becomes 13 once the dialog is confirmed.
    edtDrehen->setValue(qRound(image->GetDrehen()));
    chkDither->setChecked(image->GetDither());
    chkQuantisize->setChecked(image->GetQuantisieren());
    chkFestesVerhaeltnis->setChecked(true);
    UpdateFixedRatioColour();

    if (const TDibGraphic* loaded = image->GetLoadedImage()) {
        // The dialog works on its own TDibGraphic, so its transformations are not written into the
        // picture the object has loaded.
        m_pSourcePicture = std::make_unique<TDibGraphic>(*loaded);
        EnableTransformControls(true);
        EnableOk(true);
        ApplyTransforms();
        // The object's own setting must be in place before UpdatePreview. With a free ratio that
        // method leaves width and height as read; with a fixed one it refits them.
        chkFestesVerhaeltnis->setChecked(image->GetFixedRelation());
        UpdateFixedRatioColour();
        UpdatePreview();
    } else {
        EnableTransformControls(false);
        EnableOk(false);
    }
    sbZoom->setValue(100);
    // Set directly, because the scroll bar is not connected yet and its setValue would not reach
    // the preview.
    imgPicture->SetZoom(100);
}

// These signals also fire when code changes a control, not just the user. The size handlers
// therefore depend on m_bUpdating being set around programmatic changes.
void TfrmBild::ConnectHandlers()
{
    connect(cmdOk, &QPushButton::clicked, this, &TfrmBild::cmdOkClick);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &TfrmBild::cmdAbbrechenClick);
    connect(cmdHelp, &QPushButton::clicked, this, &TfrmBild::cmdHelpClick);
    connect(cmdSelectPfadEtiketten, &QToolButton::clicked, this, &TfrmBild::cmdSelectPfadEtikettenClick);
    connect(edtWidth, &QDoubleSpinBox::valueChanged, this, &TfrmBild::edtWidthChange);
    connect(edtHeight, &QDoubleSpinBox::valueChanged, this, &TfrmBild::edtHeightChange);
    connect(chkFestesVerhaeltnis, &QCheckBox::toggled, this, &TfrmBild::chkFestesVerhaeltnisClick);
    connect(cmdOriginalgroesse, &QPushButton::clicked, this, &TfrmBild::cmdOriginalgroesseClick);
    connect(sbZoom, &QScrollBar::valueChanged, this, &TfrmBild::sbZoomChange);
    for (QCheckBox* box : {chkStutzen, chkInvertieren, chkSpiegelnH, chkSpiegelnV, chkDither, chkQuantisize})
        connect(box, &QCheckBox::toggled, this, &TfrmBild::TransformPropertiesChanged);
    connect(edtDrehen, &QSpinBox::valueChanged, this, &TfrmBild::TransformPropertiesChanged);
}

// ---------------------------------------------------------------------------------
// Pictures

void TfrmBild::FreePictures()
{
    // Clearing the pending mark along with the pictures leaves a timer that is still running with
    // nothing to do: ApplyPendingTransforms then returns at once.
    m_pSourcePicture.reset();
    m_pTransformedPicture.reset();
    m_bTransformPending = false;
}

// Takes the name from edtFilename, so a caller sets that field first. The old pictures go before
// the new file is tried; on an early return both are therefore empty.
void TfrmBild::LoadPicture()
{
    FreePictures();
    const QString name = edtFilename->text().trimmed();
    if (name.isEmpty())
        return;
    const TDibGraphic* picture = TBitmapHelper::LoadGraphic(ExpandRelativePath(name, ImageFolder()));
    if (!picture)
        return;  // an extension of no known format: no picture, the preview as it was
    m_pSourcePicture = std::make_unique<TDibGraphic>(*picture);
    // If this toggles the box, its handler runs at once. It finds no transformed picture yet, so
    // the refit waits for the UpdatePreview below.
    chkFestesVerhaeltnis->setChecked(true);
    UpdateFixedRatioColour();
    sbZoom->setValue(100);
    ApplyTransforms();
    UpdatePreview();
}

// Starts from the untouched source each time, so transformations do not add up: turning by 90 and
// then by 100 degrees gives 100, not 190. The preview is not refreshed here; the callers follow
// with UpdatePreview.
void TfrmBild::ApplyTransforms()
{
    if (!m_pSourcePicture)
        return;
    m_bTransformPending = false;
    if (!m_pTransformedPicture)
        m_pTransformedPicture = std::make_unique<TDibGraphic>();
    // Counted before the attempt, so a transformation that fails and ends in the missing picture
    // counts too.
    ++m_iTransformCount;
    if (!TBitmapHelper::TransformGraphic(m_pSourcePicture.get(), m_pTransformedPicture.get(), chkStutzen->isChecked(),
                                         chkInvertieren->isChecked(), chkSpiegelnH->isChecked(),
                                         chkSpiegelnV->isChecked(), edtDrehen->value(), chkDither->isChecked(),
                                         chkQuantisize->isChecked())) {
        // A picture turned beyond the bitmap limit: the missing picture, as the object
        // shows it.
        *m_pTransformedPicture = TBitmapHelper::ToBlackAndWhite(TBitmapHelper::MissingPicture(), false, false);
    }
}

// Serves as the timer's slot and as a direct call for handlers that cannot wait. True means the
// picture was remade, in which case a fixed ratio has also refitted width and height, so values
// read earlier may be out of date.
bool TfrmBild::ApplyPendingTransforms()
{
    m_TransformTimer.stop();
    if (!m_bTransformPending || !m_pSourcePicture)
        return false;
    ApplyTransforms();
    UpdatePreview();
    return true;
}

// Only marks the picture as stale. A timer already running is not restarted, so a quick series of
// changes cannot keep pushing the update back.
void TfrmBild::TransformPropertiesChanged()
{
    if (!m_pSourcePicture)
        return;
    m_bTransformPending = true;
    if (!m_TransformTimer.isActive())
        m_TransformTimer.start();
}

void TfrmBild::UpdatePreview()
{
    if (!m_pTransformedPicture)
        return;
    imgPicture->SetPicture(*m_pTransformedPicture);
    const bool blackAndWhite = m_pSourcePicture && TBitmapHelper::IsBlackAndWhite(*m_pSourcePicture);
    for (QCheckBox* box : {chkDither, chkQuantisize}) {
        // With the handlers connected, unticking a box marks the picture stale once more, and the
        // timer runs a second pass. That pass finds the boxes already unticked, so it ends there.
        if (blackAndWhite)
            box->setChecked(false);
        box->setEnabled(!blackAndWhite);
    }
    if (!chkFestesVerhaeltnis->isChecked())
        return;
    // Fit the picture into the box the object had when the dialog opened.
    const int px = m_pTransformedPicture->width();
    const int py = m_pTransformedPicture->height();
    const double sx = px > 0 ? m_dWidthAtOpen / px : 0.0;
    const double sy = py > 0 ? m_dHeightAtOpen / py : 0.0;
    // The smaller scale makes the whole picture fit. An opening box of 50 x 30 mm and a picture of
    // 400 x 200 pixels give 0.125 and 0.15 mm per pixel; 0.125 wins and the size becomes 50 x 25
    // mm. The lower bound keeps the scale above zero when the object opened without width or
    // height.
    const double s = std::max(std::min(sx, sy), 0.0001);
    QScopedValueRollback<bool> updating(m_bUpdating, true);
    edtWidth->setValue(px * s);
    edtHeight->setValue(py * s);
}

// Pixels divided by dots per inch are inches, and an inch has 25.4 mm: 600 pixels at 300 dpi give
// 50.8 mm. The transformed picture counts, so a rotation waiting for the timer is applied first.
void TfrmBild::SetSizeAtDpi(int dpi)
{
    ApplyPendingTransforms();
    if (!m_pTransformedPicture || dpi <= 0)
        return;
    // Both sizes come from the pixels here. Without the flag, setting the width would make
    // LinkSize compute a height as well.
    QScopedValueRollback<bool> updating(m_bUpdating, true);
    edtWidth->setValue(m_pTransformedPicture->width() / double(dpi) * 25.4);
    edtHeight->setValue(m_pTransformedPicture->height() / double(dpi) * 25.4);
}

// Reads the source picture to decide on dither and quantise, so it has to be called after the
// picture has been loaded or exchanged.
void TfrmBild::EnableTransformControls(bool enable)
{
    for (QWidget* control : std::initializer_list<QWidget*>{chkStutzen, chkInvertieren, chkSpiegelnH, chkSpiegelnV,
                                                            edtDrehen, cmdOriginalgroesse})
        control->setEnabled(enable);
    // Dither and quantise mean nothing for a black-and-white picture.
    const bool colour = !(m_pSourcePicture && TBitmapHelper::IsBlackAndWhite(*m_pSourcePicture));
    chkDither->setEnabled(enable && colour);
    chkQuantisize->setEnabled(enable && colour);
}

void TfrmBild::EnableOk(bool enable)
{
    cmdOk->setEnabled(enable);
    // Without a picture Enter cancels (the button box would otherwise make the
    // disabled OK its default).
    cmdOk->setDefault(enable);
    cmdAbbrechen->setDefault(!enable);
}

void TfrmBild::UpdateFixedRatioColour()
{
    QPalette palette = chkFestesVerhaeltnis->palette();
    // The normal colour comes from the dialog's palette, because the check box's own palette still
    // holds red after the box was unticked. Both text roles are set below, whichever one the
    // widget style draws with.
    const QColor colour = chkFestesVerhaeltnis->isChecked() ? QWidget::palette().color(QPalette::WindowText)
                                                            : QColor(Qt::red);
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    chkFestesVerhaeltnis->setPalette(palette);
}

// ---------------------------------------------------------------------------------
// Handlers

void TfrmBild::edtWidthChange()
{
    LinkSize(edtWidth, edtHeight, true);
}

void TfrmBild::edtHeightChange()
{
    LinkSize(edtHeight, edtWidth, false);
}

// Keeps the picture's proportions while one size is typed. With 400 x 200 pixels a typed width of
// 60 gives 60 * 200 / 400 = 30 as height, and a typed height of 30 gives 60 as width.
void TfrmBild::LinkSize(TFloatSpinField* typed, TFloatSpinField* other, bool widthTyped)
{
    if (m_bUpdating)
        return;
    const double value = typed->value();
    // Setting the other field fires its own change handler, which returns at the flag; otherwise
    // the two fields would keep correcting each other's rounding. The nested rollback in
    // UpdatePreview restores true, so the flag holds to the end of this method.
    QScopedValueRollback<bool> updating(m_bUpdating, true);
    // A stale picture first, as if it had been made before the value was typed.
    if (ApplyPendingTransforms())
        typed->setValue(value);
    if (!chkFestesVerhaeltnis->isChecked() || !m_pTransformedPicture)
        return;
    const int px = m_pTransformedPicture->width();
    const int py = m_pTransformedPicture->height();
    if (px > 0 && py > 0)
        other->setValue(widthTyped ? value * py / px : value * px / py);
}

// Ticking the box refits the picture into the opening box and so replaces sizes typed freely
// before. Unticking leaves the sizes alone, apart from an update that was still waiting.
void TfrmBild::chkFestesVerhaeltnisClick()
{
    ApplyPendingTransforms();
    UpdateFixedRatioColour();
    if (chkFestesVerhaeltnis->isChecked())
        UpdatePreview();
}

void TfrmBild::cmdOriginalgroesseClick()
{
    menDPI->popup(cmdOriginalgroesse->mapToGlobal(QPoint(0, cmdOriginalgroesse->height())));
}

void TfrmBild::sbZoomChange()
{
    imgPicture->SetZoom(sbZoom->value());
}

void TfrmBild::cmdSelectPfadEtikettenClick()
{
    const QString folder = ImageFolder();
    QString path = edtFilename->text().trimmed();
    if (!path.isEmpty())
        path = ExpandRelativePath(path, folder);
    // A chooser that hands back OK without a file counts as cancelled: the picture
    // and the name stay.
    if (ChooseImage(path) != mrOk || path.trimmed().isEmpty())
        return;
    // LoadPicture reads this field and expands the name against the same folder, so the text must
    // be set before the call.
    edtFilename->setText(MakeRelativePath(path, folder));
    LoadPicture();
    // Must follow LoadPicture: whether dither and quantise are offered depends on the new source
    // picture.
    EnableTransformControls(true);
    EnableOk(true);
}

void TfrmBild::cmdOkClick()
{
    TV_ASSERT(m_pGraphBild, "m_pGraphBild");
    // A value still being typed is taken, a stale picture made (a fixed ratio refits).
    cmdOk->setFocus();
    ApplyPendingTransforms();
    TGraphBild* image = m_pGraphBild;
    // Saved before the first setter, so that the undo state holds the object as it was before this
    // dialog changed it.
    image->SaveUndoState();
    image->SetName(edtName->text());
    image->SetXPos(edtPosX->value());
    image->SetYPos(edtPosY->value());
    image->SetWidth(edtWidth->value());
    image->SetHeight(edtHeight->value());
    image->SetBlackCovering(chkBlackCovering->isChecked());
    image->SetPrintable(chkPrintable->isChecked());
    image->SetFixedRelation(chkFestesVerhaeltnis->isChecked());
    image->SetStutzen(chkStutzen->isChecked(), false);
    image->SetInvertieren(chkInvertieren->isChecked(), false);
    image->SetSpiegelnHorizontal(chkSpiegelnH->isChecked(), false);
    image->SetSpiegelnVertikal(chkSpiegelnV->isChecked(), false);
    image->SetDrehen(edtDrehen->value(), false);
    image->SetDither(chkDither->isChecked(), false);
    image->SetQuantisieren(chkQuantisize->isChecked(), false);
    // Comes last and is the one call here passed true; by then the transformation settings are all
    // on the object.
    image->SetFileName(edtFilename->text(), true);
    accept();
}

// Goes through the virtual reject, so the button ends the dialog the same way as Escape and the
// close button.
void TfrmBild::cmdAbbrechenClick()
{
    reject();
}

// Stops the timer so that a waiting transformation is not computed for a dialog already dismissed.
// The object needs no restoring, since its fields are written on OK.
void TfrmBild::reject()
{
    m_TransformTimer.stop();
    QDialog::reject();
}

void TfrmBild::cmdHelpClick()
{
    ShowDialogHelp(kHelpContext);
}

int RunBildDialog(TGraphBild* image)
{
    return RunObjectDialog<TfrmBild>(image);
}
