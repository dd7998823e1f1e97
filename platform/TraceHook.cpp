/*
 * Keeps one process-wide trace writer behind a mutex and passes each line to it.
 */
#include "platform/TraceHook.h"

#include <mutex>

namespace {

std::mutex& HookMutex()
{
    static std::mutex mutex;
    return mutex;
}

TTraceHook& Hook()
{
    static TTraceHook hook;
    return hook;
}

}  // namespace

void SetPlatformTraceHook(TTraceHook hook)
{
    std::lock_guard<std::mutex> lock(HookMutex());
    Hook() = std::move(hook);
}

void PlatformTrace(int level, const QString& kind, const QString& source, const QString& text)
{
    // The copy is called after the lock is released, so a writer may itself trace or replace the
    // hook without deadlock.
    TTraceHook hook;
    {
        std::lock_guard<std::mutex> lock(HookMutex());
        hook = Hook();
    }
    if (hook)
        hook(level, kind, source, text);
}
