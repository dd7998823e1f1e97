#pragma once
// The properties dialog of a circle or ellipse: the centre, one radius (circle) or two
// (ellipse), the line width (red while wider than the smaller radius, clamped on OK)
// and fill. The object changes only on OK, behind one undo step.

#include "gui/objects/ShapeDialogFrame.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class TFloatSpinField;
class TGraphKreis;

class TfrmKreis : public TShapeDialogFrame {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 131231;

    // pGraphKreis may not be null.
    explicit TfrmKreis(TGraphKreis* pGraphKreis, QWidget* parent = nullptr);

    QGroupBox* grpTyp = nullptr;
    QRadioButton* rbKreis = nullptr;
    QRadioButton* rbEllipse = nullptr;
    QLabel* lblRadius1 = nullptr;
    QLabel* lblRadius2 = nullptr;
    QLabel* lblRadius2Unit = nullptr;
    TFloatSpinField* edtRadius1 = nullptr;
    TFloatSpinField* edtRadius2 = nullptr;
    QCheckBox* chkSolid = nullptr;
    QLabel* imgHelpKreis = nullptr;
    QLabel* imgHelpEllipse = nullptr;

public slots:
    void cmdOkClick() override;
    void rbKreisClick();
    void rbEllipseClick();
    void chkSolidClick();
    void edtRadius1Change();
    void edtRadius2Change();
    void edtLineWidthChange();

public:
    // Paints the line width red when it is wider than the smaller shown radius; with
    // fix it becomes that radius instead.
    void CheckLineWidth(bool fix);

private:
    TGraphKreis* m_pGraphKreis;
    bool m_bUpdating = false;
};

// The installed entry ShowKreisDialog: 1 on OK, 2 otherwise (also while quiet).
int RunKreisDialog(TGraphKreis* circle);
