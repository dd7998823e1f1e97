#pragma once
// The trace writer as its owner holds it: started by the owner's creation event,
// stopped within a second when the owner goes, and handed out shared so that a line
// handed in from another thread meanwhile never reaches a freed writer.

#include <memory>
#include <mutex>

class TTraceThread;

class TTraceWriterOwner {
public:
    TTraceWriterOwner() = default;
    ~TTraceWriterOwner() { Stop(); }
    TTraceWriterOwner(const TTraceWriterOwner&) = delete;
    TTraceWriterOwner& operator=(const TTraceWriterOwner&) = delete;

    // Makes and starts the writer at trace level 1.
    void Start();
    // Stops the writer (it writes its closing lines) and forgets it.
    void Stop();
    TTraceThread* Get() const;
    std::shared_ptr<TTraceThread> GetShared() const;

private:
    std::shared_ptr<TTraceThread> m_pWriter;
    mutable std::mutex m_lock;
};
