#pragma once
// The properties dialog of a line: the start point, the vector as width and height and
// the same vector as direction (degrees clockwise from straight up) and length, each
// pair following the other; the line width (red while longer than the line, clamped
// on OK). The object changes only on OK, behind one undo step.

#include "gui/objects/ShapeDialogFrame.h"

class QGroupBox;
class QLabel;
class TFloatSpinField;
class TGraphLinie;

class TfrmLinie : public TShapeDialogFrame {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 131328;

    // pGraphLinie may not be null.
    explicit TfrmLinie(TGraphLinie* pGraphLinie, QWidget* parent = nullptr);

    QGroupBox* grpVektor = nullptr;
    QGroupBox* grpLinie = nullptr;
    TFloatSpinField* edtWidth = nullptr;
    TFloatSpinField* edtHeight = nullptr;
    TFloatSpinField* edtDirection = nullptr;
    TFloatSpinField* edtLength = nullptr;
    QLabel* imgHelpLineGer = nullptr;
    QLabel* imgHelpLineRuss = nullptr;
    QLabel* imgHelpLineEng = nullptr;

public slots:
    void cmdOkClick() override;
    void edtWidthChange();
    void edtHeightChange();
    void edtDirectionChange();
    void edtLengthChange();
    void edtLineWidthChange();

public:
    // Paints the line width red when it is longer than the line; with fix it becomes
    // the line's length instead.
    void CheckLineWidth(bool fix);
    // Direction and length from width and height; width and height from direction and
    // length.
    void UpdateDirectionLength();
    void UpdateVector();

private:
    TGraphLinie* m_pGraphLinie;
    bool m_bUpdating = false;
};

// The installed entry ShowLinieDialog: 1 on OK, 2 otherwise (also while quiet).
int RunLinieDialog(TGraphLinie* line);
