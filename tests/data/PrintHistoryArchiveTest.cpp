// The print history's archive beside the label: entries beyond the bound written out
// of memory and appended when the label is saved, in order, each in exactly one place
// (the label or an archive) whatever meets the archive: another program appending at
// the same moment, a name taken by a link, a folder, a FIFO or a damaged file, a
// program killed in the middle of an append, a failed save whose archive cannot be put
// back, a temporary folder that takes nothing; the archive's rights; the bound in bytes
// as the label file holds them.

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

namespace {

// Where a second program is killed in its save.
enum class TKill { AfterAppend, InALine, AfterLabelWrite };

// A program saves the label (entries 1 to 10, bound 3); a second one loads it, prints
// 101 to 105 and is killed where kill says; a third loads the label as it is then,
// prints 11 to 20 and saves. Only what the killed program's label write took out of
// the label may stay in the archive.
TEntryPlaces KilledSecondProgram(const PrintHistoryArchive& t, TKill kill)
{
    TProgram first;
    first.Print(1, 10);
    EXPECT_TRUE(first.Save(t.label));
    const qint64 size = QFileInfo(t.archive).size();
    TChild second([&] {
        TProgram c;
        c.Load(t.label);
        c.Print(101, 105);
        switch (kill) {
        case TKill::AfterAppend:
            c.h.ArchiveBeyondBound(t.label, tvfile::kDocumentFileMode);
            ::raise(SIGKILL);
            break;
        case TKill::InALine: {
            // The write in the middle of its first new line ends it (SIGXFSZ).
            const rlimit limit{rlim_t(size + 40), RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            c.h.ArchiveBeyondBound(t.label, tvfile::kDocumentFileMode);
            break;
        }
        case TKill::AfterLabelWrite: c.Save(t.label, true, [] { ::raise(SIGKILL); }); break;
        }
        return 0;
    });
    EXPECT_EQ(kill == TKill::InALine ? 128 + SIGXFSZ : 128 + SIGKILL, second.Wait());
    TProgram third;
    third.Load(t.label);
    third.Print(11, 20);
    EXPECT_TRUE(third.Save(t.label));
    if (kill == TKill::AfterLabelWrite) {
        EXPECT_TRUE(third.notes.isEmpty()) << third.notes.join(QLatin1Char('\n')).toStdString();
        return {{InLabelFile(t.label), Archived(t.archive)}, Joined(Range(1, 20), Range(101, 105))};
    }
    // The second program's label was never written: its entries are lost with it, and
    // the entries it took from the label are there once.
    EXPECT_EQ(QStringList(FormatTranslatedText(QStringLiteral("IDT_PRINTHISTARCHIVEMENDED"),
                                               {t.archive, QString::number(kill == TKill::InALine ? 1 : 5)})),
              third.notes);
    EXPECT_FALSE(QFileInfo::exists(PrintHistoryMarkerPath(t.archive)));
    return {{InLabelFile(t.label), Archived(t.archive)}, Range(1, 20)};
}

// An archive of entry 90 that ends in a way that does no harm: a line feed after the
// closing tag, or CRLF line ends. The entries are appended to it.
TEntryPlaces HarmlessEnd(const PrintHistoryArchive& t, bool crlf)
{
    QByteArray bytes = QByteArray(TPrintHistoryArchive::kHeader) + PrintHistoryLine(Entry(90)) +
                       TPrintHistoryArchive::kTail;
    if (crlf)
        bytes.replace("\n", "\r\n");
    else
        bytes += '\n';
    WriteFileBytes(t.archive, bytes);
    TProgram p;
    p.Print(1, 10);
    EXPECT_TRUE(p.Save(t.label));
    EXPECT_TRUE(p.notes.isEmpty()) << p.notes.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(ReadFileBytes(t.archive).startsWith(bytes.left(bytes.indexOf("</printhist>"))));
    EXPECT_EQ(Joined({90}, Range(1, 7)), Archived(t.archive));
    return {{InLabelFile(t.label), Archived(t.archive)}, Joined(Range(1, 10), {90})};
}

}  // namespace

TEST_F(PrintHistoryArchive, TheArchiveIsBesideTheLabelUnderItsName)
{
    EXPECT_EQ(label + QStringLiteral(".history.xml"), archive);
    EXPECT_EQ(label + QStringLiteral(".history.2.xml"), PrintHistoryArchivePath(label, 2));
}

TEST_F(PrintHistoryArchive, EntriesBeyondTheBoundGoToTheArchiveInOrderWhenSaved)
{
    TProgram p;
    p.Print(1, 5);
    EXPECT_EQ(Range(3, 5), Held(p.h)) << "held: the newest within the bound";
    EXPECT_EQ(2, p.h.GetWrittenOutCount()) << "the others written out of memory";
    EXPECT_TRUE(p.Save(label));
    EXPECT_EQ(Range(1, 2), Archived(archive));
    EXPECT_EQ(0, p.h.GetWrittenOutCount());

    p.Print(6, 10);
    EXPECT_TRUE(p.Save(label));
    EXPECT_EQ(Range(1, 7), Archived(archive)) << "appended in order, nothing twice";
    EXPECT_EQ(Range(8, 10), Held(p.h));
    // A save with nothing beyond the bound leaves the archive alone.
    const QByteArray before = ReadFileBytes(archive);
    EXPECT_TRUE(p.Save(label));
    EXPECT_EQ(before, ReadFileBytes(archive));
    EXPECT_TRUE(p.notes.isEmpty()) << p.notes.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PrintHistoryArchive, ALabelNotSavedPutsTheArchiveBack)
{
    TProgram p(2);
    p.Print(1, 3);
    EXPECT_TRUE(p.Save(label));
    const QByteArray before = ReadFileBytes(archive);
    p.Print(4, 8);
    EXPECT_TRUE(p.Save(label, false));
    EXPECT_EQ(before, ReadFileBytes(archive)) << "the label still holds those entries";
    EXPECT_EQ(Range(7, 8), Held(p.h));
    EXPECT_TRUE(p.Save(label));
    EXPECT_EQ(Range(1, 6), Archived(archive));

    // An archive the not saved append made is removed.
    Fresh(QStringLiteral("made"));
    TProgram q(2);
    q.Print(1, 4);
    EXPECT_TRUE(q.Save(label, false));
    EXPECT_FALSE(QFileInfo::exists(archive));
    EXPECT_TRUE(q.Save(label));
    EXPECT_EQ(Range(1, 2), Archived(archive));
}

// The table of what can meet the archive. After each case every entry is in the label
// or an archive exactly once (or a note said which were not), and the user's own files
// beside the label are as they were.
TEST_F(PrintHistoryArchive, EveryEntryStaysInTheLabelOrAnArchiveExactlyOnce)
{
    using TResult = TEntryPlaces;
    struct TCase {
        const char* why;
        std::function<TResult(PrintHistoryArchive&)> run;
    };
    // One program, its archive's name taken by spoil: the entries go to the next name
    // and the note says why.
    using TSpoil = std::function<void(PrintHistoryArchive&)>;
    const auto takenName = [](const TSpoil& spoil, const std::function<QString(PrintHistoryArchive&)>& reason) {
        return [spoil, reason](PrintHistoryArchive& t) {
            spoil(t);
            const QFileInfo taken(t.archive);
            const bool file = taken.isFile() && !taken.isSymLink();
            const QByteArray before = file ? ReadFileBytes(t.archive) : QByteArray();
            TProgram p;
            p.Print(1, 10);
            EXPECT_TRUE(p.Save(t.label));
            const QString next = PrintHistoryArchivePath(t.label, 2);
            EXPECT_EQ(QStringList(FormatTranslatedText(QStringLiteral("IDT_PRINTHISTARCHIVEMOVED"),
                                                       {t.archive, reason(t), next})),
                      p.notes);
            if (file) {
                EXPECT_EQ(before, ReadFileBytes(t.archive)) << "the file at the archive's name left as it was";
            }
            return TResult{{InLabelFile(t.label), Archived(next)}, Range(1, 10)};
        };
    };
    const auto text = [](const char* key) { return [key](PrintHistoryArchive&) { return GetTranslatedText(key); }; };
    // Two programs at one archive, the first printing entries 1 to 10, the second 11 to
    // 20; each writes its label to a file of its own (".first", ".second") and tells
    // whether its saves went as they should.
    using TPart = std::function<bool(TProgram&)>;
    const auto twoPrograms = [](PrintHistoryArchive& t, const TPart& first, const TPart& second) {
        const auto run = [](const TPart& part, int from) {
            return [part, from] {
                TProgram p;
                p.Print(from, from + 9);
                return part(p) && p.notes.isEmpty() ? 0 : 1;
            };
        };
        TChild one(run(first, 1));
        TChild two(run(second, 11));
        EXPECT_EQ(0, one.Wait());
        EXPECT_EQ(0, two.Wait());
        return TResult{{InLabelFile(t.label + QStringLiteral(".first")),
                        InLabelFile(t.label + QStringLiteral(".second")), Archived(t.archive)},
                       Range(1, 20)};
    };
    const TCase cases[] = {
        {"two programs make the archive at the same moment",
         [&](PrintHistoryArchive& t) {
             // The first makes the file; the second appends and saves before the first
             // takes the lock.
             const TSignal opened;
             const TSignal secondDone;
             return twoPrograms(
                 t,
                 [&](TProgram& p) {
                     TPrintHistoryArchive::SetBeforeLockHook([&] {
                         opened.Give();
                         secondDone.Await();
                     });
                     return p.SaveAs(t.label, QStringLiteral(".first"));
                 },
                 [&](TProgram& p) {
                     const bool saved = opened.Await() && p.SaveAs(t.label, QStringLiteral(".second"));
                     secondDone.Give();
                     return saved;
                 });
         }},
        {"one program takes back the append that made the archive while another waits for it",
         [&](PrintHistoryArchive& t) {
             const TSignal appended;
             const TSignal opened;
             const TSignal undone;
             const TSignal firstDone;
             return twoPrograms(
                 t,
                 [&](TProgram& p) {
                     bool once = true;
                     TPrintHistoryArchive::SetBeforeLockHook([&] {
                         if (std::exchange(once, false)) {
                             opened.Give();
                             undone.Await();
                         }
                     });
                     const bool saved = appended.Await() && p.SaveAs(t.label, QStringLiteral(".first"));
                     firstDone.Give();
                     return saved;
                 },
                 [&](TProgram& p) {
                     // Its label is not written: the append is taken back once the first
                     // program has the file open; it saves again after the first.
                     p.Save(t.label, false, [&] {
                         appended.Give();
                         opened.Await();
                     });
                     undone.Give();
                     return firstDone.Await() && p.SaveAs(t.label, QStringLiteral(".second"));
                 });
         }},
        {"one program's save waits for another's to end",
         [&](PrintHistoryArchive& t) {
             // The first holds its save open, the archive locked, until the second is
             // about to lock it too.
             const TSignal appended;
             const TSignal locking;
             TResult result = twoPrograms(
                 t,
                 [&](TProgram& p) {
                     return p.Save(t.label, true, [&] {
                         appended.Give();
                         locking.Await();
                     }, t.label + QStringLiteral(".first"));
                 },
                 [&](TProgram& p) {
                     TPrintHistoryArchive::SetBeforeLockHook([&] { locking.Give(); });
                     return appended.Await() && p.SaveAs(t.label, QStringLiteral(".second"));
                 });
             EXPECT_FALSE(QFileInfo::exists(PrintHistoryArchivePath(t.label, 2)));
             return result;
         }},
        {"the archive renamed while another program waits for it",
         [&](PrintHistoryArchive& t) {
             // The first renames the archive it appended to (as a user putting an old
             // one aside) while the second has it open; the second's lines go to a new
             // archive under the name.
             const QString old = t.archive + QStringLiteral(".old");
             const TSignal appended;
             const TSignal opened;
             TResult result = twoPrograms(
                 t,
                 [&](TProgram& p) {
                     return p.Save(t.label, true, [&] {
                         appended.Give();
                         opened.Await();
                         QFile::rename(t.archive, old);
                     }, t.label + QStringLiteral(".first"));
                 },
                 [&](TProgram& p) {
                     TPrintHistoryArchive::SetBeforeLockHook([&] { opened.Give(); });
                     return appended.Await() && p.SaveAs(t.label, QStringLiteral(".second"));
                 });
             EXPECT_EQ(Range(1, 7), Archived(old));
             EXPECT_EQ(Range(11, 17), Archived(t.archive));
             result.places.push_back(Archived(old));
             return result;
         }},
        {"another program holds the archive longer than a save waits",
         [](PrintHistoryArchive& t) {
             WriteFileBytes(t.archive, kUserArchive);
             const TSignal locked;
             const TSignal release;
             TChild holder([&] {
                 const int fd = ::open(QFile::encodeName(t.archive).constData(), O_RDWR | O_CLOEXEC);
                 if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
                     return 1;
                 locked.Give();
                 return release.Await() ? 0 : 2;
             });
             EXPECT_TRUE(locked.Await());
             TPrintHistoryArchive::SetLockWaitForTests(100);
             TProgram p;
             p.Print(1, 10);
             EXPECT_TRUE(p.Save(t.label));
             TPrintHistoryArchive::SetLockWaitForTests(-1);
             const QString next = PrintHistoryArchivePath(t.label, 2);
             // The note states the wait as it was at this name (up to the save's
             // deadline, which counts from the save's start).
             EXPECT_EQ(1, p.notes.size());
             const QString note = p.notes.value(0);
             const QString waited = QRegularExpression(QStringLiteral(" ([0-9]+\\.[0-9]) ")).match(note).captured(1);
             EXPECT_FALSE(waited.isEmpty()) << note.toStdString();
             EXPECT_EQ(FormatTranslatedText(QStringLiteral("IDT_PRINTHISTARCHIVEMOVED"),
                                            {t.archive,
                                             FormatTranslatedText(QStringLiteral("IDT_PRINTHISTARCHIVE_BUSY"), {waited}),
                                             next}),
                       note);
             release.Give();
             EXPECT_EQ(0, holder.Wait());
             // Once it is free, the next save appends to it again.
             p.Print(11, 20);
             EXPECT_TRUE(p.Save(t.label));
             EXPECT_EQ(1, p.notes.size());
             EXPECT_EQ(Range(1, 7), Archived(next));
             EXPECT_EQ(Range(8, 17), Archived(t.archive));
             return TResult{{InLabelFile(t.label), Archived(next), Archived(t.archive)}, Range(1, 20)};
         }},
        {"a hard link to a file of the user",
         takenName(
             [](PrintHistoryArchive& t) {
                 ::link(QFile::encodeName(t.User("backup.xml")).constData(), QFile::encodeName(t.archive).constData());
             },
             text("IDT_PRINTHISTARCHIVE_HARDLINK"))},
        {"a symbolic link to a file of the user",
         takenName([](PrintHistoryArchive& t) { QFile::link(t.User("backup.xml"), t.archive); },
                   text("IDT_PRINTHISTARCHIVE_LINK"))},
        {"a dangling symbolic link",
         takenName([](PrintHistoryArchive& t) { QFile::link(t.User("none.xml"), t.archive); },
                   text("IDT_PRINTHISTARCHIVE_LINK"))},
        {"a folder",
         takenName([](PrintHistoryArchive& t) { QDir().mkpath(t.archive); }, text("IDT_PRINTHISTARCHIVE_NOTAFILE"))},
        {"a FIFO",
         takenName([](PrintHistoryArchive& t) { ::mkfifo(QFile::encodeName(t.archive).constData(), 0600); },
                   text("IDT_PRINTHISTARCHIVE_NOTAFILE"))},
        {"a damaged archive (a line of the user's after the entries)",
         takenName(
             [](PrintHistoryArchive& t) {
                 WriteFileBytes(t.archive, QByteArray(TPrintHistoryArchive::kHeader) + PrintHistoryLine(Entry(90)) +
                                               "Kisten von Hand gezählt: 12\n");
             },
             [](PrintHistoryArchive&) {
                 return FormatTranslatedText(QStringLiteral("IDT_PRINTHISTARCHIVE_DAMAGED"),
                                             {QStringLiteral("</printhist>")});
             })},
        {"a label saved under another name",
         [](PrintHistoryArchive& t) {
             TProgram p;
             p.Print(1, 10);
             EXPECT_TRUE(p.Save(t.label));
             p.Print(11, 20);
             const QString other = t.dir + QStringLiteral("/other.tv");
             EXPECT_TRUE(p.Save(other));
             return TResult{{InLabelFile(other), Archived(t.archive), Archived(PrintHistoryArchivePath(other))},
                            Range(1, 20)};
         }},
        {"a temporary folder that takes nothing",
         [](PrintHistoryArchive& t) {
             const QByteArray temp = qgetenv("TMPDIR");
             qputenv("TMPDIR", QFile::encodeName(t.dir + QStringLiteral("/no-such-folder")));
             TProgram p;
             p.Print(1, 20);
             EXPECT_EQ(0, p.h.GetWrittenOutCount());
             EXPECT_EQ(20, p.h.GetCount()) << "kept in memory";
             EXPECT_TRUE(p.Save(t.label));
             EXPECT_EQ(Range(18, 20), Held(p.h));
             qputenv("TMPDIR", temp);
             p.Print(21, 30);
             EXPECT_GT(p.h.GetWrittenOutCount(), 0) << "written out again once the folder takes it";
             EXPECT_TRUE(p.Save(t.label));
             return TResult{{InLabelFile(t.label), Archived(t.archive)}, Range(1, 30)};
         }},
        {"a failed save whose archive cannot be put back",
         [](PrintHistoryArchive& t) {
             TProgram p;
             p.Print(1, 10);
             EXPECT_TRUE(p.Save(t.label));
             p.Print(11, 20);
             EXPECT_TRUE(p.Save(t.label, false, [&] {
                 // The append's file can no longer be cut: a read-only one in its place.
                 const int readOnly = ::open(QFile::encodeName(t.archive).constData(), O_RDONLY | O_CLOEXEC);
                 EXPECT_GE(::dup2(readOnly, OpenFdOf(t.archive)), 0);
                 ::close(readOnly);
             }));
             EXPECT_EQ(1, p.notes.size());
             EXPECT_TRUE(p.notes.value(0).startsWith(
                 FormatTranslatedText(QStringLiteral("IDT_PRINTHISTARCHIVEUNDOKEPT"), {t.archive, QStringLiteral("@")})
                     .section(QLatin1Char('@'), 0, 0)))
                 << p.notes.join(QLatin1Char('\n')).toStdString();
             EXPECT_EQ(Range(18, 20), Held(p.h)) << "the entries the archive kept left the label";
             EXPECT_EQ(0, p.h.GetWrittenOutCount());
             p.Print(21, 25);
             EXPECT_TRUE(p.Save(t.label));
             return TResult{{InLabelFile(t.label), Archived(t.archive)}, Range(1, 25)};
         }},
        {"a program killed in the middle of an append",
         [](PrintHistoryArchive& t) {
             TProgram p;
             p.Print(1, 10);
             EXPECT_TRUE(p.Save(t.label));
             const qint64 size = QFileInfo(t.archive).size();
             TChild killed([&] {
                 TProgram c;
                 c.Print(101, 110);
                 // The file may not grow past the middle of the second new line: the
                 // write there ends the program (SIGXFSZ).
                 const qint64 line = PrintHistoryLine(Entry(101)).size();
                 const rlimit limit{rlim_t(size + line + line / 2), RLIM_INFINITY};
                 ::setrlimit(RLIMIT_FSIZE, &limit);
                 c.Save(t.label, true, {}, t.label + QStringLiteral(".killed"));
                 return 0;
             });
             EXPECT_EQ(128 + SIGXFSZ, killed.Wait());
             p.Print(11, 20);
             EXPECT_TRUE(p.Save(t.label));
             // Its label was never written: nothing of its lines stays, and so nothing
             // was taken from a label.
             for (const int n : Archived(t.archive))
                 EXPECT_LT(n, 100);
             EXPECT_EQ(1, p.notes.size()) << "the whole line it wrote was taken out, and that is said";
             return TResult{{InLabelFile(t.label), Archived(t.archive)}, Range(1, 20)};
         }},
        {"a second program killed after its append and before its label write",
         [](PrintHistoryArchive& t) { return KilledSecondProgram(t, TKill::AfterAppend); }},
        {"a second program killed in the middle of a line of its append",
         [](PrintHistoryArchive& t) { return KilledSecondProgram(t, TKill::InALine); }},
        {"a second program killed after its label write and before its commit",
         [](PrintHistoryArchive& t) { return KilledSecondProgram(t, TKill::AfterLabelWrite); }},
        {"a user's file with the header and one line without a line feed",
         takenName(
             [](PrintHistoryArchive& t) {
                 WriteFileBytes(t.archive, QByteArray(TPrintHistoryArchive::kHeader) + QByteArray(4056, 'K'));
             },
             [](PrintHistoryArchive&) {
                 return FormatTranslatedText(QStringLiteral("IDT_PRINTHISTARCHIVE_DAMAGED"),
                                             {QStringLiteral("</printhist>")});
             })},
        {"an archive whose whole last entry lacks only its line feed",
         takenName(
             [](PrintHistoryArchive& t) {
                 WriteFileBytes(t.archive, QByteArray(TPrintHistoryArchive::kHeader) + PrintHistoryLine(Entry(90)) +
                                               PrintHistoryLine(Entry(91)).chopped(1));
             },
             [](PrintHistoryArchive&) {
                 return FormatTranslatedText(QStringLiteral("IDT_PRINTHISTARCHIVE_DAMAGED"),
                                             {QStringLiteral("</printhist>")});
             })},
        {"a file of the user's at the marker's name",
         takenName(
             [](PrintHistoryArchive& t) {
                 WriteFileBytes(t.archive, kUserArchive);
                 WriteFileBytes(PrintHistoryMarkerPath(t.archive), "Notizen\n");
             },
             [](PrintHistoryArchive& t) {
                 return FormatTranslatedText(QStringLiteral("IDT_PRINTHISTARCHIVE_MARKERTAKEN"),
                                             {PrintHistoryMarkerPath(t.archive)});
             })},
        {"an archive with a trailing line feed",
         [](PrintHistoryArchive& t) { return HarmlessEnd(t, false); }},
        {"an archive with CRLF line ends",
         [](PrintHistoryArchive& t) { return HarmlessEnd(t, true); }},
    };
    int index = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        Fresh(QStringLiteral("case%1").arg(++index));
        const std::map<QString, QByteArray> userFiles = FilesIn(dir + QStringLiteral("/user"));
        const TResult result = c.run(*this);
        ExpectEachOnce(result.places, result.numbers);
        EXPECT_EQ(userFiles, FilesIn(dir + QStringLiteral("/user"))) << "the user's own files";
        EXPECT_FALSE(QFileInfo::exists(User("none.xml"))) << "nothing made through a link";
    }
}

