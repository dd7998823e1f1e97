/*
 * Edits a box through fields that are filled once in the constructor and written back on OK. While
 * the user types, the change handlers call CheckSizes(false), which only marks values the box does
 * not allow. cmdOkClick calls CheckSizes(true) first, so the setters after it read fields that are
 * already corrected. The limits themselves come from the static checks of TGraphRechteck.
 */
#include "gui/objects/RechteckDialog.h"

#include "gui/widgets/DialogSupport.h"
#include "gui/widgets/SpinFields.h"
#include "model/GeometryLimits.h"
#include "model/GraphRechteck.h"
#include "platform/Types.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr char kForm[] = "FRMRECHTECK";

}  // namespace

TfrmRechteck::TfrmRechteck(TGraphRechteck* pGraphRechteck, QWidget* parent)
    : TShapeDialogFrame(kForm, "TfrmRechteck", kHelpContext, parent), m_pGraphRechteck(pGraphRechteck)
{
    TV_ASSERT(pGraphRechteck, "pGraphRechteck");

    edtWidth = NewMmField(this, "edtWidth", 0.0, kMaxPositionMm);
    edtHeight = NewMmField(this, "edtHeight", 0.0, kMaxPositionMm);
    // The field's range is only an outer bound; the limit that depends on the box's size is
    // applied in CheckSizes.
    edtCornerRadius = NewMmField(this, "edtCornerRadius", 0.0, kMaxLineWidthMm);
    chkSolid = NewCheckBox(this, "chkSolid");
    chkRoundedCorner = NewCheckBox(this, "chkRoundedCorner");
    Rows().Add("lblWidth", edtWidth, "lblMm");
    Rows().Add("lblHeight", edtHeight, "lblMm");
    AddLineWidthRow();
    Rows().Add("lblCornerRadius", edtCornerRadius, "lblMm");
    AddCheckBoxes({chkSolid, chkRoundedCorner});

    const TGraphRechteck* box = pGraphRechteck;
    edtPosX->setValue(box->GetXPos());
    edtPosY->setValue(box->GetYPos());
    edtWidth->setValue(box->GetWidth());
    edtHeight->setValue(box->GetHeight());
    edtCornerRadius->setValue(box->GetCornerRadiusMm());
    edtLineWidth->setValue(box->GetLineWidthMm());
    edtName->setText(box->GetName());
    chkSolid->setChecked(box->GetSolidFilled());
    chkBlackCovering->setChecked(box->GetBlackCovering());
    chkPrintable->setChecked(box->GetPrintable());
    chkRoundedCorner->setChecked(box->GetRoundedCorner());
    // The handlers are not connected yet, so the state that depends on the check boxes, and the
    // first check of the sizes, are set by hand here.
    edtLineWidth->setEnabled(!chkSolid->isChecked());
    edtCornerRadius->setEnabled(chkRoundedCorner->isChecked());
    CheckSizes(false);

    connect(chkSolid, &QCheckBox::toggled, this, &TfrmRechteck::chkSolidClick);
    connect(chkRoundedCorner, &QCheckBox::toggled, this, &TfrmRechteck::chkRoundedCornerClick);
    connect(edtWidth, &QDoubleSpinBox::valueChanged, this, &TfrmRechteck::edtWidthChange);
    connect(edtHeight, &QDoubleSpinBox::valueChanged, this, &TfrmRechteck::edtHeightChange);
    connect(edtLineWidth, &QDoubleSpinBox::valueChanged, this, &TfrmRechteck::edtLineWidthChange);
    connect(edtCornerRadius, &QDoubleSpinBox::valueChanged, this, &TfrmRechteck::edtCornerRadiusChange);
}

void TfrmRechteck::chkSolidClick()
{
    edtLineWidth->setEnabled(!chkSolid->isChecked());
    // The fill is an input of the corner radius check, so a radius that was allowed may no longer
    // be, or the other way round.
    CheckSizes(false);
}

void TfrmRechteck::chkRoundedCornerClick()
{
    edtCornerRadius->setEnabled(chkRoundedCorner->isChecked());
}

void TfrmRechteck::edtWidthChange()
{
    CheckSizes(false);
}

void TfrmRechteck::edtHeightChange()
{
    CheckSizes(false);
}

void TfrmRechteck::edtLineWidthChange()
{
    CheckSizes(false);
}

void TfrmRechteck::edtCornerRadiusChange()
{
    CheckSizes(false);
}

void TfrmRechteck::CheckSizes(bool fix)
{
    TV_ASSERT(m_pGraphRechteck, "m_pGraphRechteck");
    // Both alarms are cleared first, so the early return below leaves no red radius behind when
    // the corners are square.
    edtLineWidth->SetAlarm(false);
    edtCornerRadius->SetAlarm(false);
    const double width = edtWidth->value();
    const double height = edtHeight->value();
    double lineWidth = edtLineWidth->value();
    // With fix the check may change lineWidth, and the radius check below must get that new value;
    // swapping the two would test the radius against a line width that is about to change.
    const bool lineWidthAllowed = TGraphRechteck::CheckLineWidth(width, height, lineWidth, fix);
    ShowCheck(edtLineWidth, lineWidthAllowed, lineWidth, fix);
    if (!chkRoundedCorner->isChecked())
        return;
    // Against the line width as it now stands (clamped with fix).
    double radius = edtCornerRadius->value();
    const bool radiusAllowed =
        TGraphRechteck::CheckCornerRadius(width, height, lineWidth, chkSolid->isChecked(), radius, fix);
    ShowCheck(edtCornerRadius, radiusAllowed, radius, fix);
}

void TfrmRechteck::cmdOkClick()
{
    TV_ASSERT(m_pGraphRechteck, "m_pGraphRechteck");
    // Taking the focus away from a spin field makes it accept text that is still being typed, so
    // the values read below are the ones on screen.
    cmdOk->setFocus();
    TGraphRechteck* box = m_pGraphRechteck;
    // Has to come before the first setter, or the undo step would hold values that are already
    // changed.
    box->SaveUndoState();
    CheckSizes(true);
    box->SetXPos(edtPosX->value());
    box->SetYPos(edtPosY->value());
    box->SetWidth(edtWidth->value());
    box->SetHeight(edtHeight->value());
    // With square corners CheckSizes has left the radius as entered, and it is stored that way
    // along with the switched-off flag.
    box->SetCornerRadiusMm(edtCornerRadius->value());
    box->SetLineWidthMm(edtLineWidth->value());
    box->SetName(edtName->text());
    box->SetSolidFilled(chkSolid->isChecked());
    box->SetBlackCovering(chkBlackCovering->isChecked());
    box->SetPrintable(chkPrintable->isChecked());
    box->SetRoundedCorner(chkRoundedCorner->isChecked());
    // Said once the object holds the values, before the dialog closes.
    ReportFixes();
    accept();
}

int RunRechteckDialog(TGraphRechteck* box)
{
    return RunObjectDialog<TfrmRechteck>(box);
}
