// A label that prints more than its print history keeps: saved, it holds the newest
// entries and the archive beside it the older ones, in order, none lost or doubled; an
// archive that cannot be written keeps every entry in the label and the save says so;
// a label open read-only keeps no more than its bound.

#include "document/PrintRunFixture.h"
#include "document/ServiceLabel.h"

#include "common/TestUtil.h"
#include "core/TranslatedText.h"
#include "data/Druckgeschichte.h"
#include "data/PrintHistoryArchive.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <vector>

using namespace tvtest;

namespace {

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
        records.push_back(value.mid(7).toInt());
    }
    return records;
}

std::vector<TDruckgeschichteZeile> Held(const TDruckgeschichte& h)
{
    std::vector<TDruckgeschichteZeile> entries;
    TDruckgeschichteZeile z;
    for (int i = 0; h.GetZeile(i, z); ++i)
        entries.push_back(z);
    return entries;
}

std::vector<TDruckgeschichteZeile> Archived(const QString& labelFile)
{
    const QByteArray bytes = ReadFileBytes(PrintHistoryArchivePath(labelFile));
    const qsizetype from = bytes.indexOf("<printhist>\n") + 12;
    std::vector<TDruckgeschichteZeile> entries;
    if (from >= 12)
        ParsePrintHistoryLines(bytes.mid(from, bytes.lastIndexOf("</printhist>") - from), entries);
    return entries;
}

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
    for (const bool saveBetween : {true, false}) {
        SCOPED_TRACE(saveBetween ? "saved after each run" : "saved after both runs");
        TBoundLabel b;
        EXPECT_EQ(5, b.PrintRecords(1, 5));
        if (saveBetween) {
            ASSERT_TRUE(b.f.doc.SaveToFile(b.file));
            EXPECT_EQ(Range(1, 2), Records(Archived(b.file)));
        }
        EXPECT_EQ(5, b.PrintRecords(6, 5));
        ASSERT_TRUE(b.f.doc.SaveToFile(b.file));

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

TEST(PrintHistoryBound, AnArchiveThatCannotBeWrittenKeepsEveryEntryInTheLabelAndSaysSo)
{
    TBoundLabel b;
    b.f.services.SetQuiet(true);
    QDir().mkpath(PrintHistoryArchivePath(b.file));  // a folder where the archive goes
    b.PrintRecords(1, 6);
    bool saved = false;
    const QString log = b.f.Traced([&] { saved = b.f.doc.SaveToFile(b.file); });
    EXPECT_TRUE(saved) << "the label itself is saved";
    const QString told = FormatTranslatedText(QStringLiteral("IDT_PRINTHISTARCHIVEERROR"),
                                              {PrintHistoryArchivePath(b.file), QStringLiteral("@")})
                             .section(QLatin1Char('@'), 0, 0);
    EXPECT_TRUE(log.contains(told)) << log.toStdString();
    TEtikette loaded;
    std::uint8_t result = 0;
    ASSERT_TRUE(loaded.LoadFromFile(b.file, result));
    EXPECT_EQ(Range(1, 6), Records(Held(loaded.GetDruckgeschichte())));

    // Once the archive can be written, the next save moves the older entries there.
    QDir(PrintHistoryArchivePath(b.file)).removeRecursively();
    ASSERT_TRUE(b.f.doc.SaveToFile(b.file));
    ASSERT_TRUE(loaded.LoadFromFile(b.file, result));
    EXPECT_EQ(Range(4, 6), Records(Held(loaded.GetDruckgeschichte())));
    EXPECT_EQ(Range(1, 3), Records(Archived(b.file)));
}

TEST(PrintHistoryBound, ALabelOpenReadOnlyKeepsNoMoreThanItsBound)
{
    TBoundLabel b;
    b.f.doc.SetReadOnly(true);
    b.PrintRecords(1, 12);
    EXPECT_LE(b.f.doc.GetDruckgeschichte().GetCount(), 4);
    EXPECT_EQ(0, b.f.doc.GetDruckgeschichte().GetWrittenOutCount());
    EXPECT_EQ(12, Records(Held(b.f.doc.GetDruckgeschichte())).back());
}