TEST_F(PrintHistoryArchive, WhenNoArchiveCanBeWrittenTheLabelKeepsEveryEntryAndTellsItOnce)
{
    for (int number = 1; number <= TDruckgeschichte::kArchiveNames; ++number)
        QDir().mkpath(PrintHistoryArchivePath(label, number));
    TProgram p;
    p.Print(1, 5);
    QString note;
    bool firstTime = false;
    const auto save = [&] {
        EXPECT_FALSE(p.h.ArchiveBeyondBound(label, tvfile::kDocumentFileMode));
        IXMLDocument document = NewLabelDocument();
        p.h.SaveToXml(document);
        WriteFileBytes(label, SavedBytes(document));
        p.h.EndSave(true);
        const TPrintHistoryNote told = p.h.TakeSaveNote();
        note = told.text;
        firstTime = told.firstTime;
    };
    save();
    EXPECT_EQ(FormatTranslatedText(QStringLiteral("IDT_PRINTHISTARCHIVEERROR"),
                                   {archive, GetTranslatedText("IDT_PRINTHISTARCHIVE_NOTAFILE")}),
              note);
    EXPECT_TRUE(firstTime);
    EXPECT_EQ(Range(1, 5), InLabelFile(label));
    EXPECT_EQ(2, p.h.GetWrittenOutCount()) << "kept written out for the next save, not in memory";
    save();
    EXPECT_FALSE(note.isEmpty()) << "the log hears it at every save";
    EXPECT_FALSE(firstTime) << "the window once";

    // Once the archive can be written, the next save moves them there; a later
    // problem is told again.
    QDir(archive).removeRecursively();
    EXPECT_TRUE(p.Save(label));
    EXPECT_EQ(Range(1, 2), Archived(archive));
    EXPECT_EQ(Range(3, 5), InLabelFile(label));
    QFile::remove(archive);
    QDir().mkpath(archive);
    p.Print(6, 8);
    save();
    EXPECT_TRUE(firstTime);
    EXPECT_EQ(Range(3, 8), InLabelFile(label));
}

