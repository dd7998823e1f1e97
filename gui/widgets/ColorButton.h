#pragma once
// A button that shows a colour sample and lets the user choose the colour in the
// colour dialog. The colour is a TColor (0x00BBGGRR, as the settings store it); the
// colour dialog works on QColor, with the bytes swapped both ways.

#include "platform/Types.h"

#include <QColor>
#include <QImage>
#include <QPushButton>
#include <QSize>

#include <functional>

// The colour sample of a button of buttonSize: an image two thirds of the button's
// width (width / 3 * 2 in whole numbers) and half its height (rounded toward zero),
// filled grey, then the rectangle shrunk by 1 pixel on every side filled black, then
// shrunk by 1 more filled with color. Empty for a size without room for it.
QImage PaintColorButton(QSize buttonSize, TColor color);

// Asks the user for a colour, starting at initial; true and color set when one was
// chosen, false (color unchanged) when the dialog was cancelled.
using TColorDialogRunner = std::function<bool(QColor& color, QWidget* parent)>;

// Installs runner for every later RunColorDialog (an empty one restores the default,
// Qt's own colour dialog run through RunModalDialog) and returns the one before.
TColorDialogRunner SetColorDialogRunner(TColorDialogRunner runner);

// The colour dialog started at color; true with the chosen colour in color, false
// (color unchanged) when cancelled.
bool RunColorDialog(TColor& color, QWidget* parent);

class TColorButton : public QPushButton {
    Q_OBJECT
public:
    explicit TColorButton(QWidget* parent = nullptr);

    TColor GetColor() const { return m_color; }
    // Sets the colour and redraws the sample (no colorChanged).
    void SetColor(TColor color);

signals:
    // The user chose a colour in the colour dialog.
    void colorChanged(TColor color);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ChooseColor();
    void UpdateSample();

    TColor m_color = clBlack;
};
