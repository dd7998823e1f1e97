/*
 * Edits a line as a start point and a vector, and shows that vector in two linked forms: width and
 * height, and direction and length. A change in one form recalculates the other, with m_bUpdating
 * stopping the change from coming back. Width and height are the form that counts: the line width
 * check and cmdOkClick read them, not direction and length. The constructor fills the fields first
 * and connects their signals last.
 */
#include "gui/objects/LinieDialog.h"

#include "gui/widgets/DialogSupport.h"
#include "gui/widgets/SpinFields.h"
#include "model/GeometryLimits.h"
#include "model/GraphLinie.h"
#include "platform/Translator.h"
#include "platform/Types.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

#include <cmath>

namespace {

constexpr char kForm[] = "FRMLINIE";

// Sets a field of two decimals; a value that shows as zero is shown without a sign
// (a vector turned by 90 degrees has a height of about -1e-15, not "-0.00").
void SetMmValue(TFloatSpinField* field, double value)
{
    // -0.004 rounds to zero hundredths and is set as plain 0; -0.006 rounds to -1 and keeps its
    // value and sign.
    if (std::round(value * 100.0) == 0.0)
        value = 0.0;
    field->setValue(value);
}

}  // namespace

TfrmLinie::TfrmLinie(TGraphLinie* pGraphLinie, QWidget* parent)
    : TShapeDialogFrame(kForm, "TfrmLinie", kHelpContext, parent), m_pGraphLinie(pGraphLinie)
{
    TV_ASSERT(pGraphLinie, "pGraphLinie");

    grpVektor = NewGroupBox("grpVektor");
    // Width and height are signed, as the end may lie on either side of the start; the length
    // below starts at 0 and leaves the sense to the direction.
    edtWidth = NewMmField(grpVektor, "edtWidth", -kMaxPositionMm, kMaxPositionMm);
    edtHeight = NewMmField(grpVektor, "edtHeight", -kMaxPositionMm, kMaxPositionMm);
    TFieldRows vector(new QGridLayout(grpVektor), kForm);
    vector.Add("lblWidth", edtWidth, "lblMm");
    vector.Add("lblHeight", edtHeight, "lblMm");

    grpLinie = NewGroupBox("grpLinie");
    edtDirection = NewDegreeField(grpLinie, "edtDirection", 0.0, 360.0);
    edtLength = NewMmField(grpLinie, "edtLength", 0.0, kMaxPositionMm);
    TFieldRows line(new QGridLayout(grpLinie), kForm);
    line.Add("lblDirection", edtDirection, "lblGrad");
    line.Add("lblLength", edtLength, "lblMm");

    imgHelpLineGer = NewHelpPicture(this, "imgHelpLineGer", QStringLiteral("line-de.svg"));
    imgHelpLineRuss = NewHelpPicture(this, "imgHelpLineRuss", QStringLiteral("line-ru.svg"));
    imgHelpLineEng = NewHelpPicture(this, "imgHelpLineEng", QStringLiteral("line-en.svg"));

    Rows().AddWide(grpVektor);
    Rows().AddWide(grpLinie);
    AddLineWidthRow();
    AddCheckBoxes({});
    // The picture of the interface language, at the German one's place.
    const TTranslator::Language language = TTranslator::Instance().GetLanguage();
    for (QLabel* picture : {imgHelpLineGer, imgHelpLineRuss, imgHelpLineEng})
        AddHelpPicture(picture);
    // At most one picture shows; a language other than these three would show none.
    imgHelpLineGer->setVisible(language == TTranslator::German);
    imgHelpLineRuss->setVisible(language == TTranslator::Russian);
    imgHelpLineEng->setVisible(language == TTranslator::English);

    {
        QScopedValueRollback<bool> updating(m_bUpdating, true);
        const TGraphLinie* object = pGraphLinie;
        edtName->setText(object->GetName());
        edtPosX->setValue(object->GetVectorBeginXPosMm());
        edtPosY->setValue(object->GetVectorBeginYPosMm());
        // The vector is end minus start: a start at 10 and an end at 4 give -6.
        SetMmValue(edtWidth, object->GetVectorEndXPosMm() - object->GetVectorBeginXPosMm());
        SetMmValue(edtHeight, object->GetVectorEndYPosMm() - object->GetVectorBeginYPosMm());
        UpdateDirectionLength();
        edtLineWidth->setValue(object->GetLineWidthMm());
        chkBlackCovering->setChecked(object->GetBlackCovering());
        chkPrintable->setChecked(object->GetPrintable());
    }
    CheckLineWidth(false);

    connect(edtWidth, &QDoubleSpinBox::valueChanged, this, &TfrmLinie::edtWidthChange);
    connect(edtHeight, &QDoubleSpinBox::valueChanged, this, &TfrmLinie::edtHeightChange);
    connect(edtDirection, &QDoubleSpinBox::valueChanged, this, &TfrmLinie::edtDirectionChange);
    connect(edtLength, &QDoubleSpinBox::valueChanged, this, &TfrmLinie::edtLengthChange);
    connect(edtLineWidth, &QDoubleSpinBox::valueChanged, this, &TfrmLinie::edtLineWidthChange);
}