// A write that fails half way (here: the file size limit) leaves the archive as it
// was, byte for byte; a new archive is removed.
TEST_F(PrintHistoryArchive, AFailedAppendNeverCutsTheArchiveShort)
{
    const int code = RunInChildProcess([this] {
        std::signal(SIGXFSZ, SIG_IGN);
        const QByteArray line = PrintHistoryLine(Entry(1));
        int given = 0;
        TPrintHistoryArchive::TAppend append;
        QString error;
        using TOutcome = TPrintHistoryArchive::TOutcome;
        if (TPrintHistoryArchive::Append(archive, 0600, [&](QByteArray& lines) { lines = line; return given++ < 3; },
                                         append, error) != TOutcome::Appended)
            return 1;
        append.Commit();
        const QByteArray before = ReadFileBytes(archive);
        const rlimit limit{rlim_t(before.size() + 1000), RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 2;
        const QByteArray big(64 * 1024, 'x');
        given = 0;
        if (TPrintHistoryArchive::Append(archive, 0600,
                                         [&](QByteArray& lines) { lines = line + big; return given++ < 3; }, append,
                                         error) != TOutcome::Failed)
            return 3;
        if (ReadFileBytes(archive) != before)
            return 4;
        // A source that fails on its second piece (as building text can) does the same.
        given = 0;
        if (TPrintHistoryArchive::Append(archive, 0600,
                                         [&](QByteArray& lines) {
                                             if (given++ > 0)
                                                 throw std::bad_alloc();
                                             lines = line;
                                             return true;
                                         },
                                         append, error) != TOutcome::Failed)
            return 5;
        if (ReadFileBytes(archive) != before)
            return 6;
        const QString fresh = archive + QStringLiteral(".new.xml");
        given = 0;
        if (TPrintHistoryArchive::Append(fresh, 0600, [&](QByteArray& lines) { lines = big; return given++ < 1; },
                                         append, error) != TOutcome::Failed)
            return 7;
        return QFile::exists(fresh) ? 8 : 0;
    });
    EXPECT_EQ(0, code);
}

// A program killed while it appends (the file size limit ends it with SIGXFSZ where
// the test puts the limit) leaves the archive cut and its marker beside it; its label
// was not written, so the next append cuts the archive back to where the killed one
// began (whole lines too: the label still holds them) and goes on. Without the marker
// the same cut end is not the program's to touch: it is refused and left as it is.
TEST_F(PrintHistoryArchive, AnAppendCutByAKilledProgramIsTakenBackAtTheNextAppend)
{
    const QByteArray line = PrintHistoryLine(Entry(4));
    const qint64 tail = qint64(std::strlen(TPrintHistoryArchive::kTail));
    struct TCase {
        const char* why;
        bool existing;                        // the archive holds entries 1..3 before
        std::function<qint64(qint64)> limit;  // from the size before
    };
    const TCase cases[] = {
        {"in the middle of a line", true, [&](qint64 s) { return s - tail + line.size() + 20; }},
        {"fewer bytes than the closing tag written over it", true, [&](qint64 s) { return s - tail + 5; }},
        {"after whole lines, before the tag", true, [&](qint64 s) { return s - tail + 2 * line.size(); }},
        {"in the middle of the tag", true, [&](qint64 s) { return s - tail + 4 * line.size() + 6; }},
        // The marker is written before the archive is touched: a program that ends
        // while it writes it leaves the file it made empty and no marker.
        {"while it wrote its marker", false, [&](qint64) { return 20; }},
    };
    const auto appendOne = [&](QString& error) {
        int given = 0;
        TPrintHistoryArchive::TAppend append;
        const TPrintHistoryArchive::TOutcome outcome = TPrintHistoryArchive::Append(
            archive, 0600,
            [&](QByteArray& lines) {
                lines = PrintHistoryLine(Entry(8));
                return given++ < 1;
            },
            append, error);
        append.Commit();
        return outcome;
    };
    for (const bool markerKept : {true, false}) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.why) + (markerKept ? "" : ", the marker removed"));
            QFile::remove(archive);
            if (c.existing) {
                TProgram p(1);
                p.Print(1, 4);
                ASSERT_TRUE(p.Save(label));
                ASSERT_EQ(Range(1, 3), Archived(archive));
            }
            const qint64 before = QFileInfo(archive).size();
            TChild killed([&] {
                const rlimit limit{rlim_t(c.limit(before)), RLIM_INFINITY};
                ::setrlimit(RLIMIT_FSIZE, &limit);
                // Two pieces of two lines each.
                int piece = 0;
                TPrintHistoryArchive::TAppend append;
                QString error;
                TPrintHistoryArchive::Append(archive, 0600,
                                             [&](QByteArray& lines) {
                                                 const int first = 4 + 2 * piece++;
                                                 lines = PrintHistoryLine(Entry(first)) +
                                                         PrintHistoryLine(Entry(first + 1));
                                                 return piece <= 2;
                                             },
                                             append, error);
                return 0;
            });
            ASSERT_EQ(128 + SIGXFSZ, killed.Wait());
            const QString marker = PrintHistoryMarkerPath(archive);
            ASSERT_EQ(c.existing, QFileInfo::exists(marker));
            if (!c.existing) {
                EXPECT_EQ(0, QFileInfo(archive).size());
                QString error;
                EXPECT_EQ(TPrintHistoryArchive::TOutcome::Appended, appendOne(error)) << error.toStdString();
                EXPECT_EQ(std::vector<int>{8}, Archived(archive));
                continue;
            }
            if (!markerKept) {
                QFile::remove(marker);
                const QByteArray cut = ReadFileBytes(archive);
                QString error;
                EXPECT_EQ(TPrintHistoryArchive::TOutcome::Refused, appendOne(error));
                EXPECT_EQ(FormatTranslatedText(QStringLiteral("IDT_PRINTHISTARCHIVE_DAMAGED"),
                                               {QStringLiteral("</printhist>")}),
                          error);
                EXPECT_EQ(cut, ReadFileBytes(archive)) << "left as it was";
                continue;
            }
            QString error;
            const QString log = CaptureTrace(1, [&] {
                EXPECT_EQ(TPrintHistoryArchive::TOutcome::Appended, appendOne(error)) << error.toStdString();
            });
            EXPECT_EQ(Joined(c.existing ? Range(1, 3) : std::vector<int>(), {8}), Archived(archive));
            EXPECT_TRUE(log.contains(archive + QStringLiteral(": "))) << log.toStdString();
            EXPECT_FALSE(QFileInfo::exists(marker));
        }
    }
}

