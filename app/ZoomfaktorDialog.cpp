/*
 * Lets the user pick a zoom for the active label window by step button or by typed percentage, and
 * hands it over on OK. Button and field mirror each other: a step click writes the field through
 * SetZoomValue, and a typed value reaches edZoomChange, which rechecks the buttons. The m_bSetting
 * flag keeps the first direction from triggering the second. FormShow loads the current zoom when
 * the dialog opens, and cmdOkClick looks the window up again and prefers a checked step to the
 * number in the field.
 */
#include "app/ZoomfaktorDialog.h"

#include "app/FormBuilder.h"
#include "app/MainForm.h"
#include "gui/document/MDIChild.h"
#include "gui/widgets/DialogSupport.h"
#include "gui/widgets/HelpKey.h"
#include "gui/widgets/SpinFields.h"
#include "platform/MessageBox.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr const char* kForm = "frmZoomfaktor";
constexpr int kMinimumPercent = 25;

QString Caption(const char* component) { return FormCaption(kForm, component); }

TMDIChild* ActiveLabelWindow() { return MainForm ? MainForm->GetActiveLabelWindow() : nullptr; }

}  // namespace

TfrmZoomfaktor::TfrmZoomfaktor(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::fromLatin1(kForm));
    SetFormHelpContext(this, kHelpContext);
    setWindowTitle(Caption("Caption"));

    // The names, captions, handlers and kStepValues are parallel lists in step order. The position
    // is also the button's id in the group, so a new step must go into the same place in each of
    // them.
    static constexpr const char* kNames[] = {"rb25",  "rb37",  "rb50",  "rb75",  "rb100", "rb150",
                                             "rb200", "rb250", "rb300", "rb400", "rb500"};
    static constexpr const char* kCaptions[] = {"25%",  "37.5%", "50%",  "75%",  "100%", "150%",
                                                "200%", "250%",  "300%", "400%", "500%"};
    m_pSteps = new QButtonGroup(this);
    for (int step = 0; step < int(rbStep.size()); ++step) {
        rbStep[step] = Named(new QRadioButton(QString::fromLatin1(kCaptions[step]), this), kNames[step]);
        m_pSteps->addButton(rbStep[step], step);
    }
    void (TfrmZoomfaktor::*const handlers[])() = {
        &TfrmZoomfaktor::rb25Click,  &TfrmZoomfaktor::rb37Click,  &TfrmZoomfaktor::rb50Click,
        &TfrmZoomfaktor::rb75Click,  &TfrmZoomfaktor::rb100Click, &TfrmZoomfaktor::rb150Click,
        &TfrmZoomfaktor::rb200Click, &TfrmZoomfaktor::rb250Click, &TfrmZoomfaktor::rb300Click,
        &TfrmZoomfaktor::rb400Click, &TfrmZoomfaktor::rb500Click};
    // The clicked signal comes from a user's click and not from setChecked, so checking buttons in
    // code does not call these handlers.
    for (int step = 0; step < int(rbStep.size()); ++step)
        connect(rbStep[step], &QRadioButton::clicked, this, handlers[step]);

    // The field accepts values from 0, not 25, because typing 100 passes through 1 and 10;
    // edZoomExit raises a value that is too small once the field is left.
    edZoom = Named(new TIntSpinField(0, kStepValues.back(), 1, this), "edZoom");
    edZoom->setValue(kMinimumPercent);
    connect(edZoom, &TIntSpinField::valueChanged, this, &TfrmZoomfaktor::edZoomChange);
    connect(edZoom, &TIntSpinField::left, this, &TfrmZoomfaktor::edZoomExit);

    // Three columns: the steps below 100 %, 100 %, the steps above.
    auto* grid = new QGridLayout;
    grid->addWidget(CaptionLabel(kForm, "lblVerkleinern", this), 0, 0);
    grid->addWidget(CaptionLabel(kForm, "lblStandard", this), 0, 1);
    grid->addWidget(CaptionLabel(kForm, "lblVergroessern", this), 0, 2);
    // Steps 0 to 3 fill rows 1 to 4 on the left. On the right step 5 lands in row 1 and step 10 in
    // row 6, which leaves row 7 free for the caption of the field.
    for (int step = 0; step < 4; ++step)
        grid->addWidget(rbStep[step], step + 1, 0);
    grid->addWidget(rbStep[4], 1, 1);
    for (int step = 5; step < int(rbStep.size()); ++step)
        grid->addWidget(rbStep[step], step - 4, 2);
    grid->addWidget(CaptionLabel(kForm, "lblVariabel", this), 7, 1);
    grid->addWidget(edZoom, 8, 1);
    grid->addWidget(new QLabel(QStringLiteral("%"), this), 8, 2);

    const TFormButtons buttons = AddFormButtons(this, true, false);
    cmdOk = buttons.cmdOk;
    cmdAbbrechen = buttons.cmdAbbrechen;
    connect(cmdOk, &QPushButton::clicked, this, &TfrmZoomfaktor::cmdOkClick);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons.box);
}

