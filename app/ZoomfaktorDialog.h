#pragma once
// The zoom factor dialog: sets the active label window's zoom to one of the eleven steps
// of the zoom table or to a free percentage. None of the step buttons needs to be
// checked: a free value that matches no step leaves them all clear.

#include <QDialog>

#include <array>

class QButtonGroup;
class QRadioButton;
class QPushButton;
class TIntSpinField;

class TfrmZoomfaktor : public QDialog {
    Q_OBJECT

public:
    // The help F1 opens (the form has no Help button).
    static constexpr int kHelpContext = 131407;

    // The field's value of each step button, in step order.
    static constexpr std::array<int, 11> kStepValues = {25, 37, 50, 75, 100, 150, 200, 250, 300, 400, 500};

    explicit TfrmZoomfaktor(QWidget* parent = nullptr);

    // The step buttons rb25 .. rb500 at their step index.
    std::array<QRadioButton*, 11> rbStep{};
    TIntSpinField* edZoom = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdAbbrechen = nullptr;

    // Unchecks every step button.
    void ClearPresetButtons();
    // Writes the field without the change handler clearing the buttons.
    void SetZoomValue(int value);
    // The checked step button's index; -1 when none is checked.
    int CheckedStep() const;

public slots:
    // Takes the active label window's zoom: its step button and value, or a value
    // between the steps with no button checked; 25 and no button without a window.
    void FormShow();
    void cmdOkClick();
    // A typed value checks the button of the same value and clears the others.
    void edZoomChange();
    // Below 25 becomes 25.
    void edZoomExit();
    void rb25Click();
    void rb37Click();
    void rb50Click();
    void rb75Click();
    void rb100Click();
    void rb150Click();
    void rb200Click();
    void rb250Click();
    void rb300Click();
    void rb400Click();
    void rb500Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void StepClick(int step);

    QButtonGroup* m_pSteps = nullptr;
    // Set while a button (or the opening) writes the field.
    bool m_bSetting = false;
};

// Shows the zoom factor dialog; mrOk (1) or mrCancel (2). OK changes the zoom only when
// a label window is active.
int ShowZoomfaktorDialog();
