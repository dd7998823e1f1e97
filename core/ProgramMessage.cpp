#include "core/ProgramMessage.h"

#include "core/Services.h"

void ShowProgramMessage(const QString& text, TMsgIcon icon)
{
    if (TProgramServices* services = Services())
        services->ShowMessage(text, int(icon));
    else
        ShowMessageBox(text, QStringLiteral("Trivanta"), icon);
}
