// The print history's bound and waits: the bound in bytes as the label file holds the
// entries, a copy's entries, the wait for another program's lock (bounded for the whole
// save, ended by a termination signal) and a label name too long for the archive's.

#include "PrintHistoryArchiveFixture.h"

#include "common/TestServices.h"
#include "common/TestUtil.h"
#include "common/WaitUntil.h"
#include "core/TranslatedText.h"
#include "data/Druckgeschichte.h"
#include "data/PrintHistoryArchive.h"
#include "labelfile/LabelFile.h"
#include "platform/FileUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <map>
#include <new>
#include <set>
#include <utility>
#include <vector>

using namespace archivetest;
using namespace labeldata;
using namespace tvtest;

// The bound in bytes counts each entry as the label file holds it, escapes included,
// so a label of such values keeps no more than the bound and no fewer than fit.
TEST_F(PrintHistoryArchive, TheBoundCountsTheBytesAsTheLabelFileHoldsThem)
{
    struct TCase {
        const char* why;
        QString value;
    };
    const TCase cases[] = {
        {"plain letters", QString(400, QLatin1Char('a'))},
        {"ampersands (&amp; in the file)", QString(400, QLatin1Char('&'))},
        {"less-than signs (&lt;)", QString(400, QLatin1Char('<'))},
        {"double quotes (&quot;)", QString(400, QLatin1Char('"'))},
        {"backslashes and tabs (\\5c, \\09)", QString(200, QLatin1Char('\\')) + QString(200, QLatin1Char('\t'))},
        {"Cyrillic", QString(400, QChar(0x0416))},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        QFile::remove(archive);
        TDruckgeschichte h;
        constexpr qint64 kBound = 20000;
        h.SetBound(1000, kBound);
        for (int n = 1; n <= 30; ++n) {
            TDruckgeschichteZeile z = Entry(n);
            z.AddVariableData(QStringLiteral("Text"), c.value);
            z.SetStoredTimestampText(QStringLiteral("\x01 kein Datum & <so>"));
            h.Add(z);
        }
        ASSERT_TRUE(h.ArchiveBeyondBound(label, tvfile::kDocumentFileMode));
        IXMLDocument document = NewLabelDocument();
        h.SaveToXml(document);
        h.EndSave(true);
        const QString text = SavedText(document);
        const qsizetype from = text.indexOf(QStringLiteral("<printhistitem "));
        const qsizetype to = text.lastIndexOf(QStringLiteral("</printhist>"));
        ASSERT_GT(from, 0);
        const qint64 bytes = 2 * qint64(to - from);
        const int kept = h.GetCount();
        EXPECT_LE(bytes, kBound) << "the label file holds no more than the bound";
        EXPECT_GT(bytes + bytes / kept, kBound) << "and as many as fit (" << kept << " kept)";
        EXPECT_EQ(Range(1, 30 - kept), Archived(archive));
    }
}

TEST_F(PrintHistoryArchive, ACopyHoldsTheEntriesInMemory)
{
    TDruckgeschichte h;
    h.SetBound(2);
    for (int n = 1; n <= 4; ++n)
        h.Add(Entry(n));
    TDruckgeschichte copy = h;
    EXPECT_EQ(Held(h), Held(copy));
    EXPECT_EQ(0, copy.GetWrittenOutCount());
    EXPECT_EQ(2, copy.GetMaxEntries());
    copy = TDruckgeschichte();
    EXPECT_EQ(2, h.GetWrittenOutCount()) << "the original keeps its own";
}

