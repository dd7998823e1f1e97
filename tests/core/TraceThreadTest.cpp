/*
 * Checks the background trace writer, from the layout of one line to log rotation, and the helper
 * that stops a thread within a time bound. The file tests share one pattern: the fixture clears
 * the logs, an inner scope builds the services and starts the writer, trace calls hand it lines,
 * and leaving the scope stops it, so that the text is read when the log is complete. The stop test
 * needs no log and uses two small threads, one that answers a stop request and one that ignores
 * it.
 */
#include "common/TestServices.h"
#include "core/TraceThread.h"

#include "common/TestUtil.h"
#include "common/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace {

// Drops the final newline before splitting, so "a\nb\n" gives two lines and no empty third. An
// empty file gives an empty list, where split alone would return one empty string.
QStringList ReadLines(const QString& path)
{
    QString text = QString::fromUtf8(tvtest::ReadFileBytes(path));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// The text column of a trace line, or the whole line for banner lines.
QString TextOf(const QString& line) { return line.size() > 37 && line[2] == QLatin1Char('.') ? line.mid(37) : line; }

// Removes the log and its rotated copy before and after a test. The writer appends to a log it
// finds, so lines left by another test would shift the expected ones.
class TraceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_log = TTraceThread::LogFilePath();
        ASSERT_FALSE(m_log.isEmpty());
        QFile::remove(m_log);
        QFile::remove(OldLog());
    }
    void TearDown() override
    {
        QFile::remove(m_log);
        QFile::remove(OldLog());
    }
    // Keeps the dot and replaces the three characters behind it: "x.log" becomes "x.old.log". The
    // result is wrong for a suffix of another length.
    QString OldLog() const { return m_log.left(m_log.size() - 3) + QStringLiteral("old.log"); }
    QString m_log;
};

const QString kRule(80, QLatin1Char('='));

}  // namespace

TEST(TraceFormat, ColumnsOfALine)
{
    // Both fields overflow their columns: one letter of the level and ten of the name remain.
    // Stamp (23), " W " (3), name (10) and a blank (1) make the 37 characters that TextOf cuts
    // off.
    const QString line = TTraceThread::FormatLine("Warn", "ABCDEFGHIJKL", "hello");
    const QRegularExpression stamp(R"(^\d\d\.\d\d\.\d\d\d\d \d\d:\d\d:\d\d\.\d\d\d$)");
    EXPECT_TRUE(stamp.match(line.left(23)).hasMatch()) << line.toStdString();
    EXPECT_EQ(line.mid(23), QStringLiteral(" W ABCDEFGHIJ hello"));
    // An empty level leaves its column blank and a short name is padded to ten, so the text starts
    // at the same place.
    EXPECT_EQ(TTraceThread::FormatLine("", "abc", "x").mid(23), QStringLiteral("   abc        x"));
    // A multi-line text keeps its lines; no escape sequence reaches a terminal.
    EXPECT_EQ(TTraceThread::FormatLine("E", "Load", "Fehler\nevil\x1b[31m.tv").mid(23),
              QStringLiteral(" E Load       Fehler\nevil\\x1b[31m.tv"));
}

TEST_F(TraceTest, RunWritesBannersLevelsAndOrder)
{
    {
        // The services end with this block, which stops the writer and puts the stop banner into
        // the file before it is read.
        tvtest::TTestServices form;
        WriteTrace(1, "I", "Early", "dropped: no writer yet");
        form.FormCreate();
        TTraceThread* writer = form.GetTraceThread();
        ASSERT_NE(writer, nullptr);
        WriteTrace(1, "I", "Test", "level one");
        WriteTrace(2, "I", "Test", "level two dropped");
        // The limit is inclusive: at 9 a line of level 9 is written and one of level 10 is not.
        // The change itself is logged with the old and the new level.
        writer->SetLevel(9);
        WriteTrace(9, "E", "Test", "level nine");
        WriteTrace(10, "E", "Test", "level ten dropped");
    }
    WriteTrace(1, "I", "Late", "dropped: no main window");
    const QStringList lines = ReadLines(m_log);
    QStringList texts;
    for (const QString& l : lines)
        texts << TextOf(l);
    const QStringList expected = {kRule, "TRIVANTA Version 1.9 gestartet", kRule,
                                  "SetLevel Alt : 1 Neu : 1", "level one", "SetLevel Alt : 1 Neu : 9",
                                  "level nine", kRule, "TRIVANTA Version 1.9 gestoppt", kRule};
    EXPECT_EQ(texts, expected);
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[3].mid(23, 14), QStringLiteral(" I TRACE      "));
}

TEST_F(TraceTest, LinesFromManyThreadsAreAllWrittenBeforeTheStopBanner)
{
    {
        tvtest::TTestServices form;
        form.FormCreate();
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([t] {
                for (int i = 0; i < 20; ++i)
                    WriteTrace(1, "I", "T", QStringLiteral("t%1 line %2").arg(t).arg(i));
            });
        // Joining inside the scope places all 80 calls before the stop; a call made after it would
        // be dropped.
        for (auto& th : threads)
            th.join();
    }
    const QStringList lines = ReadLines(m_log);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.at(lines.size() - 2), QStringLiteral("TRIVANTA Version 1.9 gestoppt"));
    int count = 0;
    int lastOfThread[4] = {-1, -1, -1, -1};
    for (const QString& l : lines) {
        const QRegularExpressionMatch m = QRegularExpression(R"(t(\d) line (\d+)$)").match(l);
        if (!m.hasMatch())
            continue;
        ++count;
        const int t = m.captured(1).toInt();
        const int i = m.captured(2).toInt();
        EXPECT_GT(i, lastOfThread[t]);  // each thread's lines keep their order
        lastOfThread[t] = i;
    }
    EXPECT_EQ(count, 80);
}