// Entries written out that cannot be read back (here: their file made write-only
// behind the history's back) stay where they are: the save refuses the archive
// rather than let them go with it, and says how many the label could not take.
TEST_F(PrintHistoryArchive, WrittenOutEntriesThatCannotBeReadBackAreNotLost)
{
    TProgram p(2);
    p.Print(1, 3);
    ASSERT_TRUE(p.Save(label));
    const QByteArray before = ReadFileBytes(archive);
    const std::set<int> open = [] {
        std::set<int> fds;
        for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
            fds.insert(fd.fileName().toInt());
        return fds;
    }();
    p.Print(4, 6);
    ASSERT_EQ(3, p.h.GetWrittenOutCount());
    int spill = -1;
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
        if (!open.count(fd.fileName().toInt()) && fd.symLinkTarget().startsWith(QDir::tempPath()))
            spill = fd.fileName().toInt();
    ASSERT_GE(spill, 0) << "the file the entries were written to";
    const int writeOnly = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(::dup2(writeOnly, spill), 0);
    ::close(writeOnly);

    EXPECT_FALSE(p.Save(label));
    EXPECT_EQ(before, ReadFileBytes(archive)) << "the archive put back";
    EXPECT_EQ(3, p.h.GetWrittenOutCount()) << "kept for a later save";
    EXPECT_EQ(Range(5, 6), Held(p.h));
    EXPECT_EQ(Range(5, 6), InLabelFile(label));
    ASSERT_EQ(1, p.notes.size());
    EXPECT_TRUE(p.notes.front().startsWith(
        FormatTranslatedText(QStringLiteral("IDT_PRINTHISTSPILLUNREAD"), {QStringLiteral("3"), QStringLiteral("@")})
            .section(QLatin1Char('@'), 0, 0)))
        << p.notes.front().toStdString();
}

