/*
 * Hands a message to the registered services, or opens a message box itself without them; the
 * short form names "Automation" as quiet source.
 */
#include "core/ProgramMessage.h"

#include "core/Services.h"

void ShowProgramMessage(const QString& text, TMsgIcon icon)
{
    ShowProgramMessage(text, icon, QStringLiteral("Automation"));
}

void ShowProgramMessage(const QString& text, TMsgIcon icon, const QString& quietSource)
{
    if (TProgramServices* services = Services())
        services->ShowMessage(text, int(icon), mbOK, quietSource);
    else
        ShowMessageBox(text, QStringLiteral("Trivanta"), icon);
}
