#pragma once
// F1, the help key of every form. The modal runner (DialogSupport.h) gives it to each
// dialog it runs, the main window to itself; no form binds it on its own.
//
// In a dialog F1 does what the dialog's Help button does: it clicks the button (the
// QAbstractButton named "cmdHelp"), so the key and the button run the same handler and
// open the same page; while the button is hidden or disabled the key does nothing
// either. A dialog without a Help button opens the context number it was given with
// SetFormHelpContext; one without either ignores F1. That holds during a print run too:
// the run's own dialogs (print dialog, print list) answer as their Help buttons do;
// only while the program runs quiet a dialog's F1 opens nothing.
// In the main window F1 opens nothing while a print run goes on or the program runs
// quiet (HelpKeyAllowed).

#include <functional>

class QDialog;
class QWidget;

// Binds F1 on window (its whole window, not only one control) to showHelp. A window
// keeps one binding: a second call replaces the handler.
void InstallHelpKey(QWidget* window, std::function<void()> showHelp);

// False while a print run is active or the program runs quiet: the main window's F1
// then opens nothing.
bool HelpKeyAllowed();
// Whether the program runs quiet: no form's F1 opens anything then.
bool ProgramRunsQuiet();

// The help context a form without a Help button opens on F1.
void SetFormHelpContext(QWidget* form, int context);
// The context given with SetFormHelpContext; 0 when none was.
int FormHelpContext(const QWidget* form);

// What F1 does in a dialog (see above).
void ShowFormHelp(QDialog& dialog);
