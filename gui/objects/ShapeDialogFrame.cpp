/*
 * Builds the controls and layout that several shape dialogs have in common, with the captions
 * looked up under the form key. The constructor makes the shared fields, a grid for the rows, a
 * grid for the pictures and the buttons; a derived dialog then appends its own rows and closes the
 * column with AddCheckBoxes. Results of value checks go to ShowCheck, which collects the
 * corrections it makes until ReportFixes shows them together.
 */
#include "gui/objects/ShapeDialogFrame.h"

#include "core/TranslatedText.h"
#include "gui/widgets/DialogSupport.h"
#include "gui/widgets/SpinFields.h"
#include "gui/widgets/WidgetHelpers.h"
#include "model/GeometryLimits.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Outside any namespace, as the resource initialiser must be.
static void InitShapePictures()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(shapepictures);
        return true;
    }();
    (void)done;
}

QPixmap LoadShapeHelpPicture(const QString& file)
{
    // The picture set has to be registered before a ":/" path can be opened; the static inside
    // runs the registration once, however many pictures are loaded.
    InitShapePictures();
    return QPixmap(QStringLiteral(":/trivanta/shapes/") + file);
}

TShapeDialogFrame::TShapeDialogFrame(const char* form, const char* name, int helpContext, QWidget* parent)
    : QDialog(parent), m_sForm(form), m_iHelpContext(helpContext), m_Rows(nullptr, form)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(FormText(form, "CAPTION"));

    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtPosX = NewMmField(this, "edtPosX", -kMaxPositionMm, kMaxPositionMm);
    edtPosY = NewMmField(this, "edtPosY", 0.0, kMaxPositionMm);
    edtLineWidth = NewMmField(this, "edtLineWidth", 0.0, kMaxLineWidthMm);
    chkBlackCovering = NewCheckBox(this, "chkBlackCovering");
    chkPrintable = NewCheckBox(this, "chkPrintable");

    QDialogButtonBox* buttons = MakeOkCancelHelpButtons(this, cmdOk, cmdAbbrechen, cmdHelp);

    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout();
    layout->addLayout(columns, 1);
    layout->addWidget(buttons);
    m_pFields = new QGridLayout();
    columns->addLayout(m_pFields, 1);
    m_pPictures = new QGridLayout();
    columns->addLayout(m_pPictures);
    // The rows object started without a grid in the initialiser list, because the grid did not
    // exist yet; it must be replaced before the first Add.
    m_Rows = TFieldRows(m_pFields, form);
    m_Rows.Add("lblName", edtName);
    m_Rows.Add("lblPosX", edtPosX, "lblMm");
    m_Rows.Add("lblPosY", edtPosY, "lblMm");
    m_pFields->setColumnStretch(1, 1);

    // cmdOkClick is pure virtual here, so the click reaches the override of the derived dialog.
    connect(cmdOk, &QPushButton::clicked, this, &TShapeDialogFrame::cmdOkClick);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &TShapeDialogFrame::cmdAbbrechenClick);
    connect(cmdHelp, &QPushButton::clicked, this, &TShapeDialogFrame::cmdHelpClick);
}

TFieldRows::TRow TShapeDialogFrame::AddLineWidthRow()
{
    // The field itself exists since the constructor; only its row is added here, so that the
    // derived dialog decides where among its own rows it stands.
    return m_Rows.Add("lblLineWidth", edtLineWidth, "lblMm");
}

void TShapeDialogFrame::AddCheckBoxes(std::initializer_list<QCheckBox*> own)
{
    for (QCheckBox* box : own)
        m_Rows.AddWide(box);
    m_Rows.AddWide(chkBlackCovering);
    m_Rows.AddWide(chkPrintable);
    // The row after the last one takes the spare height, which keeps the others together at the
    // top; a row added later would land on the stretched one.
    m_pFields->setRowStretch(m_Rows.Count(), 1);
}

void TShapeDialogFrame::AddHelpPicture(QLabel* picture)
{
    m_pPictures->addWidget(picture, 0, 0, Qt::AlignTop | Qt::AlignHCenter);
}

QCheckBox* TShapeDialogFrame::NewCheckBox(QWidget* parent, const char* name)
{
    return NewFormCheckBox(parent, m_sForm, name);
}

QRadioButton* TShapeDialogFrame::NewRadioButton(QWidget* parent, const char* name)
{
    auto* button = new QRadioButton(FormText(m_sForm, name), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QGroupBox* TShapeDialogFrame::NewGroupBox(const char* name)
{
    auto* group = new QGroupBox(FormText(m_sForm, name), this);
    group->setObjectName(QString::fromLatin1(name));
    return group;
}

TFloatSpinField* TShapeDialogFrame::NewDegreeField(QWidget* parent, const char* name, double minimum, double maximum)
{
    auto* field = new TFloatSpinField(minimum, maximum, 0, 1.0, parent);
    field->setObjectName(QString::fromLatin1(name));
    return field;
}

QLabel* TShapeDialogFrame::NewHelpPicture(QWidget* parent, const char* name, const QString& file)
{
    auto* picture = new QLabel(parent);
    picture->setObjectName(QString::fromLatin1(name));
    picture->setPixmap(LoadShapeHelpPicture(file));
    return picture;
}

void TShapeDialogFrame::ShowCheck(TFloatSpinField* field, bool allowed, double value, bool fix)
{
    if (allowed)
        return;
    if (!fix) {
        field->SetAlarm(true);
        return;
    }
    // The shown texts are compared, not the numbers: in a field with two decimals that reads 5.00,
    // a limit of 5.004 changes nothing the user can see and is not reported.
    const QString before = field->text();
    field->setValue(value);
    if (field->text() == before)
        return;
    // The row's caption names the value.
    QString caption = field->objectName();
    // The caption comes from the label whose buddy is the field; without such a label the object
    // name stands in.
    for (const QLabel* label : findChildren<QLabel*>())
        if (label->buddy() == field) {
            caption = label->text();
            break;
        }
    // "Width:" goes into the message as "Width".
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    m_Fixes << FormatTranslatedText(QStringLiteral("IDT_VALUECHANGEDONOK"), {caption.trimmed(), before, field->text()});
}

void TShapeDialogFrame::ReportFixes()
{
    if (m_Fixes.isEmpty())
        return;
    const QString text = m_Fixes.join(QLatin1Char('\n'));
    // Emptied before the box opens, so that the next OK starts without the lines already reported.
    m_Fixes.clear();
    ShowMessageBox(text, windowTitle(), TMsgIcon::Information);
}

void TShapeDialogFrame::cmdAbbrechenClick()
{
    reject();
}

void TShapeDialogFrame::cmdHelpClick()
{
    ShowDialogHelp(m_iHelpContext);
}
