#include "app/DisplayLoss.h"

#include "document/LockFile.h"

#include <QtGlobal>

#include <cstdlib>
#include <mutex>

namespace {

QtMessageHandler g_previousHandler = nullptr;

void RemoveLocksAtExit() { RemoveProcessLocks(); }

void WatchForDisplayLoss(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (IsDisplayLossMessage(text))
        RemoveProcessLocks();
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

}  // namespace

bool IsDisplayLossMessage(const QString& text)
{
    // The plugins' own words; the Wayland ones differ between Qt versions only after
    // these beginnings.
    static const char* const kBeginnings[] = {
        "The X11 connection broke",
        "The Wayland connection broke",
        "The Wayland connection experienced a fatal error",
    };
    for (const char* beginning : kBeginnings)
        if (text.startsWith(QLatin1String(beginning)))
            return true;
    return false;
}

void InstallDisplayLossCleanup()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::atexit(RemoveLocksAtExit);
        g_previousHandler = qInstallMessageHandler(WatchForDisplayLoss);
    });
}
