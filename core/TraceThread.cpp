/*
 * Carries trace lines from the calling threads to one log file. WriteTrace fetches the writer from
 * the program services; Add filters by level, stamps the line on the caller's thread and puts it
 * in a queue guarded by m_lock. Execute, on the writer's own thread, takes the lines out through
 * GetNextLine, writes them and rotates the file. m_writerEnded ties both sides together: once it
 * is set, Add turns lines away. StopThreadWithTimeout works for any TThread and reports its own
 * failure through WriteTrace.
 */
#include "core/TraceThread.h"

#include "core/PrintableName.h"
#include "core/Services.h"
#include "platform/FileUtil.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <chrono>
#include <cstdio>
#include <thread>

void WriteTrace(int level, const QString& kind, const QString& source, const QString& text)
{
    TProgramServices* services = Services();
    if (!services)
        return;
    // OnTraceLine gets the line whatever its level; the level is tested later, in Add.
    services->OnTraceLine(level, kind, source, text);
    // The shared pointer keeps the writer alive until Add returns, even if its owner lets go of it
    // meanwhile.
    const std::shared_ptr<TTraceThread> writer = services->GetTraceThreadShared();
    if (writer)
        writer->Add(level, kind, source, text);
}

bool TraceWanted(int level)
{
    const TProgramServices* services = Services();
    const std::shared_ptr<TTraceThread> writer = services ? services->GetTraceThreadShared() : nullptr;
    return writer && level <= writer->GetLevel();
}

TTraceThread::TTraceThread() = default;

TTraceThread::~TTraceThread() = default;  // unwritten lines are freed with the queue

QString TTraceThread::FormatLine(const QString& kind, const QString& source, const QString& text)
{
    // The clock is read once, so date and time belong together even at midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    QString line = QString::asprintf("%02d.%02d.%04d %02d:%02d:%02d.%03d", d.day(), d.month(), d.year(), t.hour(),
                                     t.minute(), t.second(), t.msec());
    line += QLatin1Char(' ');
    // An empty kind becomes a blank, so the columns hold: 23 characters of time stamp, one of kind
    // and 10 of source, with blanks between, put the text after 37 characters.
    line += kind.isEmpty() ? QChar(QLatin1Char(' ')) : kind[0];
    line += QLatin1Char(' ');
    line += source.left(10).leftJustified(10, QLatin1Char(' '));
    line += QLatin1Char(' ');
    // A terminal that shows the log obeys no escape sequence of a text; names in the text
    // come escaped from whoever built it, so a line break of a name starts no line.
    line += WithoutTerminalControls(text);
    return line;
}

void TTraceThread::Add(int level, const QString& kind, const QString& source, const QString& text)
{
    if (level > m_level.load() || m_writerEnded.load())
        return;
    // Formatted before the lock is taken: the stamp is the time of handing in, not of writing, and
    // the lock covers just the move into the queue.
    QString line = FormatLine(kind, source, text);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_queue.push_back(std::move(line));
    }
    m_event.Set();
    // An accepted line costs its caller at least 10 ms, so one thread hands in at most about 100
    // lines a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void TTraceThread::SetLevel(int level)
{
    // Traced before the store, so the text shows the old level beside the new one and the line is
    // still judged by the old level.
    Add(0, QStringLiteral("I"), QStringLiteral("TRACE"),
        QString::asprintf("SetLevel Alt : %d Neu : %d", m_level.load(), level));
    m_level.store(level);
}

QString TTraceThread::LogFilePath()
{
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        return QString();
    QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (program.isEmpty())
        program = QCoreApplication::applicationFilePath();
    QString base = QFileInfo(program).fileName().toLower();
    const int dot = int(base.lastIndexOf(QLatin1Char('.')));
    // A dot at position 0 is part of the name: ".tool" stays whole, while "app.v2.bin" becomes
    // "app.v2".
    if (dot > 0)
        base.truncate(dot);
    return docs + QStringLiteral("/Trivanta/") + base + QStringLiteral(".log");
}

