#include "gui/widgets/DialogSupport.h"

#include "core/Services.h"
#include "core/TraceThread.h"
#include "gui/widgets/HelpKey.h"
#include "document/Etikette.h"
#include "model/GraphAtom.h"
#include "platform/MessageBox.h"

#include <QDialog>
#include <QGuiApplication>

#include <utility>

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
    // A copy: the runner may install another one for a sub-dialog while it runs.
    if (const TModalDialogRunner runner = InstalledRunner()) {
        result = runner(dialog);
    } else if (NobodySeesWindows()) {
        WriteTrace(2, QStringLiteral("W"), QStringLiteral("Dialog"),
                   DialogName(dialog) + QStringLiteral(": not shown without a display, cancelled"));
    } else {
        result = dialog.exec();
    }
    return result == QDialog::Accepted ? int(mrOk) : int(mrCancel);
}

bool RefuseDialogWhileQuiet(const QString& dialogName)
{
    const TProgramServices* services = Services();
    if (!services || !services->GetQuiet())
        return false;
    WriteTrace(2, QStringLiteral("W"), QStringLiteral("Dialog"),
               dialogName + QStringLiteral(": not shown while the program runs quiet, cancelled"));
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
