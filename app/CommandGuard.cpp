/*
 * Runs a command inside a try block and turns whatever it throws into an error message and a false
 * result.
 */
#include "app/CommandGuard.h"

#include "core/Services.h"
#include "platform/MessageBox.h"

#include <QString>

#include <exception>

namespace {

void ReportCommandError(const QString& text)
{
    // Without program services the text is dropped; the guard still returns false.
    if (TProgramServices* services = Services())
        services->ShowMessage(text, int(TMsgIcon::Error), mbOK, QStringLiteral("MainForm"));
}

}  // namespace

bool RunCommandGuarded(const std::function<void()>& command)
{
    try {
        command();
        return true;
    } catch (const std::exception& error) {
        ReportCommandError(QString::fromUtf8(error.what()));
    } catch (...) {
        ReportCommandError(QStringLiteral("Unknown error"));
    }
    return false;
}