bool TTraceThread::TakeQueued(QString& line)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_queue.empty())
        return false;
    line = std::move(m_queue.front());
    m_queue.pop_front();
    return true;
}

bool TTraceThread::GetNextLine(QString& line)
{
    // The queue is tried before waiting because several Set calls may merge into one wake-up.
    // False means that nothing came in time, which brings Execute back to its Terminated test;
    // WakeForTerminate sets the same event and so cuts the wait short.
    line.clear();
    if (TakeQueued(line))
        return true;
    m_event.WaitFor(1000);
    return TakeQueued(line);
}

void TTraceThread::WriteLine(std::FILE* file, const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file);
    std::fputc('\n', file);
    // Flushed line by line, so that a crash of the program does not lose what was already written.
    std::fflush(file);
}

bool TTraceThread::IsFileTooLarge(std::FILE* file)
{
    // The position equals the file size because Execute asks right after an appending write. A
    // failed ftell gives -1 and counts as not too large.
    const long pos = std::ftell(file);
    return pos >= 0 && pos > kRotateLimit;
}

void TTraceThread::WriteBanner(std::FILE* file, const char* format)
{
    const QString rule(80, QLatin1Char('='));
    WriteLine(file, rule);
    // The format must hold exactly one "%s", which takes the version text.
    WriteLine(file, QString::asprintf(format, kVersionText));
    WriteLine(file, rule);
}

void TTraceThread::Execute()
{
    NameCurrentThread("TRACE");
    const QString path = LogFilePath();
    std::FILE* file = nullptr;
    // The log may show what the program was given: for its owner alone.
    if (!path.isEmpty() && tvfile::MakePrivateFolders(QFileInfo(path).absolutePath()))
        file = tvfile::OpenPrivateForAppend(path);
    if (!file) {
        // Without a file nobody would empty the queue, so Add has to refuse lines from here on.
        m_writerEnded.store(true);
        return;
    }
    WriteBanner(file, "TRIVANTA Version %s gestartet");

    QString line;
    bool failed = false;
    while (!Terminated()) {
        if (!GetNextLine(line))
            continue;
        WriteLine(file, line);
        if (IsFileTooLarge(file)) {
            // Rename over the old log: one step, and at most one old file remains.
            const QString oldPath = path.left(path.size() - 3) + QStringLiteral("old.log");
            std::fclose(file);
            file = nullptr;
            // When either step fails, file is null: it was closed above and not opened again. For
            // "app.log" the old file is "app.old.log".
            if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(oldPath).constData()) != 0
                || !(file = tvfile::OpenPrivateForAppend(path))) {
                failed = true;
                break;
            }
        }
    }
    // Set before the rest is drained, so that busy callers cannot keep the loop below running.
    m_writerEnded.store(true);
    // There is no open file here; lines still queued are dropped with the queue.
    if (failed)
        return;
    // Lines handed in before the stop are written, not lost.
    while (TakeQueued(line))
        WriteLine(file, line);
    WriteBanner(file, "TRIVANTA Version %s gestoppt");
    std::fclose(file);
}

bool StopThreadWithTimeout(const std::shared_ptr<TThread>& thread, int ms)
{
    if (!thread)
        return true;
    thread->Terminate();
    if (!thread->Started())
        return true;
    // Looks every 50 ms at most, and returns as soon as the thread has ended.
    const int polls = ms / 50 + 1;
    // For ms = 1000 this makes 1000 / 50 + 1 = 21 looks, about 1050 ms at the longest.
    for (int i = 0; i < polls; ++i) {
        if (thread->WaitFor(50))
            return true;
    }
    // The thread may have ended just after the last look; that still counts as stopped.
    if (thread->Finished())
        return thread->WaitFor(0);
    WriteTrace(1, QStringLiteral("E"), QStringLiteral("Thread"),
               QString::asprintf("Thread did not stop within %d ms; left to end by itself", ms));
    thread->Detach();
    return false;
}
