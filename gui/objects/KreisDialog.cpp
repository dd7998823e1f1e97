/*
 * Shows a circle or ellipse, which the object keeps as a box, as a centre and radii, and turns
 * these back into a box on OK. The constructor builds the fields, fills them while m_bUpdating is
 * set and connects their signals last. From then on a change of type, radius or line width runs
 * CheckLineWidth, and the object stays untouched until cmdOkClick has saved the undo state.
 */
#include "gui/objects/KreisDialog.h"

#include "core/TranslatedText.h"
#include "gui/widgets/DialogSupport.h"
#include "gui/widgets/SpinFields.h"
#include "model/GeometryLimits.h"
#include "model/GraphKreis.h"
#include "platform/Types.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr char kForm[] = "FRMKREIS";

}  // namespace

TfrmKreis::TfrmKreis(TGraphKreis* pGraphKreis, QWidget* parent)
    : TShapeDialogFrame(kForm, "TfrmKreis", kHelpContext, parent), m_pGraphKreis(pGraphKreis)
{
    TV_ASSERT(pGraphKreis, "pGraphKreis");

    grpTyp = NewGroupBox("grpTyp");
    rbKreis = NewRadioButton(grpTyp, "rbKreis");
    rbEllipse = NewRadioButton(grpTyp, "rbEllipse");
    auto* types = new QVBoxLayout(grpTyp);
    types->addWidget(rbKreis);
    types->addWidget(rbEllipse);
    edtRadius1 = NewMmField(this, "edtRadius1", 0.0, kMaxPositionMm);
    edtRadius2 = NewMmField(this, "edtRadius2", 0.0, kMaxPositionMm);
    chkSolid = NewCheckBox(this, "chkSolid");
    imgHelpKreis = NewHelpPicture(this, "imgHelpKreis", QStringLiteral("circle.svg"));
    imgHelpEllipse = NewHelpPicture(this, "imgHelpEllipse", QStringLiteral("ellipse.svg"));

    Rows().AddWide(grpTyp);
    const TFieldRows::TRow radius1 = Rows().Add("lblRadius1", edtRadius1, "lblMm");
    const TFieldRows::TRow radius2 = Rows().Add("lblRadius2", edtRadius2, "lblMm");
    lblRadius1 = radius1.label;
    lblRadius2 = radius2.label;
    lblRadius2Unit = radius2.unit;
    lblRadius2Unit->setObjectName(QStringLiteral("lblRadius2Unit"));
    const QString radius = GetTranslatedText("IDT_RADIUS");
    lblRadius1->setText(radius);
    lblRadius2->setText(radius + QStringLiteral(" (r2)"));
    AddLineWidthRow();
    AddCheckBoxes({chkSolid});
    AddHelpPicture(imgHelpKreis);
    AddHelpPicture(imgHelpEllipse);

    // The fields show the centre and the radii of the object's box.
    {
        // While the flag is set, the type handlers leave the radii as the object has them, and
        // CheckLineWidth(false) returns instead of judging half-filled fields.
        QScopedValueRollback<bool> updating(m_bUpdating, true);
        const TGraphKreis* circle = pGraphKreis;
        edtName->setText(circle->GetName());
        // Corner plus half the size gives the centre: x 10 and width 30 show as centre 25 and
        // radius 15. cmdOkClick reverses this with 25 - 15 = 10 and 2 * 15 = 30.
        edtPosX->setValue(circle->GetXPos() + circle->GetWidth() / 2);
        edtPosY->setValue(circle->GetYPos() + circle->GetHeight() / 2);
        edtRadius1->setValue(circle->GetWidth() / 2);
        edtRadius2->setValue(circle->GetHeight() / 2);
        edtLineWidth->setValue(circle->GetLineWidthMm());
        chkSolid->setChecked(circle->GetSolidFilled());
        chkBlackCovering->setChecked(circle->GetBlackCovering());
        chkPrintable->setChecked(circle->GetPrintable());
        (circle->GetFixedRelation() ? rbKreis : rbEllipse)->setChecked(true);
        // No signal is connected yet, so checking a button runs no handler; captions and visible
        // rows need this direct call.
        if (circle->GetFixedRelation())
            rbKreisClick();
        else
            rbEllipseClick();
        chkSolidClick();
    }
    // Has to follow the block, since the check is skipped while m_bUpdating is set.
    CheckLineWidth(false);

    // A switch toggles both buttons, one off and one on; only the one turned on may act.
    connect(rbKreis, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbKreisClick();
    });
    connect(rbEllipse, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbEllipseClick();
    });
    connect(chkSolid, &QCheckBox::toggled, this, &TfrmKreis::chkSolidClick);
    connect(edtRadius1, &QDoubleSpinBox::valueChanged, this, &TfrmKreis::edtRadius1Change);
    connect(edtRadius2, &QDoubleSpinBox::valueChanged, this, &TfrmKreis::edtRadius2Change);
    connect(edtLineWidth, &QDoubleSpinBox::valueChanged, this, &TfrmKreis::edtLineWidthChange);
}

