/*
 * Turns the signals of the size fields into calls of one recalculation callback. A click sets a
 * direction flag, which the value change after it and Rounding read. The flag stays set until the
 * owner calls ClearDirection, so the owner has to do that after each recalculation.
 */
#include "gui/objects/SizeFieldEvents.h"

#include "gui/widgets/SpinFields.h"

#include <utility>

TSizeFieldEvents::TSizeFieldEvents(QObject* parent, const bool& updating, Recalc recalc)
    : QObject(parent), m_bUpdating(updating), m_recalc(std::move(recalc))
{
}

void TSizeFieldEvents::Connect(TFloatSpinField* field, TFontSizeField which)
{
    connect(field, &TFloatSpinField::upClicked, this, [this] { m_bUpClick = true; });
    connect(field, &TFloatSpinField::downClicked, this, [this] { m_bDownClick = true; });
    connect(field, &QDoubleSpinBox::valueChanged, this, [this, which] { Change(which); });
    connect(field, &TFloatSpinField::entered, this, [this, field] {
        // One pair of entry values serves all connected fields, because only one of them has the
        // keyboard focus at a time.
        m_dValueAtEntry = field->value();
        m_bEmptyAtEntry = field->IsEmpty();
    });
    connect(field, &TFloatSpinField::left, this, [this, field, which] { Exit(field, which); });
}

void TSizeFieldEvents::Connect(TFloatSpinField* height, TFloatSpinField* width, TFloatSpinField* eHeight)
{
    Connect(height, TFontSizeField::Height);
    Connect(width, TFontSizeField::Width);
    Connect(eHeight, TFontSizeField::EHeight);
}

TSizeRounding TSizeFieldEvents::Rounding(bool spinDecides) const
{
    if (spinDecides && m_bUpClick)
        return TSizeRounding::Up;
    if (spinDecides && m_bDownClick)
        return TSizeRounding::Down;
    // A typed value ends here even while a direction flag is still set, because Exit passes false.
    return TSizeRounding::Nearest;
}

void TSizeFieldEvents::ClearDirection()
{
    m_bUpClick = false;
    m_bDownClick = false;
}

void TSizeFieldEvents::Change(TFontSizeField which)
{
    // Only a spin step recalculates at once; a typed value is taken when the field is left.
    if (m_bUpdating || !(m_bUpClick || m_bDownClick))
        return;
    m_recalc(which, true);
}

void TSizeFieldEvents::Exit(TFloatSpinField* field, TFontSizeField which)
{
    if (m_bUpdating || field->IsEmpty())
        return;
    // Typing 3.00 over 3.00 is no change, so merely tabbing through the fields does not round the
    // sizes again.
    if (m_bEmptyAtEntry || field->value() != m_dValueAtEntry)
        m_recalc(which, false);
}
