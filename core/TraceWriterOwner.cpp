/*
 * Holds the one trace writer behind a mutex. Start stores it before its thread runs; Stop lets go
 * of it after the wait, so GetShared hands it out until then.
 */
#include "core/TraceWriterOwner.h"

#include "core/TraceThread.h"

void TTraceWriterOwner::Start()
{
    auto writer = std::make_shared<TTraceThread>();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_pWriter = writer;
    }
    writer->Start();
    writer->SetLevel(1);
}

void TTraceWriterOwner::Stop()
{
    std::shared_ptr<TTraceThread> writer = GetShared();
    if (!writer)
        return;
    // Waits without holding m_lock, so GetShared does not block other threads meanwhile.
    StopThreadWithTimeout(writer, 1000);
    std::lock_guard<std::mutex> lock(m_lock);
    m_pWriter.reset();
}

TTraceThread* TTraceWriterOwner::Get() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The bare pointer keeps nothing alive; across threads, use GetShared.
    return m_pWriter.get();
}

std::shared_ptr<TTraceThread> TTraceWriterOwner::GetShared() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_pWriter;
}