// Evens the radii to their mean, so 10 and 20 become 15. The hidden edtRadius2 keeps its old
// value, which is why CheckLineWidth and cmdOkClick ignore it for a circle.
void TfrmKreis::rbKreisClick()
{
    // Opening shows the object's radii as they are; a choice by the user evens them.
    if (!m_bUpdating)
        edtRadius1->setValue((edtRadius1->value() + edtRadius2->value()) / 2);
    lblRadius1->setText(GetTranslatedText("IDT_RADIUS"));
    for (QWidget* hidden : std::initializer_list<QWidget*>{lblRadius2, edtRadius2, lblRadius2Unit, imgHelpEllipse})
        hidden->setVisible(false);
    imgHelpKreis->setVisible(true);
    // Needed even after the setValue above: equal radii change nothing and send no signal, yet the
    // limit depends on the type.
    CheckLineWidth(false);
}

void TfrmKreis::rbEllipseClick()
{
    // Replaces whatever the hidden field still held, so the ellipse starts as the circle just
    // shown.
    if (!m_bUpdating)
        edtRadius2->setValue(edtRadius1->value());
    const QString radius = GetTranslatedText("IDT_RADIUS");
    lblRadius1->setText(radius + QStringLiteral(" (r1)"));
    lblRadius2->setText(radius + QStringLiteral(" (r2)"));
    for (QWidget* shown : std::initializer_list<QWidget*>{lblRadius2, edtRadius2, lblRadius2Unit, imgHelpEllipse})
        shown->setVisible(true);
    imgHelpKreis->setVisible(false);
    CheckLineWidth(false);
}

// Only locks the field of a filled shape; the line width keeps its value and is still checked and
// stored on OK.
void TfrmKreis::chkSolidClick()
{
    edtLineWidth->setEnabled(!chkSolid->isChecked());
}

void TfrmKreis::edtRadius1Change()
{
    CheckLineWidth(false);
}

void TfrmKreis::edtRadius2Change()
{
    CheckLineWidth(false);
}

void TfrmKreis::edtLineWidthChange()
{
    CheckLineWidth(false);
}

void TfrmKreis::CheckLineWidth(bool fix)
{
    TV_ASSERT(m_pGraphKreis, "m_pGraphKreis");
    if (m_bUpdating && !fix)
        return;
    edtLineWidth->SetAlarm(false);
    // For an ellipse with radii 10 and 4 the limit is 4: a line width of 5 is refused, or becomes
    // 4 with fix.
    double limit = edtRadius1->value();
    if (rbEllipse->isChecked())
        limit = std::min(limit, edtRadius2->value());
    double width = edtLineWidth->value();
    const bool allowed = TGraphKreis::CheckLineWidth(limit, width, fix);
    ShowCheck(edtLineWidth, allowed, width, fix);
}

void TfrmKreis::cmdOkClick()
{
    TV_ASSERT(m_pGraphKreis, "m_pGraphKreis");
    // Taking the focus makes a spin field finish text still being typed, before the values are
    // read.
    cmdOk->setFocus();
    TGraphKreis* circle = m_pGraphKreis;
    circle->SaveUndoState();
    // Must run before the line width is read below, so that the object gets the fixed one.
    CheckLineWidth(true);
    const bool isCircle = rbKreis->isChecked();
    const double r1 = edtRadius1->value();
    const double r2 = isCircle ? r1 : edtRadius2->value();
    circle->SetFixedRelation(isCircle);
    circle->SetXPos(edtPosX->value() - r1);
    circle->SetYPos(edtPosY->value() - r2);
    circle->SetWidth(2 * r1);
    circle->SetHeight(2 * r2);
    circle->SetLineWidthMm(edtLineWidth->value());
    circle->SetName(edtName->text());
    circle->SetSolidFilled(chkSolid->isChecked());
    circle->SetBlackCovering(chkBlackCovering->isChecked());
    circle->SetPrintable(chkPrintable->isChecked());
    // Said once the object holds the values, before the dialog closes.
    ReportFixes();
    accept();
}

int RunKreisDialog(TGraphKreis* circle)
{
    return RunObjectDialog<TfrmKreis>(circle);
}