TEST_F(TraceTest, RotatesOnlyAboveTheLimit)
{
    QDir().mkpath(QFileInfo(m_log).absolutePath());
    // Start banner (81 + 31 + 81 bytes) and the first line (62 bytes) bring the file
    // to exactly the limit: no rotation yet.
    const qint64 start = TTraceThread::kRotateLimit - (81 + 31 + 81 + 62);
    {
        QFile f(m_log);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(start));  // sparse
    }
    {
        tvtest::TTestServices form;
        form.FormCreate();  // writes "SetLevel Alt : 1 Neu : 1"
        // The writer runs on its own thread, so the file reaches this size some time after
        // FormCreate has returned.
        EXPECT_TRUE(tvtest::WaitUntil([&] { return QFileInfo(m_log).size() >= TTraceThread::kRotateLimit; },
                                      "the banner and the first line to reach the log"));
        EXPECT_EQ(QFileInfo(m_log).size(), TTraceThread::kRotateLimit);
        EXPECT_FALSE(QFileInfo::exists(OldLog()));
        // The size equals the limit but is not above it, so this line still goes into the old file
        // and carries it over. The next line opens the new one.
        WriteTrace(1, "I", "Test", "crosses the limit");
        WriteTrace(1, "I", "Test", "first of the new file");
    }
    ASSERT_TRUE(QFileInfo::exists(OldLog()));
    EXPECT_GT(QFileInfo(OldLog()).size(), TTraceThread::kRotateLimit);
    QFile old(OldLog());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // Reads just the end, because nearly everything before it is the filler made by resize.
    old.seek(old.size() - 200);
    const QString tail = QString::fromUtf8(old.readAll());
    EXPECT_TRUE(tail.endsWith(QStringLiteral("crosses the limit\n")));
    const QStringList fresh = ReadLines(m_log);
    // One trace line and the three lines of the stop banner: a file begun by rotation gets no
    // start banner.
    ASSERT_EQ(fresh.size(), 4);
    EXPECT_EQ(TextOf(fresh[0]), QStringLiteral("first of the new file"));
    EXPECT_EQ(fresh[2], QStringLiteral("TRIVANTA Version 1.9 gestoppt"));
}

TEST_F(TraceTest, NoDocumentsFolderMeansNoFileAndNoHarm)
{
    // A file where the folder should be: the writer cannot create its folder.
    const QString folder = QFileInfo(m_log).absolutePath();
    QDir(folder).removeRecursively();
    QDir().mkpath(QFileInfo(folder).absolutePath());
    ASSERT_TRUE(tvtest::WriteFileBytes(folder, "blocker"));
    {
        tvtest::TTestServices form;
        form.FormCreate();
        WriteTrace(1, "I", "Test", "goes nowhere");
    }
    EXPECT_FALSE(QFileInfo::exists(m_log));
    // TearDown removes only the two logs. A blocker left behind would keep later tests from
    // creating the folder.
    QFile::remove(folder);
}

namespace {
// Ignores Terminated, so only the release flag ends it. The flag is atomic because the test's
// thread sets it.
class Stubborn : public TThread {
public:
    std::atomic<bool> release{false};
protected:
    void Execute() override
    {
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
};
class Obedient : public TThread {
public:
    TAutoResetEvent event;
    std::atomic<bool> started{false};
protected:
    void Execute() override
    {
        started.store(true);
        while (!Terminated())
            event.WaitFor(10000);
    }
    // Without this wake-up the loop would see the request only after its wait of 10000 had run
    // out.
    void WakeForTerminate() override { event.Set(); }
};
}  // namespace

TEST(StopThread, WakesAnObedientThreadAndNeverKills)
{
    auto obedient = std::make_shared<Obedient>();
    obedient->Start();
    ASSERT_TRUE(tvtest::WaitUntil([&] { return obedient->started.load(); }, "the thread to run"));
    // The bound only limits a failing stop; a woken thread ends at once.
    EXPECT_TRUE(StopThreadWithTimeout(obedient, 30000));
    EXPECT_TRUE(obedient->Finished());

    // A thread that ignores the request is left running and keeps its object alive.
    auto stubborn = std::make_shared<Stubborn>();
    stubborn->Start();
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(StopThreadWithTimeout(stubborn, 30));
    const auto waited = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(waited, std::chrono::milliseconds(50));  // one sleep for a bound below 50 ms
    EXPECT_TRUE(stubborn->Terminated());
    std::weak_ptr<Stubborn> weak = stubborn;
    // The raw pointer outlives the reset because the running thread still holds the object. After
    // the release it must not be used again, since the object may go at any moment.
    Stubborn* raw = stubborn.get();
    stubborn.reset();
    EXPECT_FALSE(weak.expired());  // still referenced by its own thread
    raw->release.store(true);
    EXPECT_TRUE(tvtest::WaitUntil([&] { return weak.expired(); }, "the released thread to drop its object"));

    // An ended thread costs one poll.
    auto ended = std::make_shared<Obedient>();
    ended->Start();
    ended->Terminate();
    ASSERT_TRUE(ended->WaitFor(30000));
    EXPECT_TRUE(StopThreadWithTimeout(ended, 30000));
}
