#pragma once
// The properties dialog of a box: position, size, fill, rounded corners with their
// radius and the line width. A line width wider than half the smaller side, or a
// corner radius outside what the box allows, is red while typing and clamped on OK.
// The object changes only on OK, behind one undo step.

#include "gui/objects/ShapeDialogFrame.h"

class QCheckBox;
class TFloatSpinField;
class TGraphRechteck;

class TfrmRechteck : public TShapeDialogFrame {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 131329;

    // pGraphRechteck may not be null.
    explicit TfrmRechteck(TGraphRechteck* pGraphRechteck, QWidget* parent = nullptr);

    TFloatSpinField* edtWidth = nullptr;
    TFloatSpinField* edtHeight = nullptr;
    TFloatSpinField* edtCornerRadius = nullptr;
    QCheckBox* chkSolid = nullptr;
    QCheckBox* chkRoundedCorner = nullptr;

public slots:
    void cmdOkClick() override;
    void chkSolidClick();
    void chkRoundedCornerClick();
    void edtWidthChange();
    void edtHeightChange();
    void edtLineWidthChange();
    void edtCornerRadiusChange();

public:
    // Paints the line width and (with rounded corners) the corner radius red when the
    // box does not allow them; with fix they become the limits instead, the line width
    // first.
    void CheckSizes(bool fix);

private:
    TGraphRechteck* m_pGraphRechteck;
};

// The installed entry ShowRechteckDialog: 1 on OK, 2 otherwise (also while quiet).
int RunRechteckDialog(TGraphRechteck* box);
