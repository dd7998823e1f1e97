#pragma once
// The events of the linked size fields (font height, width, E height) of the text
// dialogs: a spin step recalculates at once, its direction deciding how a bitmap font's
// magnification rounds; a typed value is taken when the field is left and its value
// differs from the one it had on entering. Nothing recalculates while the dialog's
// updating flag is set (the dialog writing the fields itself).
//
// An empty field (the text group dialog's undetermined sizes) gives no value: leaving it
// empty recalculates nothing, and a field filled from empty counts as changed even when
// it holds the minimum the empty field stood for.

#include "gui/objects/TextFontSizes.h"

#include <QObject>

#include <functional>

class TFloatSpinField;

class TSizeFieldEvents : public QObject {
    Q_OBJECT
public:
    // recalc: the dialog's RecalcFontSizes(changed field, whether the spin direction
    // decides); updating: the dialog's updating flag.
    using Recalc = std::function<void(TFontSizeField field, bool spinDecides)>;
    TSizeFieldEvents(QObject* parent, const bool& updating, Recalc recalc);

    // The Change, UpClick, DownClick, Enter and Exit handlers of a size field.
    void Connect(TFloatSpinField* field, TFontSizeField which);
    // The handlers of the height, width and E-height fields.
    void Connect(TFloatSpinField* height, TFloatSpinField* width, TFloatSpinField* eHeight);

    // The rounding the last spin click asks for when the spin direction decides: up
    // after an up-click, down after a down-click; nearest otherwise.
    TSizeRounding Rounding(bool spinDecides) const;
    // Forgets the spin direction (after every recalculation).
    void ClearDirection();

private:
    void Change(TFontSizeField which);
    void Exit(TFloatSpinField* field, TFontSizeField which);

    const bool& m_bUpdating;
    Recalc m_recalc;
    bool m_bUpClick = false;
    bool m_bDownClick = false;
    double m_dValueAtEntry = 0.0;
    bool m_bEmptyAtEntry = false;
};
