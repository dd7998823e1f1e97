#include "core/Services.h"

#include "core/TraceThread.h"
#include "core/Units.h"
#include "platform/MessageBox.h"

#include <atomic>

namespace {

std::atomic<TProgramServices*> g_services{nullptr};

}  // namespace

TProgramServices* Services() { return g_services.load(); }

void SetServices(TProgramServices* services) { g_services.store(services); }

int TProgramServices::GetDpi(bool forPrinter) const { return ResolutionIndexToDpi(std::uint8_t(GetDpiCode(forPrinter))); }

TZwEinstellungen* ProgramSettings()
{
    TProgramServices* services = Services();
    return services ? services->GetEinstellungen() : nullptr;
}

bool IsRussianLocaleName(const QString& localeName) { return localeName.left(2).toUpper() == QLatin1String("RU"); }

bool ProgramIsRussianLocale()
{
    const TProgramServices* services = Services();
    return services && services->IsRussianLocale();
}

int TProgramServices::ShowMessage(const QString& text, int icon, int buttons, const QString& quietSource)
{
    if (GetQuiet()) {
        WriteTrace(1, QStringLiteral("E"), quietSource, text);
        return mrNone;
    }
    return ShowMessageBox(text, GetCaption(), TMsgIcon(icon), buttons);
}