// The archive is no more readable than the label: group and others get what the label
// gives them (a new label: the mode it is made with) and the umask allows; the owner
// can always append.
TEST_F(PrintHistoryArchive, TheArchiveIsAsPrivateAsTheLabel)
{
    struct TCase {
        const char* why;
        int labelMode;  // -1: no label file yet
        unsigned newLabelMode;
        mode_t umask;
        int archiveBefore;  // -1: none
        unsigned expected;
        bool damaged = false;  // a file of the user's at the archive's name: left alone
    };
    const TCase cases[] = {
        {"a label for its owner alone", 0600, tvfile::kDocumentFileMode, 022, -1, 0600},
        {"a label others may read", 0644, tvfile::kDocumentFileMode, 022, -1, 0644},
        {"a label for its group", 0640, tvfile::kDocumentFileMode, 0, -1, 0640},
        {"the umask allows less", 0644, tvfile::kDocumentFileMode, 077, -1, 0600},
        {"a new label holding a password", -1, tvfile::kPrivateFileMode, 022, -1, 0600},
        {"a new label", -1, tvfile::kDocumentFileMode, 022, -1, 0644},
        {"a read-only label", 0444, tvfile::kDocumentFileMode, 022, -1, 0644},
        {"an archive made readable by all beside a private label", 0600, tvfile::kDocumentFileMode, 022, 0644, 0600},
        {"an archive kept private beside a readable label", 0644, tvfile::kDocumentFileMode, 022, 0600, 0600},
        {"a file of the user's readable by all at the archive's name", 0600, tvfile::kDocumentFileMode, 022, 0644,
         0644, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        QFile::remove(label);
        QFile::remove(archive);
        QFile::remove(PrintHistoryArchivePath(label, 2));
        if (c.labelMode >= 0) {
            WriteFileBytes(label, "label");
            ::chmod(QFile::encodeName(label).constData(), mode_t(c.labelMode));
        }
        const QByteArray before = c.damaged ? QByteArray("Kisten von Hand gezählt: 12\n") : kUserArchive;
        if (c.archiveBefore >= 0) {
            WriteFileBytes(archive, before);
            ::chmod(QFile::encodeName(archive).constData(), mode_t(c.archiveBefore));
        }
        const mode_t old = ::umask(c.umask);
        TDruckgeschichte h;
        h.SetBound(1);
        h.Add(Entry(1));
        h.Add(Entry(2));
        EXPECT_TRUE(h.ArchiveBeyondBound(label, c.newLabelMode));
        h.EndSave(true);
        ::umask(old);
        struct stat st {};
        ASSERT_EQ(0, ::stat(QFile::encodeName(archive).constData(), &st));
        EXPECT_EQ(c.expected, unsigned(st.st_mode & 0777)) << std::oct << (st.st_mode & 0777);
        if (c.damaged) {
            EXPECT_EQ(before, ReadFileBytes(archive));
            EXPECT_EQ(std::vector<int>{1}, Archived(PrintHistoryArchivePath(label, 2)));
        } else {
            EXPECT_EQ(std::vector<int>{1}, Archived(archive));
        }
    }
}
