// The print history's bound: entries beyond it written out of memory and appended to
// the archive beside the label when it is saved, in order, none lost or doubled; an
// archive append that fails leaves the file as it was; what a copy holds.

#include "LabelDataTestUtil.h"

#include "common/TestUtil.h"
#include "core/TranslatedText.h"
#include "data/Druckgeschichte.h"
#include "data/PrintHistoryArchive.h"
#include "labelfile/LabelFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <sys/resource.h>

#include <functional>
#include <set>
#include <vector>

using namespace labeldata;
using namespace tvtest;

namespace {

TDruckgeschichteZeile Entry(int n)
{
    TDruckgeschichteZeile z;
    z.SetTimestamp(EncodeDate(2026, 1, 1) + EncodeTime(8, 0, n % 60, 0));
    z.SetName(QStringLiteral("lager"));
    z.SetItemsPrinted(n);
    z.AddVariableData(QStringLiteral("Artikel"), QStringLiteral("Record %1 <&\"\\>").arg(n));
    return z;
}

// The items printed of the entries the history holds, oldest first.
std::vector<int> Held(const TDruckgeschichte& h)
{
    std::vector<int> items;
    TDruckgeschichteZeile z;
    for (int i = 0; h.GetZeile(i, z); ++i)
        items.push_back(z.GetItemsPrinted());
    return items;
}

// The items printed of the entries of an archive file, oldest first; the file must be
// a whole XML document.
std::vector<int> Archived(const QString& path)
{
    std::vector<int> items;
    const QByteArray bytes = ReadFileBytes(path);
    pugi::xml_document document;
    EXPECT_TRUE(document.load_buffer(bytes.constData(), std::size_t(bytes.size())));
    const pugi::xml_node root = document.child("printhist");
    EXPECT_TRUE(root) << bytes.toStdString();
    std::vector<TDruckgeschichteZeile> entries;
    const qsizetype from = bytes.indexOf("<printhist>\n") + 12;
    ParsePrintHistoryLines(bytes.mid(from, bytes.lastIndexOf("</printhist>") - from), entries);
    const auto elements = root.children("printhistitem");
    EXPECT_EQ(qsizetype(entries.size()), std::distance(elements.begin(), elements.end()));
    for (const TDruckgeschichteZeile& z : entries)
        items.push_back(z.GetItemsPrinted());
    return items;
}

std::vector<int> Range(int from, int to)
{
    std::vector<int> r;
    for (int i = from; i <= to; ++i)
        r.push_back(i);
    return r;
}

// A save as the label document makes it (the document itself is not written here).
bool Save(TDruckgeschichte& h, const QString& labelFile, QString& error, bool labelSaved = true)
{
    const bool archived = h.ArchiveBeyondBound(labelFile, error);
    IXMLDocument document = NewLabelDocument();
    h.SaveToXml(document);
    h.EndSave(labelSaved);
    return archived;
}

class PrintHistoryBound : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(TestHome()).mkpath(QStringLiteral("bound"));
        label = TestHome() + QStringLiteral("/bound/box.tv");
        archive = PrintHistoryArchivePath(label);
        QFile::remove(archive);
    }
    QString label;
    QString archive;
};

}  // namespace

TEST_F(PrintHistoryBound, TheArchiveIsBesideTheLabelUnderItsName)
{
    EXPECT_EQ(label + QStringLiteral(".history.xml"), archive);
}

TEST_F(PrintHistoryBound, EntriesBeyondTheBoundGoToTheArchiveInOrderWhenSaved)
{
    TDruckgeschichte h;
    h.SetBound(3);
    for (int n = 1; n <= 5; ++n)
        h.Add(Entry(n));
    EXPECT_EQ(Range(3, 5), Held(h)) << "held: the newest within the bound";
    EXPECT_EQ(2, h.GetWrittenOutCount()) << "the others written out of memory";
    QString error;
    EXPECT_TRUE(Save(h, label, error)) << error.toStdString();
    EXPECT_EQ(Range(1, 2), Archived(archive));
    EXPECT_EQ(0, h.GetWrittenOutCount());

    for (int n = 6; n <= 10; ++n)
        h.Add(Entry(n));
    EXPECT_TRUE(Save(h, label, error)) << error.toStdString();
    EXPECT_EQ(Range(1, 7), Archived(archive)) << "appended in order, nothing twice";
    EXPECT_EQ(Range(8, 10), Held(h));
    // A save with nothing beyond the bound leaves the archive alone.
    const QByteArray before = ReadFileBytes(archive);
    EXPECT_TRUE(Save(h, label, error));
    EXPECT_EQ(before, ReadFileBytes(archive));
}

