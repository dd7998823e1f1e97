/*
 * Holds the pointer to the registered program services and the default behaviour of
 * TProgramServices. The free functions fetch that pointer on each call and answer null or false
 * without it. Registering services also routes the platform layer's trace lines to WriteTrace, and
 * unregistering removes that hook.
 */
#include "core/Services.h"

#include "core/TraceThread.h"
#include "core/Units.h"
#include "core/ZwEinstellungen.h"
#include "platform/MessageBox.h"
#include "platform/TraceHook.h"

#include <Qt>

#include <atomic>
#include <stdexcept>
#include <string>

namespace {

// Not owned: SetServices neither copies nor deletes the object, so its owner must unregister it
// before destroying it.
std::atomic<TProgramServices*> g_services{nullptr};

}  // namespace

TProgramServices* Services() { return g_services.load(); }

void SetServices(TProgramServices* services)
{
    g_services.store(services);
    // The platform layer's lines (damaged settings, ...) go to the trace of the services.
    SetPlatformTraceHook(services ? TTraceHook(&WriteTrace) : TTraceHook());
}

int TProgramServices::GetToolCursor() const { return Qt::ArrowCursor; }

QString TProgramServices::GetFontName() const
{
    const TZwEinstellungen* settings = GetEinstellungen();
    return settings ? settings->GetStandardFontName() : QStringLiteral("Arial");
}

double TProgramServices::GetFontSize() const
{
    const TZwEinstellungen* settings = GetEinstellungen();
    return settings ? settings->GetStandardFontSize() : 5.0;
}

// Follows the virtual GetDpiCode, so a class that overrides the code changes the dpi with it.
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

void TProgramServices::ReportRunWarning(const QString& text)
{
    WriteTrace(1, QStringLiteral("W"), QStringLiteral("Print"), text);
}

int TProgramServices::ShowMessage(const QString& text, int icon, int buttons, const QString& quietSource)
{
    // While quiet nobody is asked, so the caller gets mrNone at once and must cope with an answer
    // that is no button.
    if (GetQuiet()) {
        WriteTrace(1, QStringLiteral("E"), quietSource, text);
        return mrNone;
    }
    return ShowMessageBox(text, GetCaption(), TMsgIcon(icon), buttons);
}

TSelectionCriteria TProgramServices::GetSelectionCriteria(int index) const
{
    // The default count is 0, which leaves no valid index; a class that overrides the count must
    // override this too.
    throw std::out_of_range("selection criterion " + std::to_string(index));
}

// The pointer is kept so that the end goes to the object that got the begin, even if other
// services are registered meanwhile. Those services must outlive the cursor object.
TBusyCursor::TBusyCursor() : m_pServices(Services())
{
    if (m_pServices)
        m_pServices->BeginBusyCursor();
}

TBusyCursor::~TBusyCursor()
{
    if (m_pServices)
        m_pServices->EndBusyCursor();
}