// Another program holds every archive name: the save waits its bound once, for all
// names together (the later names are tried without waiting), and the label keeps its
// entries. A termination signal during the wait ends it at once: the save writes
// nothing, and nothing is lost.
TEST_F(PrintHistoryArchive, TheLockWaitIsBoundedForTheWholeSaveAndEndsOnATerminationSignal)
{
    std::vector<QString> names;
    for (int number = 1; number <= TDruckgeschichte::kArchiveNames; ++number) {
        names.push_back(PrintHistoryArchivePath(label, number));
        WriteFileBytes(names.back(), kUserArchive);
    }
    const TSignal locked;
    const TSignal release;
    TChild holder([&] {
        std::vector<int> fds;
        for (const QString& name : names) {
            const int fd = ::open(QFile::encodeName(name).constData(), O_RDWR | O_CLOEXEC);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
                return 1;
            fds.push_back(fd);
        }
        locked.Give();
        return release.Await() ? 0 : 2;
    });
    ASSERT_TRUE(locked.Await());

    constexpr int kBoundMs = 600;
    TPrintHistoryArchive::SetLockWaitForTests(kBoundMs);
    std::map<QString, int> waited;
    std::map<QString, int> steps;
    int ended = 0;
    TPrintHistoryArchive::SetWaitHook([&](const TPrintHistoryArchive::TWait& wait) {
        EXPECT_EQ(kBoundMs, wait.boundMs);
        waited[wait.path] = std::max(waited[wait.path], wait.waitedMs);
        steps[wait.path] += wait.done ? 0 : 1;
        ended += wait.done ? 1 : 0;
        return false;
    });
    TProgram p;
    p.Print(1, 10);
    EXPECT_FALSE(p.Save(label));
    TPrintHistoryArchive::SetWaitHook({});
    TPrintHistoryArchive::SetLockWaitForTests(-1);
    EXPECT_EQ(std::size_t(TDruckgeschichte::kArchiveNames), waited.size()) << "every name tried";
    EXPECT_EQ(TDruckgeschichte::kArchiveNames, ended);
    // The first name waits until the save's deadline (its wait in milliseconds is a
    // little less than the bound, which counts from the save's start).
    EXPECT_GT(steps[names.front()], 1) << "the first name waited";
    EXPECT_GT(waited[names.front()], 0);
    // Past the deadline a name is tried once and not waited for, however slow the machine.
    for (std::size_t i = 1; i < names.size(); ++i)
        EXPECT_EQ(1, steps[names[i]]) << "no second wait at " << names[i].toStdString();
    EXPECT_EQ(Range(1, 10), InLabelFile(label));
    for (const QString& name : names)
        EXPECT_EQ(kUserArchive, ReadFileBytes(name));

    // A program that waits with the program's own bound, ended by SIGTERM as the
    // program's handler notes it.
    static std::atomic<int> s_signal{0};
    const TSignal waiting;
    TChild saver([&] {
        struct sigaction action {};
        action.sa_handler = [](int number) { s_signal = number; };
        ::sigaction(SIGTERM, &action, nullptr);
        bool told = false;
        TPrintHistoryArchive::SetWaitHook([&](const TPrintHistoryArchive::TWait&) {
            if (!std::exchange(told, true))
                waiting.Give();
            return s_signal.load() != 0;
        });
        TProgram c;
        c.Load(label);
        c.Print(11, 20);
        if (c.h.ArchiveBeyondBound(label, tvfile::kDocumentFileMode) || !c.h.IsSaveStopped())
            return 3;
        c.h.EndSave(false);
        return 0;
    });
    ASSERT_TRUE(waiting.Await());
    const QByteArray labelBefore = ReadFileBytes(label);
    ASSERT_EQ(0, ::kill(saver.Pid(), SIGTERM));
    // Stopped by the signal, not by the 10 s bound: the save says so.
    EXPECT_EQ(0, saver.Wait());
    EXPECT_EQ(labelBefore, ReadFileBytes(label));
    for (const QString& name : names) {
        EXPECT_EQ(kUserArchive, ReadFileBytes(name));
        EXPECT_FALSE(QFileInfo::exists(PrintHistoryMarkerPath(name)));
    }
    release.Give();
    EXPECT_EQ(0, holder.Wait());
}

// A label whose name leaves no room for the archive's (247 bytes: 122 Cyrillic letters
// and ".tv"): the archive gets a shortened name with a hash of the whole in the same
// folder, so the label stays within its bound, and two such labels do not share one.
TEST_F(PrintHistoryArchive, ALabelWithALongNameKeepsItsBound)
{
    const QString stem(122, QChar(0x0416));
    const QString longLabel = dir + QLatin1Char('/') + stem + QStringLiteral(".tv");
    ASSERT_EQ(247, QFile::encodeName(QFileInfo(longLabel).fileName()).size());
    const QString other = dir + QLatin1Char('/') + stem + QStringLiteral("x.tv");
    std::set<QString> all;
    for (int number = 1; number <= TDruckgeschichte::kArchiveNames; ++number) {
        for (const QString& l : {longLabel, other}) {
            const QString path = PrintHistoryArchivePath(l, number);
            EXPECT_EQ(QFileInfo(l).absolutePath(), QFileInfo(path).absolutePath());
            EXPECT_LE(QFile::encodeName(QFileInfo(PrintHistoryMarkerPath(path)).fileName()).size(), 255);
            all.insert(path);
        }
    }
    EXPECT_EQ(std::size_t(2 * TDruckgeschichte::kArchiveNames), all.size()) << "every name its own";

    TProgram p;
    for (int save = 0; save < 2; ++save) {
        p.Print(1 + 10 * save, 10 + 10 * save);
        EXPECT_TRUE(p.Save(longLabel));
    }
    EXPECT_TRUE(p.notes.isEmpty()) << p.notes.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Range(18, 20), InLabelFile(longLabel));
    EXPECT_EQ(Range(1, 17), Archived(PrintHistoryArchivePath(longLabel)));
}