TEST_F(PrintHistoryBound, ALabelNotSavedPutsTheArchiveBack)
{
    TDruckgeschichte h;
    h.SetBound(2);
    for (int n = 1; n <= 3; ++n)
        h.Add(Entry(n));
    QString error;
    EXPECT_TRUE(Save(h, label, error));
    const QByteArray before = ReadFileBytes(archive);
    for (int n = 4; n <= 8; ++n)
        h.Add(Entry(n));
    EXPECT_TRUE(Save(h, label, error, false));
    EXPECT_EQ(before, ReadFileBytes(archive)) << "the label still holds those entries";
    EXPECT_EQ(Range(7, 8), Held(h));
    EXPECT_TRUE(Save(h, label, error));
    EXPECT_EQ(Range(1, 6), Archived(archive));
}

TEST_F(PrintHistoryBound, AnArchiveThatCannotBeWrittenLeavesEveryEntryInTheLabel)
{
    struct TCase {
        const char* why;
        std::function<void(const QString&)> spoil;
        QString reason;
    };
    const TCase cases[] = {
        {"a folder in its place", [](const QString& path) { QDir().mkpath(path); },
         GetTranslatedText("IDT_PRINTHISTARCHIVE_NOTAFILE")},
        {"a file that does not end as an archive", [](const QString& path) { WriteFileBytes(path, "<printhist>\n"); },
         FormatTranslatedText(QStringLiteral("IDT_PRINTHISTARCHIVE_DAMAGED"), {QStringLiteral("</printhist>")})},
        {"a symbolic link", [](const QString& path) { QFile::link(QStringLiteral("/dev/null"), path); },
         GetTranslatedText("IDT_PRINTHISTARCHIVE_LINK")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        QDir(archive).removeRecursively();
        QFile::remove(archive);
        c.spoil(archive);
        const QByteArray spoilt = QFileInfo(archive).isFile() ? ReadFileBytes(archive) : QByteArray();
        TDruckgeschichte h;
        h.SetBound(2);
        for (int n = 1; n <= 5; ++n)
            h.Add(Entry(n));
        QString error;
        const bool archived = h.ArchiveBeyondBound(label, error);
        EXPECT_FALSE(archived);
        EXPECT_EQ(c.reason, error);
        IXMLDocument document = NewLabelDocument();
        h.SaveToXml(document);
        h.EndSave(true);
        TDruckgeschichte loaded;
        loaded.LoadFromXml(Element(Load(SavedBytes(document)), "printhist"), QString());
        EXPECT_EQ(Range(1, 5), Held(loaded)) << "the label keeps what was written out and what it holds";
        EXPECT_EQ(3, h.GetWrittenOutCount()) << "kept for the next save";
        if (!spoilt.isEmpty()) {
            EXPECT_EQ(spoilt, ReadFileBytes(archive)) << "the file is left alone";
        }
        QDir(archive).removeRecursively();
        QFile::remove(archive);
        // Once the archive can be written, the next save moves them there.
        EXPECT_TRUE(Save(h, label, error)) << error.toStdString();
        EXPECT_EQ(Range(1, 3), Archived(archive));
        EXPECT_EQ(Range(4, 5), Held(h));
    }
}

// A write that fails half way (here: the file size limit) leaves the archive as it
// was, byte for byte; a new archive is removed.
TEST_F(PrintHistoryBound, AFailedAppendNeverCutsTheArchiveShort)
{
    const int code = RunInChildProcess([this] {
        std::signal(SIGXFSZ, SIG_IGN);
        const QByteArray line = PrintHistoryLine(Entry(1));
        int given = 0;
        TPrintHistoryArchive::TAppend append;
        QString error;
        if (!TPrintHistoryArchive::Append(archive, [&](QByteArray& lines) { lines = line; return given++ < 3; }, append,
                                          error))
            return 1;
        const QByteArray before = ReadFileBytes(archive);
        const rlimit limit{rlim_t(before.size() + 1000), RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 2;
        const QByteArray big(64 * 1024, 'x');
        given = 0;
        if (TPrintHistoryArchive::Append(archive, [&](QByteArray& lines) { lines = line + big; return given++ < 3; },
                                         append, error))
            return 3;
        if (ReadFileBytes(archive) != before)
            return 4;
        const QString fresh = archive + QStringLiteral(".new.xml");
        given = 0;
        if (TPrintHistoryArchive::Append(fresh, [&](QByteArray& lines) { lines = big; return given++ < 1; }, append,
                                         error))
            return 5;
        return QFile::exists(fresh) ? 6 : 0;
    });
    EXPECT_EQ(0, code);
}

namespace {

// The open files of this process that lie in the temporary folder.
std::set<QString> OpenTempFiles()
{
    std::set<QString> files;
    const QString temp = QDir::tempPath() + QLatin1Char('/');
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
        if (fd.symLinkTarget().startsWith(temp))
            files.insert(fd.fileName());
    return files;
}

}  // namespace

// Entries written out that cannot be read back (here: their file made write-only
// behind the history's back) stay where they are: the save refuses the archive
// rather than let them go with it.
TEST_F(PrintHistoryBound, WrittenOutEntriesThatCannotBeReadBackAreNotLost)
{
    TDruckgeschichte h;
    h.SetBound(2);
    for (int n = 1; n <= 3; ++n)
        h.Add(Entry(n));
    QString error;
    ASSERT_TRUE(Save(h, label, error)) << error.toStdString();
    const QByteArray before = ReadFileBytes(archive);
    const std::set<QString> open = OpenTempFiles();
    for (int n = 4; n <= 6; ++n)
        h.Add(Entry(n));
    ASSERT_EQ(3, h.GetWrittenOutCount());
    std::vector<QString> spill;
    for (const QString& fd : OpenTempFiles())
        if (!open.count(fd))
            spill.push_back(fd);
    ASSERT_EQ(1u, spill.size()) << "the file the entries were written to";
    const int writeOnly = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(::dup2(writeOnly, spill.front().toInt()), 0);
    ::close(writeOnly);

    EXPECT_FALSE(h.ArchiveBeyondBound(label, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(before, ReadFileBytes(archive)) << "the archive put back";
    IXMLDocument document = NewLabelDocument();
    h.SaveToXml(document);
    h.EndSave(true);
    EXPECT_EQ(3, h.GetWrittenOutCount()) << "kept for a later save";
    EXPECT_EQ(Range(5, 6), Held(h));
}

TEST_F(PrintHistoryBound, AHistoryThatKeepsNoMoreDropsWhatIsBeyond)
{
    TDruckgeschichte h;
    h.SetBound(4);
    h.SetKeepsOverflow(false);
    for (int n = 1; n <= 20; ++n)
        h.Add(Entry(n));
    EXPECT_LE(h.GetCount(), 5);
    EXPECT_EQ(0, h.GetWrittenOutCount());
    EXPECT_EQ(20, Held(h).back());
}

TEST_F(PrintHistoryBound, TheBoundCountsTheBytesTheLabelWouldHold)
{
    TDruckgeschichte h;
    h.SetBound(1000, 4000);
    TDruckgeschichteZeile big = Entry(1);
    big.AddVariableData(QStringLiteral("Text"), QString(1000, QLatin1Char('a')));
    for (int n = 1; n <= 10; ++n) {
        big.SetItemsPrinted(n);
        h.Add(big);
    }
    EXPECT_LE(h.GetCount(), 2) << "about 2 KiB each in the label file";
    QString error;
    EXPECT_TRUE(Save(h, label, error));
    EXPECT_EQ(1, h.GetCount()) << "the newest always stays";
    EXPECT_EQ(Range(1, 9), Archived(archive));
}

TEST_F(PrintHistoryBound, ACopyHoldsTheEntriesInMemory)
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