// Recalculates direction and length from width and height. Without the flag, setting them would
// run UpdateVector and overwrite the typed width and height with values worked out from rounded or
// clamped fields. The rollback restores the flag's former value, so the call from the constructor
// leaves it set there.
void TfrmLinie::UpdateDirectionLength()
{
    double degrees = 0.0;
    double length = 0.0;
    VectorToDirectionLength(edtWidth->value(), edtHeight->value(), degrees, length);
    QScopedValueRollback<bool> updating(m_bUpdating, true);
    edtDirection->setValue(degrees);
    edtLength->setValue(length);
}

// The opposite way, from direction and length to width and height. With length 0 the vector
// becomes zero, but a direction already typed stays, because the flag keeps UpdateDirectionLength
// from running.
void TfrmLinie::UpdateVector()
{
    double dx = 0.0;
    double dy = 0.0;
    DirectionLengthToVector(edtDirection->value(), edtLength->value(), dx, dy);
    QScopedValueRollback<bool> updating(m_bUpdating, true);
    SetMmValue(edtWidth, dx);
    SetMmValue(edtHeight, dy);
}

void TfrmLinie::edtWidthChange()
{
    if (!m_bUpdating)
        UpdateDirectionLength();
    CheckLineWidth(false);
}

void TfrmLinie::edtHeightChange()
{
    edtWidthChange();
}

void TfrmLinie::edtDirectionChange()
{
    if (!m_bUpdating)
        UpdateVector();
    // UpdateVector sets width before height, so a check run by the first signal can still see the
    // old height. This last call sees both new values.
    CheckLineWidth(false);
}

void TfrmLinie::edtLengthChange()
{
    edtDirectionChange();
}

void TfrmLinie::edtLineWidthChange()
{
    CheckLineWidth(false);
}

// Does not test m_bUpdating, so it also runs in the middle of an update; clearing the alarm first
// lets the latest check decide what shows.
void TfrmLinie::CheckLineWidth(bool fix)
{
    TV_ASSERT(m_pGraphLinie, "m_pGraphLinie");
    edtLineWidth->SetAlarm(false);
    double lineWidth = edtLineWidth->value();
    const bool allowed = TGraphLinie::CheckLineWidth(edtWidth->value(), edtHeight->value(), lineWidth, fix);
    ShowCheck(edtLineWidth, allowed, lineWidth, fix);
}

void TfrmLinie::cmdOkClick()
{
    TV_ASSERT(m_pGraphLinie, "m_pGraphLinie");
    // Taking the focus makes a spin field finish text still being typed, so a new direction or
    // length reaches width and height before they are read.
    cmdOk->setFocus();
    TGraphLinie* line = m_pGraphLinie;
    line->SaveUndoState();
    // Comes before the line width is read below, and after the undo state is saved.
    CheckLineWidth(true);
    const double x = edtPosX->value();
    const double y = edtPosY->value();
    line->SetVectorBeginXPosMm(x);
    line->SetVectorBeginYPosMm(y);
    // The end is stored relative to the start, so a new start moves the whole line: with width -6,
    // a start moved from 10 to 20 takes the end from 4 to 14.
    line->SetVectorEndXPosMm(x + edtWidth->value());
    line->SetVectorEndYPosMm(y + edtHeight->value());
    line->SetLineWidthMm(edtLineWidth->value());
    line->SetName(edtName->text());
    line->SetBlackCovering(chkBlackCovering->isChecked());
    line->SetPrintable(chkPrintable->isChecked());
    // The line's box follows its vector.
    line->AdjustToSize(0);
    // Said once the object holds the values, before the dialog closes.
    ReportFixes();
    accept();
}

int RunLinieDialog(TGraphLinie* line)
{
    return RunObjectDialog<TfrmLinie>(line);
}
