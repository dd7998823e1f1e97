/*
 * Binds F1 on a window to a handler and decides what the key opens in a dialog. The shortcut is
 * found again by its object name and the help context is kept as a dynamic property, so the code
 * holds no state of its own.
 */
#include "gui/widgets/HelpKey.h"

#include "core/PrintRunActive.h"
#include "core/Services.h"
#include "gui/widgets/DialogSupport.h"

#include <QAbstractButton>
#include <QDialog>
#include <QKeySequence>
#include <QShortcut>
#include <QVariant>

#include <utility>

namespace {

const char* const kHelpKeyName = "helpKey";
const char* const kHelpContextProperty = "helpContext";

}  // namespace

void InstallHelpKey(QWidget* window, std::function<void()> showHelp)
{
    auto* key = window->findChild<QShortcut*>(QLatin1String(kHelpKeyName), Qt::FindDirectChildrenOnly);
    if (key) {
        // The old handler has to go first, or F1 would run both.
        QObject::disconnect(key, &QShortcut::activated, nullptr, nullptr);
    } else {
        key = new QShortcut(QKeySequence(Qt::Key_F1), window);
        key->setObjectName(QLatin1String(kHelpKeyName));
        key->setContext(Qt::WindowShortcut);
    }
    QObject::connect(key, &QShortcut::activated, window, std::move(showHelp));
}

bool ProgramRunsQuiet()
{
    const TProgramServices* services = Services();
    // Without services the program counts as not quiet.
    return services && services->GetQuiet();
}

bool HelpKeyAllowed() { return !IsPrintRunActive() && !ProgramRunsQuiet(); }

void SetFormHelpContext(QWidget* form, int context) { form->setProperty(kHelpContextProperty, context); }

// A property that was not set converts to 0, which ShowFormHelp takes as no context.
int FormHelpContext(const QWidget* form) { return form->property(kHelpContextProperty).toInt(); }

void ShowFormHelp(QDialog& dialog)
{
    auto* button = dialog.findChild<QAbstractButton*>(QStringLiteral("cmdHelp"));
    if (button) {
        // A Help button that does not answer now: neither does the key.
        if (button->isVisible() && button->isEnabled())
            button->click();
        return;
    }
    if (const int context = FormHelpContext(&dialog))
        ShowDialogHelp(context);
}
