#pragma once
// Setters for the update handlers: a state is written only when it differs, so that an
// update that changes nothing sends no signals and repaints nothing.

#include <QAction>
#include <QWidget>

inline void SetEnabled(QAction* action, bool enabled)
{
    if (action->isEnabled() != enabled)
        action->setEnabled(enabled);
}

inline void SetChecked(QAction* action, bool checked)
{
    if (action->isChecked() != checked)
        action->setChecked(checked);
}

inline void SetVisible(QAction* action, bool visible)
{
    if (action->isVisible() != visible)
        action->setVisible(visible);
}

inline void SetEnabled(QWidget* widget, bool enabled)
{
    if (widget->isEnabled() != enabled)
        widget->setEnabled(enabled);
}
