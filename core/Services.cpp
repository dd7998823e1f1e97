#include "core/Services.h"

#include "core/TraceThread.h"
#include "core/Units.h"
#include "platform/MessageBox.h"

#include <atomic>

namespace {

std::atomic<TServices*> g_services{nullptr};

}  // namespace

TServices* Services() { return g_services.load(); }

void SetServices(TServices* services) { g_services.store(services); }

int TServices::GetDpi(bool forPrinter) const { return ResolutionIndexToDpi(std::uint8_t(GetDpiCode(forPrinter))); }

TZwEinstellungen* ProgramSettings()
{
    TServices* services = Services();
    return services ? services->GetEinstellungen() : nullptr;
}

int TServices::ShowMessage(const QString& text, int icon, int buttons, const QString& quietSource)
{
    if (GetQuiet()) {
        WriteTrace(1, QStringLiteral("E"), quietSource, text);
        return mrNone;
    }
    return ShowMessageBox(text, GetCaption(), TMsgIcon(icon), buttons);
}
