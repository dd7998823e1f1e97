#pragma once
// The program's own message boxes (installed by the program entry with
// SetMessageBoxHandler), and their safety net: on a display nobody looks at (Qt's
// offscreen or minimal platform, as an automation server started by the bus without a
// display has) no box opens; the text goes to the trace and the default button
// answers.

#include "platform/MessageBox.h"

#include <QString>

#include <memory>

class QMessageBox;
class QWidget;

// The program runs on a platform without a screen anybody sees.
bool IsHeadlessPlatform();

// The answer of the box's default button: No for a question whose second button is
// the default, else its first button (OK or Yes).
int DefaultMessageBoxAnswer(int buttons);

// The box ShowProgramMessageBox shows: icon, text as plain text, the standard buttons of
// the kind and the default button.
std::unique_ptr<QMessageBox> MakeProgramMessageBox(const QString& text, const QString& caption, TMsgIcon icon,
                                                   int buttons, QWidget* parent);

// The window a box shown now belongs to: the form that shows it (DialogOwner), else the
// main window. The box stacks above it, and the form stays above the main window.
QWidget* MessageBoxParent();

// Shows a box owned by MessageBoxParent(); on a headless platform writes the text to the
// trace instead and answers the default button.
int ShowProgramMessageBox(const QString& text, const QString& caption, TMsgIcon icon, int buttons);
