#pragma once
// What every dialog entry of the window layer shares: the modal run through a
// replaceable runner, the open-dialog count of the edited label, the quiet rule and the
// help button.
//
// An entry function typically reads:
//
//   int RunKreisDialog(TGraphKreis* circle)
//   {
//       if (RefuseDialogWhileQuiet(QStringLiteral("TfrmKreis")))
//           return mrCancel;
//       TOpenDialogGuard guard(circle);
//       TfrmKreis form(circle);
//       return RunModalDialog(form);
//   }

#include <QApplication>
#include <QString>

#include <functional>

class QDialog;
class QWidget;
class TEtikette;
class TGraphAtom;
class TLabelContext;

// Runs a built dialog and returns its result() as exec() would. Tests (and harnesses)
// install one that shows the dialog without a modal loop, drives its widgets by object
// name and returns the result the dialog ended with.
using TModalDialogRunner = std::function<int(QDialog& dialog)>;

// Installs runner for every later RunModalDialog (an empty one restores exec()) and
// returns the one installed before, so that a scoped runner can put it back.
TModalDialogRunner SetModalDialogRunner(TModalDialogRunner runner);

// Shows dialog modally and returns the modal result: 1 (mrOk) when it was accepted
// (QDialog::Accepted), 2 (mrCancel) for any other end. F1 in the dialog opens its help
// (HelpKey.h). The dialog first gets its owner as Qt parent, so that the window
// manager keeps it above the form that opened it, and that form above the main window:
// the innermost open form (InnermostForm) when it has another parent or none, else
// DialogOwner when it has none. Uses the installed runner, else
// exec(); without a runner on a platform nobody sees ("offscreen", "minimal") it opens
// nothing, writes a warning trace and returns 2, so an unattended program never waits
// on a window.
int RunModalDialog(QDialog& dialog);

// The form a box or dialog opened now comes from: the innermost modal window that is
// shown (a form run by RunModalDialog, a message box, the print progress window), also
// when a test's runner shows the forms without a modal loop; null when none is open.
QWidget* InnermostForm();

// The window a message box, question or dialog opened now belongs to: InnermostForm,
// else the active dialog or main window, else the program's main window; null only
// while the program shows no window.
QWidget* DialogOwner();

// The quiet rule of the entries: while the program is quiet (command line,
// automation) no dialog opens. True then, after a trace line naming the dialog; the
// entry returns 2 (mrCancel) without building its form.
bool RefuseDialogWhileQuiet(const QString& dialogName);

// The help button of a dialog: the program's help for the context number (nothing
// without program services).
void ShowDialogHelp(int helpContext);

// Raises the open-dialog count of the edited label (TEtikette::BeginDialog) while it
// lives and lowers it again when it goes, also when the dialog throws. Does nothing for
// a label context that is no label document, or none (an object without a document).
class TOpenDialogGuard {
public:
    explicit TOpenDialogGuard(TLabelContext* document);
    // The document of the object (its owner).
    explicit TOpenDialogGuard(const TGraphAtom* object);
    ~TOpenDialogGuard();
    TOpenDialogGuard(const TOpenDialogGuard&) = delete;
    TOpenDialogGuard& operator=(const TOpenDialogGuard&) = delete;

    // The label whose count is raised; null when none is.
    TEtikette* Document() const { return m_pDocument; }

private:
    TEtikette* m_pDocument = nullptr;
};

// The entry of a dialog whose form is made for one object (Form(object, parent)) and
// does nothing more around the modal run: the quiet rule (named by the form's class),
// the open-dialog count, the form shown modally over the active window; its modal
// result.
template <class Form, class Object>
int RunObjectDialog(Object* object)
{
    if (RefuseDialogWhileQuiet(QString::fromLatin1(Form::staticMetaObject.className())))
        return 2;
    TOpenDialogGuard guard(object);
    Form form(object, QApplication::activeWindow());
    return RunModalDialog(form);
}
