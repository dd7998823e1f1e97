// A label that prints more than its print history keeps: saved, it holds the newest
// entries and the archive beside it the older ones, in order, none lost or doubled; an
// archive whose name is taken sends them to the next name and the save says so, in the
// log every time and in the window once; a label open read-only and saved under
// another name keeps every entry; the archive of a label holding a password is private.

#include "document/PrintRunFixture.h"
#include "document/ServiceLabel.h"

#include "common/MessageCapture.h"
#include "common/TestUtil.h"
#include "core/TranslatedText.h"
#include "data/Druckgeschichte.h"
#include "data/PrintHistoryArchive.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <vector>

using namespace tvtest;

namespace {

// Prints numbered records on a label whose history is bound to 3 entries, then compares what the
// saved label holds with what its archive holds. PrintRecords feeds the numbers in as field
// values; Held and Archived read the entries back from label and archive, and Records turns them
// into numbers again, so a lost, doubled or misplaced entry shows as a difference from Range. The
// constructor clears the label file and its first archive, because the names are shared between
// tests. Entries reach the archive beside the label only when the label is saved.
struct TBoundLabel {
    TBoundLabel()
    {
        AddTextField(f.doc, QStringLiteral("Artikel"), dftDialogeingabe, QStringLiteral("x"));
        f.ToFile("bound.zpl");
        f.doc.GetDruckgeschichte().SetBound(3);
        file = TestFile("bound.tv");
        QFile::remove(file);
        QDir(PrintHistoryArchivePath(file)).removeRecursively();
        QFile::remove(PrintHistoryArchivePath(file));
    }

    // A print list of count records, numbered from first, one label each.
    int PrintRecords(int first, int count)
    {
        TStartwert list;
        list.AddZeile(QStringLiteral("Artikel"), 0, TStartwertZeile::kField, false, nullptr);
        list.AddZeile(QStringLiteral("Anzahl"), 0, TStartwertZeile::kLabels, true, nullptr);
        for (int e = 0; e < count; ++e) {
            list.AddValue(QStringLiteral("Artikel"), QStringLiteral("Record %1").arg(first + e), e);
            list.AddValue(QStringLiteral("Anzahl"), QStringLiteral("1"), e);
        }
        std::uint8_t status = 9;
        const int printed = f.PrintThroughDialog(&list, &status);
        EXPECT_EQ(0, status);
        return printed;
    }

    TPrintRunFixture f;
    QString file;
};

// The record numbers of the entries, oldest first.
std::vector<int> Records(const std::vector<TDruckgeschichteZeile>& entries)
{
    std::vector<int> records;
    for (const TDruckgeschichteZeile& z : entries) {
        QString field, value;
        z.GetVariableData(0, field, value);
        // "Record " is seven characters long, so mid(7) leaves the number: "Record 12" gives 12.
        records.push_back(value.mid(7).toInt());
    }
    return records;
}

std::vector<TDruckgeschichteZeile> Held(const TDruckgeschichte& h)
{
    std::vector<TDruckgeschichteZeile> entries;
    TDruckgeschichteZeile z;
    // GetZeile returns false past the last entry, which ends the loop; an empty history gives an
    // empty list.
    for (int i = 0; h.GetZeile(i, z); ++i)
        entries.push_back(z);
    return entries;
}

// The entries of the label's archive (of its further archive of that number).
std::vector<TDruckgeschichteZeile> Archived(const QString& labelFile, int number = 1)
{
    const QByteArray bytes = ReadFileBytes(PrintHistoryArchivePath(labelFile, number));
    // The start tag with its line break is 12 bytes long. If it is not found, indexOf gives -1 and
    // from becomes 11, so the check below skips the parsing and the result is empty.
    const qsizetype from = bytes.indexOf("<printhist>\n") + 12;
    std::vector<TDruckgeschichteZeile> entries;
    if (from >= 12)
        ParsePrintHistoryLines(bytes.mid(from, bytes.lastIndexOf("</printhist>") - from), entries);
    return entries;
}

// Both ends are included: Range(1, 2) is 1 and 2.
std::vector<int> Range(int from, int to)
{
    std::vector<int> r;
    for (int i = from; i <= to; ++i)
        r.push_back(i);
    return r;
}

}  // namespace