void TfrmZoomfaktor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for example on restoring a minimised
    // window; reloading then would discard what the user has chosen but not confirmed.
    if (!event->spontaneous())
        FormShow();
}

void TfrmZoomfaktor::FormShow()
{
    TMDIChild* child = ActiveLabelWindow();
    if (!child)
        return;
    ClearPresetButtons();
    const TEtikette& document = child->GetEtikette();
    const int step = document.GetZoomIndex();
    // An index outside the table stands for a free factor, and it must not reach the array.
    if (step >= 0 && step < int(rbStep.size())) {
        rbStep[step]->setChecked(true);
        SetZoomValue(kStepValues[step]);
    } else {
        // Between the steps: the whole percentage, and no button, also where the
        // truncated value happens to be a step's.
        SetZoomValue(int(document.GetZoomFactor() * 100.0));
    }
}

void TfrmZoomfaktor::ClearPresetButtons()
{
    // An exclusive group keeps one button checked; only a non-exclusive one lets all go.
    m_pSteps->setExclusive(false);
    for (QRadioButton* button : rbStep)
        button->setChecked(false);
    m_pSteps->setExclusive(true);
}

void TfrmZoomfaktor::SetZoomValue(int value)
{
    // The field signals its change while setValue runs, so the flag has to be set around exactly
    // this call. Without it, edZoomChange would clear and recheck the buttons.
    m_bSetting = true;
    edZoom->setValue(value);
    m_bSetting = false;
}

int TfrmZoomfaktor::CheckedStep() const { return m_pSteps->checkedId(); }

void TfrmZoomfaktor::edZoomChange()
{
    if (!isVisible() || m_bSetting)
        return;
    // Clearing first means that 110 leaves no button checked, while 100 checks step 4.
    ClearPresetButtons();
    for (int step = 0; step < int(rbStep.size()); ++step) {
        if (edZoom->value() == kStepValues[step])
            rbStep[step]->setChecked(true);
    }
}

void TfrmZoomfaktor::edZoomExit()
{
    // The flag is not set here, so the correction passes through edZoomChange: typing 10 and
    // leaving the field gives 25 and checks the 25% button.
    if (edZoom->value() < kMinimumPercent)
        edZoom->setValue(kMinimumPercent);
}

void TfrmZoomfaktor::StepClick(int step)
{
    // After a real click the button is checked already; this keeps the slots correct when they are
    // called directly.
    rbStep[step]->setChecked(true);
    SetZoomValue(kStepValues[step]);
}

void TfrmZoomfaktor::rb25Click() { StepClick(0); }
void TfrmZoomfaktor::rb37Click() { StepClick(1); }
void TfrmZoomfaktor::rb50Click() { StepClick(2); }
void TfrmZoomfaktor::rb75Click() { StepClick(3); }
void TfrmZoomfaktor::rb100Click() { StepClick(4); }
void TfrmZoomfaktor::rb150Click() { StepClick(5); }
void TfrmZoomfaktor::rb200Click() { StepClick(6); }
void TfrmZoomfaktor::rb250Click() { StepClick(7); }
void TfrmZoomfaktor::rb300Click() { StepClick(8); }
void TfrmZoomfaktor::rb400Click() { StepClick(9); }
void TfrmZoomfaktor::rb500Click() { StepClick(10); }

void TfrmZoomfaktor::cmdOkClick()
{
    if (TMDIChild* child = ActiveLabelWindow()) {
        // A checked step wins over the field because the field holds whole numbers only. Typing 37
        // checks step 1, so OK sets the table's step and not a factor of 0.37.
        const int step = CheckedStep();
        if (step >= 0) {
            child->GetEtikette().SetZoomIndex(step);
            child->UpdateScrollBars();
            child->UpdateImages();
        } else {
            child->SetZoomFactor(edZoom->value() * 0.01);
        }
    }
    // The dialog closes with OK even when no label window is there to take the zoom.
    accept();
}

int ShowZoomfaktorDialog()
{
    if (RefuseDialogWhileQuiet(QStringLiteral("TfrmZoomfaktor")))
        return mrCancel;
    TfrmZoomfaktor form(MainForm);
    return RunModalDialog(form);
}
