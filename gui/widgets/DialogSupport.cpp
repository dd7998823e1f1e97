#include "gui/widgets/DialogSupport.h"

#include "core/Services.h"
#include "core/TraceThread.h"
#include "gui/widgets/HelpKey.h"
#include "gui/widgets/WidgetHelpers.h"
#include "document/Etikette.h"
#include "model/GraphAtom.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Dialogs run on the user-interface thread only, so the runner needs no lock.
TModalDialogRunner& InstalledRunner()
{
    static TModalDialogRunner runner;
    return runner;
}

// Platforms without a screen anybody looks at: a modal loop there would wait for ever.
bool NobodySeesWindows()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

// The forms RunModalDialog runs, innermost last. A test's runner shows them without a
// modal loop, so Qt's own list of modal windows does not know them.
std::vector<QPointer<QDialog>>& RunningForms()
{
    static std::vector<QPointer<QDialog>> forms;
    return forms;
}

// Keeps the form on the list while it runs, also when the run throws.
class TRunningForm {
public:
    explicit TRunningForm(QDialog& dialog) : m_pDialog(&dialog) { RunningForms().push_back(&dialog); }
    ~TRunningForm()
    {
        std::vector<QPointer<QDialog>>& forms = RunningForms();
        forms.erase(std::remove_if(forms.begin(), forms.end(),
                                   [this](const QPointer<QDialog>& form) { return !form || form == m_pDialog; }),
                    forms.end());
    }
    TRunningForm(const TRunningForm&) = delete;
    TRunningForm& operator=(const TRunningForm&) = delete;

private:
    QDialog* m_pDialog;
};

QWidget* ProgramMainWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(window))
            return window;
    return nullptr;
}

// Gives the dialog the window it belongs to as its Qt parent. A parent of another
// window (the main window, or the window that was active when the form was built)
// would let the window manager stack the dialog below the form that opened it, and a
// dialog without a parent is kept with no window of the program, so that a message
// box over the main window raises the main window above it.
void GiveOwner(QDialog& dialog)
{
    QWidget* parent = dialog.parentWidget();
    QWidget* owner = InnermostForm();
    if (!owner && !parent)
        owner = DialogOwner();
    if (!owner || owner == &dialog || dialog.isAncestorOf(owner) || (parent && parent->window() == owner))
        return;
    dialog.setParent(owner, dialog.windowFlags());
}

QString DialogName(const QDialog& dialog)
{
    return dialog.objectName().isEmpty() ? QString::fromLatin1(dialog.metaObject()->className())
                                         : dialog.objectName();
}

}  // namespace

TModalDialogRunner SetModalDialogRunner(TModalDialogRunner runner)
{
    return std::exchange(InstalledRunner(), std::move(runner));
}

int RunModalDialog(QDialog& dialog)
{
    int result = QDialog::Rejected;
    InstallHelpKey(&dialog, [&dialog] {
        if (!ProgramRunsQuiet())
            ShowFormHelp(dialog);
    });
    GiveOwner(dialog);
    KeepTitleVisible(&dialog);
    const TRunningForm running(dialog);
    // A copy: the runner may install another one for a sub-dialog while it runs.
    if (const TModalDialogRunner runner = InstalledRunner()) {
        result = runner(dialog);
    } else if (NobodySeesWindows()) {
        WriteTrace(2, QStringLiteral("W"), QStringLiteral("Dialog"),
                   DialogName(dialog) + QStringLiteral(": ohne Anzeige nicht gezeigt, abgebrochen"));
    } else {
        result = dialog.exec();
    }
    return result == QDialog::Accepted ? int(mrOk) : int(mrCancel);
}

QWidget* InnermostForm()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    const std::vector<QPointer<QDialog>>& forms = RunningForms();
    for (auto form = forms.rbegin(); form != forms.rend(); ++form)
        if (*form && (*form)->isVisible())
            return form->data();
    return nullptr;
}

QWidget* DialogOwner()
{
    if (QWidget* form = InnermostForm())
        return form;
    // Not a floating tool bar or a tool window: a dialog stays with the program's
    // windows, not with a bar that may dock while it is open.
    QWidget* active = QApplication::activeWindow();
    if (active && (qobject_cast<QDialog*>(active) || qobject_cast<QMainWindow*>(active)))
        return active;
    if (QWidget* main = ProgramMainWindow())
        return main;
    return active;
}

bool RefuseDialogWhileQuiet(const QString& dialogName)
{
    const TProgramServices* services = Services();
    if (!services || !services->GetQuiet())
        return false;
    WriteTrace(2, QStringLiteral("W"), QStringLiteral("Dialog"),
               dialogName + QStringLiteral(": nicht gezeigt, da das Programm still läuft, abgebrochen"));
    return true;
}

void ShowDialogHelp(int helpContext)
{
    if (TProgramServices* services = Services())
        services->ShowHelpContext(helpContext);
}

TOpenDialogGuard::TOpenDialogGuard(TLabelContext* document) : m_pDocument(dynamic_cast<TEtikette*>(document))
{
    if (m_pDocument)
        m_pDocument->BeginDialog();
}

TOpenDialogGuard::TOpenDialogGuard(const TGraphAtom* object)
    : TOpenDialogGuard(object ? object->GetEtikette() : nullptr)
{
}

TOpenDialogGuard::~TOpenDialogGuard()
{
    if (m_pDocument)
        m_pDocument->EndDialog();
}