TEST(PrintHistoryBound, ALabelPrintedPastItsBoundTwiceKeepsTheNewestAndArchivesTheRest)
{
    // The result must not depend on when the label is saved: older entries are either appended to
    // an existing archive or written in one go.
    for (const bool saveBetween : {true, false}) {
        SCOPED_TRACE(saveBetween ? "saved after each run" : "saved after both runs");
        TBoundLabel b;
        EXPECT_EQ(5, b.PrintRecords(1, 5));
        if (saveBetween) {
            ASSERT_TRUE(b.f.doc.SaveToFile(b.file));
            // Five records against a bound of 3 leave 3 to 5 in the label, so 1 and 2 are in the
            // archive.
            EXPECT_EQ(Range(1, 2), Records(Archived(b.file)));
        }
        EXPECT_EQ(5, b.PrintRecords(6, 5));
        ASSERT_TRUE(b.f.doc.SaveToFile(b.file));

        // A second label is loaded from the file, so the check covers what was saved and not what
        // the printing label still has in memory.
        TEtikette loaded;
        std::uint8_t result = 0;
        ASSERT_TRUE(loaded.LoadFromFile(b.file, result));
        EXPECT_EQ(Range(8, 10), Records(Held(loaded.GetDruckgeschichte()))) << "the label holds the newest";
        EXPECT_EQ(Range(1, 7), Records(Archived(b.file))) << "the archive the older ones, in order";
        for (const TDruckgeschichteZeile& z : Archived(b.file)) {
            EXPECT_EQ(1, z.GetItemsPrinted());
            EXPECT_FALSE(z.GetCanceled());
        }
    }
}

// The second run pushes more entries past the bound, but without a save neither file may change by
// a single byte.
TEST(PrintHistoryBound, ALabelNotSavedAfterItsRunLeavesFileAndArchiveAsTheyWere)
{
    TBoundLabel b;
    b.PrintRecords(1, 5);
    ASSERT_TRUE(b.f.doc.SaveToFile(b.file));
    const QByteArray label = ReadFileBytes(b.file);
    const QByteArray archive = ReadFileBytes(PrintHistoryArchivePath(b.file));
    b.PrintRecords(6, 5);
    EXPECT_EQ(label, ReadFileBytes(b.file));
    EXPECT_EQ(archive, ReadFileBytes(PrintHistoryArchivePath(b.file))) << "written out entries go with the label";
}

TEST(PrintHistoryBound, AnArchiveNameTakenSendsTheEntriesBesideItAndTellsTheWindowOnceAndTheLogAlways)
{
    // Quiet automation must save and archive just as a window does; only the message box is
    // missing.
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "automation (quiet)" : "a window");
        TBoundLabel b;
        b.f.services.SetQuiet(quiet);
        b.f.services.SetAutomation(quiet);
        // A folder under the archive's name cannot be written as a file, which forces the save to
        // move on to archive number 2.
        QDir().mkpath(PrintHistoryArchivePath(b.file));  // a folder where the archive goes
        const QString next = PrintHistoryArchivePath(b.file, 2);
        // The constructor clears only the first archive name, so a second archive from the
        // previous pass has to be removed here.
        QFile::remove(next);
        const QString told =
            FormatTranslatedText(QStringLiteral("IDT_PRINTHISTARCHIVEMOVED"),
                                 {PrintHistoryArchivePath(b.file), GetTranslatedText("IDT_PRINTHISTARCHIVE_NOTAFILE"), next});
        const TMessageCapture boxes;
        QString log;
        for (int save = 0; save < 3; ++save) {
            // The saves follow records 1 to 6, 7 to 12 and 13 to 18, so each one has older entries
            // to archive and meets the folder again.
            b.PrintRecords(1 + 6 * save, 6);
            bool saved = false;
            log += b.f.Traced([&] { saved = b.f.doc.SaveToFile(b.file); });
            EXPECT_TRUE(saved) << "the label itself is saved";
        }
        EXPECT_EQ(3, log.count(told)) << log.toStdString();
        // The negative field width pads "Save" on the right to ten characters, as the log's column
        // has it. The " W " before it marks the line as a warning.
        EXPECT_EQ(3, log.count(QStringLiteral(" W %1 ").arg(QStringLiteral("Save"), -10) + told))
            << "a warning at the default level";
        EXPECT_EQ(quiet ? QStringList() : QStringList(told), boxes.texts) << "the window is told once";
        TEtikette loaded;
        std::uint8_t result = 0;
        ASSERT_TRUE(loaded.LoadFromFile(b.file, result));
        EXPECT_EQ(Range(16, 18), Records(Held(loaded.GetDruckgeschichte()))) << "the label within its bound";
        // Of the 18 records the label keeps 16 to 18, and the other 15 are gathered in the second
        // archive over three saves.
        EXPECT_EQ(Range(1, 15), Records(Archived(b.file, 2)));
    }
}

