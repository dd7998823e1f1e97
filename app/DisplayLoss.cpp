#include "app/DisplayLoss.h"

#include "document/LockFile.h"

#include <QtGlobal>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace {

QtMessageHandler g_previousHandler = nullptr;
std::atomic<TDisplayLossEnd> g_end{nullptr};
// Whether the installed end has run.
std::atomic<bool> g_endRun{false};

void RemoveLocksAtExit() { RemoveProcessLocks(); }

void WatchForDisplayLoss(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // The plugin's own words reach the log before the end writes its last lines.
    if (g_previousHandler)
        g_previousHandler(type, context, text);
    if (!IsDisplayLossMessage(text))
        return;
    if (const TDisplayLossEnd end = g_end.load())
        if (!g_endRun.exchange(true))
            end();
    RemoveProcessLocks();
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

void SetDisplayLossEnd(TDisplayLossEnd end)
{
    g_end.store(end);
    g_endRun.store(false);
}
