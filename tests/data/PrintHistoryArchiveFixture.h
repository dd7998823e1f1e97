#pragma once
// The print history's archive tests share this: entries numbered by what they printed,
// where such entries are (the history, an archive file, a saved label file), a program
// with its saves, a child process and a signal between processes, and a folder of its
// own with a label and the user's own files beside it.

#include "LabelDataTestUtil.h"

#include "common/TestUtil.h"
#include "common/WaitUntil.h"
#include "data/Druckgeschichte.h"
#include "data/PrintHistoryArchive.h"
#include "platform/FileUtil.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <vector>

namespace archivetest {

using namespace labeldata;
using namespace tvtest;

TDruckgeschichteZeile Entry(int n);
std::vector<int> Items(const std::vector<TDruckgeschichteZeile>& entries);
// The items printed of the entries the history holds, oldest first.
std::vector<int> Held(const TDruckgeschichte& h);
// The items printed of the entries of an archive file, oldest first (none for a file
// that is not there); the file must be one whole XML document.
std::vector<int> Archived(const QString& path);
// The entries of the "printhist" element of a saved label file.
std::vector<int> InLabelFile(const QString& path);
std::vector<int> Range(int from, int to);
std::vector<int> Joined(std::vector<int> a, const std::vector<int>& b);
// Each of numbers once in the places together, and nothing else there.
void ExpectEachOnce(const std::vector<std::vector<int>>& places, const std::vector<int>& numbers);
// The open file of this process at path.
int OpenFdOf(const QString& path);
// The files of a folder with their bytes.
std::map<QString, QByteArray> FilesIn(const QString& folder);

extern const QByteArray kUserArchive;

// A program's print history (bound 3) and its saves: what they told.
struct TProgram {
    explicit TProgram(int bound = 3) { h.SetBound(bound); }

    void Print(int from, int to)
    {
        for (int n = from; n <= to; ++n)
            h.Add(Entry(n));
    }

    // Loads the history of a saved label file, as opening the label does.
    void Load(const QString& labelFile)
    {
        const IXMLDocument document = labeldata::Load(ReadFileBytes(labelFile));
        ASSERT_TRUE(document);
        h.LoadFromXml(Element(document, "printhist"), QString());
    }

    // A save of labelFile as the label document makes it: the label's bytes go to
    // writtenTo (labelFile when empty) unless the write fails (written false);
    // beforeEnd runs between the write and the end of the save.
    bool Save(const QString& labelFile, bool written = true, const std::function<void()>& beforeEnd = {},
              const QString& writtenTo = QString())
    {
        const bool archived = h.ArchiveBeyondBound(labelFile, tvfile::kDocumentFileMode);
        IXMLDocument document = NewLabelDocument();
        h.SaveToXml(document);
        if (written)
            WriteFileBytes(writtenTo.isEmpty() ? labelFile : writtenTo, SavedBytes(document));
        if (beforeEnd)
            beforeEnd();
        h.EndSave(written);
        const TPrintHistoryNote note = h.TakeSaveNote();
        if (!note.text.isEmpty())
            notes << note.text;
        return archived;
    }

    // A save whose label goes to labelFile + suffix: true when it was archived.
    bool SaveAs(const QString& labelFile, const QString& suffix)
    {
        return Save(labelFile, true, {}, labelFile + suffix);
    }

    TDruckgeschichte h;
    QStringList notes;
};

// One byte from one process to another; the wait has a deadline.
class TSignal {
public:
    TSignal() { EXPECT_EQ(0, ::pipe2(m_fd, O_CLOEXEC)); }
    ~TSignal()
    {
        ::close(m_fd[0]);
        ::close(m_fd[1]);
    }
    TSignal(const TSignal&) = delete;
    TSignal& operator=(const TSignal&) = delete;
    void Give() const { (void)!::write(m_fd[1], "x", 1); }
    bool Await() const
    {
        pollfd p{m_fd[0], POLLIN, 0};
        char c = 0;
        return ::poll(&p, 1, int(kWaitDeadline.count())) == 1 && ::read(m_fd[0], &c, 1) == 1;
    }

private:
    int m_fd[2] = {-1, -1};
};

// A program of its own: fn runs in a child process.
class TChild {
public:
    explicit TChild(const std::function<int()>& fn) : m_pid(::fork())
    {
        if (m_pid == 0)
            ::_exit(fn() & 0x7F);
    }
    ~TChild()
    {
        if (m_pid > 0 && !m_done) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;
    pid_t Pid() const { return m_pid; }
    // The exit code, 128 and the signal for one that was killed, -1 for one that did
    // not end in time.
    int Wait()
    {
        int status = 0;
        EXPECT_TRUE(WaitUntil([&] { return m_done || (m_done = ::waitpid(m_pid, &status, WNOHANG) == m_pid); },
                              "a program to end"));
        if (!m_done)
            return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    }

private:
    pid_t m_pid;
    bool m_done = false;
};

class PrintHistoryArchive : public ::testing::Test {
public:
    void SetUp() override { Fresh(QStringLiteral("bound")); }
    // A folder of its own with the label "box.tv" and, beside it, the user's own files.
    void Fresh(const QString& name)
    {
        dir = TestHome() + QLatin1Char('/') + name;
        QDir(dir).removeRecursively();
        QDir().mkpath(dir + QStringLiteral("/user"));
        label = dir + QStringLiteral("/box.tv");
        archive = PrintHistoryArchivePath(label);
        WriteFileBytes(dir + QStringLiteral("/user/backup.xml"), kUserArchive);
        WriteFileBytes(dir + QStringLiteral("/user/notes.txt"), "Kisten zählen\n");
    }
    QString User(const char* name) const { return dir + QStringLiteral("/user/") + QLatin1String(name); }
    QString dir;
    QString label;
    QString archive;
};

// Where each entry is after a case, and the entries that must be there once.
struct TEntryPlaces {
    std::vector<std::vector<int>> places;
    std::vector<int> numbers;
};

}  // namespace archivetest