TEST(PrintHistoryBound, ALabelOpenReadOnlyAndSavedUnderAnotherNameKeepsEveryEntry)
{
    TBoundLabel b;
    b.f.doc.SetReadOnly(true);
    b.PrintRecords(1, 12);
    // Read before any save: the label has already moved entries out of its own history, and the
    // save under the new name must bring them along.
    EXPECT_GT(b.f.doc.GetDruckgeschichte().GetWrittenOutCount(), 0) << "written out as by a writable label";
    const QString other = TestFile("bound-other.tv");
    QFile::remove(other);
    QFile::remove(PrintHistoryArchivePath(other));
    // As the window saves under another name: the label is no longer read-only.
    ASSERT_TRUE(b.f.doc.SaveToFile(other));
    // Cleared only after the save, so the save itself still runs on a read-only label.
    b.f.doc.SetReadOnly(false);
    EXPECT_EQ(Range(1, 9), Records(Archived(other)));
    TEtikette loaded;
    std::uint8_t result = 0;
    ASSERT_TRUE(loaded.LoadFromFile(other, result));
    EXPECT_EQ(Range(10, 12), Records(Held(loaded.GetDruckgeschichte())));

    b.PrintRecords(13, 12);
    EXPECT_GT(b.f.doc.GetDruckgeschichte().GetWrittenOutCount(), 0) << "and goes on writing out";
    ASSERT_TRUE(b.f.doc.SaveToFile(other));
    // After 24 records the label keeps 22 to 24. The second save adds 10 to 21 to the archive that
    // already holds 1 to 9.
    EXPECT_EQ(Range(1, 21), Records(Archived(other)));
}

TEST(PrintHistoryBound, TheArchiveOfALabelHoldingAPasswordIsForItsOwnerAlone)
{
    TBoundLabel b;
    b.f.doc.GetDatabase().SetPassword(QStringLiteral("geheim"));
    // Six records are three more than the bound, so the save has entries to archive and the file
    // checked below exists.
    b.PrintRecords(1, 6);
    // With this mask an ordinary new file would be readable by everyone (0644), so 0600 can only
    // come from the save itself. The old mask is restored before the first assertion that could
    // leave the test.
    const mode_t old = ::umask(022);
    const bool saved = b.f.doc.SaveToFile(b.file);
    ::umask(old);
    ASSERT_TRUE(saved);
    struct stat label {};
    struct stat archive {};
    ASSERT_EQ(0, ::stat(QFile::encodeName(b.file).constData(), &label));
    ASSERT_EQ(0, ::stat(QFile::encodeName(PrintHistoryArchivePath(b.file)).constData(), &archive));
    // The mask 0777 drops the file type bits that st_mode also carries.
    EXPECT_EQ(0600u, unsigned(label.st_mode & 0777));
    EXPECT_EQ(0600u, unsigned(archive.st_mode & 0777));
}
