#pragma once
// The trace log: any thread hands in a line; one writer thread appends the lines to
// the per-user log file and moves the file aside when it grows too large.

#include "core/ProgramVersion.h"
#include "platform/Threads.h"

#include <QString>

#include <atomic>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>

// Hands a line to the main window's trace writer; does nothing without one.
void WriteTrace(int level, const QString& kind, const QString& source, const QString& text);
// Whether a trace line of this level would be written (false without a trace writer):
// lets callers skip building a text that nobody reads.
bool TraceWanted(int level);

class TTraceThread : public TThread {
public:
    static constexpr long long kRotateLimit = 100000000;
    // The program's version and its date, kept in core/ProgramVersion.h.
    static constexpr const char* kVersionText = kProgramVersion;
    static constexpr const char* kVersionDateText = kProgramVersionDate;

    TTraceThread();
    ~TTraceThread() override;

    // Accepts the line when level <= trace level; called on the caller's thread.
    void Add(int level, const QString& kind, const QString& source, const QString& text);
    void SetLevel(int level);
    int GetLevel() const { return m_level.load(); }

    static QString FormatLine(const QString& kind, const QString& source, const QString& text);
    // Documents folder/Trivanta/<program name>.log; empty when there is no documents folder.
    static QString LogFilePath();

protected:
    void Execute() override;
    void WakeForTerminate() override { m_event.Set(); }

private:
    bool GetNextLine(QString& line);
    bool TakeQueued(QString& line);
    static void WriteLine(std::FILE* file, const QString& line);
    static bool IsFileTooLarge(std::FILE* file);
    void WriteBanner(std::FILE* file, const char* format);

    std::atomic<int> m_level{1};
    std::deque<QString> m_queue;
    TAutoResetEvent m_event;
    std::mutex m_lock;
    // Once the writer has ended nothing takes lines any more: stop queueing them.
    std::atomic<bool> m_writerEnded{false};
};

// Asks a worker thread to stop, wakes it and polls every 50 ms for at most ms (plus one
// poll). A thread that does not end is never killed: the failure is traced and the
// thread detached (it keeps its own object alive). Returns true when it ended.
bool StopThreadWithTimeout(const std::shared_ptr<TThread>& thread, int ms);
