// A database label printed through the print run: its records become the entries of
// the run, each printed and entered in the history with its values, and the label
// holds none of them afterwards; a label whose records cannot be read prints nothing.

#include "document/PrintRunFixture.h"
#include "document/ServiceLabel.h"

#include "common/MessageCapture.h"
#include "common/OdbcTestSetup.h"
#include "common/TestUtil.h"
#include "model/GraphText.h"
#include "common/MissingPackage.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace tvtest;

TEST(PrintDatabaseRun, EveryRecordIsAnEntryAndTheLabelForgetsThem)
{
    // Without the SQLite driver setup the test is skipped, not failed.
    if (const QString missing = odbctest::SqliteMissing(); !missing.isEmpty())
        TV_SKIP_MISSING(missing.toStdString());
    odbctest::SetUpDataSources(TestHome());
    QString error;
    // The table is dropped first, because one left from an earlier run would make CREATE TABLE
    // fail.
    ASSERT_TRUE(odbctest::ExecSql(odbctest::kSqlite,
                                  {"DROP TABLE IF EXISTS P", "CREATE TABLE P(id INTEGER, name TEXT)",
                                   "INSERT INTO P VALUES (1, 'Ann')", "INSERT INTO P VALUES (2, 'Ben')",
                                   "INSERT INTO P VALUES (3, 'Cid')"},
                                  &error))
        << error.toStdString();
    TPrintRunFixture f;
    f.ToFile("database-run.zpl");
    // The text names its table and column, but the run also needs the source, table and field set
    // on the label's database below.
    f.AddDatabaseText(QStringLiteral("Name"), QStringLiteral("P"), QStringLiteral("name"));
    TZwDatabase& db = f.doc.GetDatabase();
    db.SetDsn(odbctest::kSqlite);
    db.AddTable(QStringLiteral("P"));
    db.AddField(TZwDatabaseField(QStringLiteral("P"), QStringLiteral("name"), -1));
    // Taken before printing, to show later that no record's value stays in the object.
    const QString before = f.doc.GetObjectText(QStringLiteral("Name"));

    // Starts at a value no check expects, so a status that was never written can't pass for
    // success.
    std::uint8_t status = 9;
    EXPECT_EQ(3, f.PrintThroughDialog(nullptr, &status));
    EXPECT_EQ(0, status);
    ASSERT_EQ(1u, f.dialogCalls.size());
    EXPECT_TRUE(f.dialogCalls[0].listPresent);
    EXPECT_FALSE(f.dialogCalls[0].listWithoutDatabaseFields);

    const QByteArray output = f.Output();
    // Exactly once each: a record neither lost nor printed twice.
    for (const char* value : {"^FDAnn^FS", "^FDBen^FS", "^FDCid^FS"})
        EXPECT_EQ(1, output.count(value)) << value;
    // Must hold before the loop reads three history lines by index.
    ASSERT_EQ(3, f.doc.GetDruckgeschichte().GetCount());
    const char* names[] = {"Ann", "Ben", "Cid"};
    for (int i = 0; i < 3; ++i) {
        TDruckgeschichteZeile entry;
        f.doc.GetDruckgeschichte().GetZeile(i, entry);
        EXPECT_EQ(1, entry.GetItemsPrinted());
        QString field, value;
        // The label has a single variable field, so its name and value are at index 0.
        entry.GetVariableData(0, field, value);
        EXPECT_EQ(QStringLiteral("Name=%1").arg(QString::fromLatin1(names[i])), field + QLatin1Char('=') + value);
    }
    EXPECT_EQ(before, f.doc.GetObjectText(QStringLiteral("Name")));
    // The saved bytes are searched too, since a value could remain somewhere the object's text
    // doesn't show. None of the three names occurs in the label's setup, so a hit could only come
    // from the records.
    ASSERT_TRUE(f.doc.SaveToFile(TestFile("database-run.tv")));
    const QByteArray saved = ReadFileBytes(TestFile("database-run.tv"));
    for (const char* value : {"Ann", "Ben", "Cid"})
        EXPECT_FALSE(saved.contains(value)) << value;
}

// The progress window's printout bar counts every record of the run with the print
// dialog's copies: 4 records of 2 copies are 8 labels, not the 2 of one record's job.
TEST(PrintDatabaseRun, ThePrintoutBarCountsEveryRecord)
{
    if (const QString missing = odbctest::SqliteMissing(); !missing.isEmpty())
        TV_SKIP_MISSING(missing.toStdString());
    odbctest::SetUpDataSources(TestHome());
    QString error;
    ASSERT_TRUE(odbctest::ExecSql(odbctest::kSqlite,
                                  {"DROP TABLE IF EXISTS Q", "CREATE TABLE Q(name TEXT)", "INSERT INTO Q VALUES ('a')",
                                   "INSERT INTO Q VALUES ('b')", "INSERT INTO Q VALUES ('c')",
                                   "INSERT INTO Q VALUES ('d')"},
                                  &error))
        << error.toStdString();
    TPrintRunFixture f;
    f.ToFile("database-printout.zpl");
    f.AddDatabaseText(QStringLiteral("Name"), QStringLiteral("Q"), QStringLiteral("name"));
    TZwDatabase& db = f.doc.GetDatabase();
    db.SetDsn(odbctest::kSqlite);
    db.AddTable(QStringLiteral("Q"));
    db.AddField(TZwDatabaseField(QStringLiteral("Q"), QStringLiteral("name"), -1));
    // Set before the run, since the dialog's copies multiply the count: 4 records * 2 copies = 8.
    f.dialogCopies = 2;
    // Created before printing so that it records the run from its start.
    TPrintoutRecorder printout;
    EXPECT_EQ(4, f.PrintThroughDialog());
    // One entry only: the maximum is set once for the whole run and not anew for each record.
    EXPECT_EQ(std::vector<int>{8}, printout.maxima);
    std::vector<std::pair<int, int>> ranges;
    for (const TPrintoutRecorder::TRange& r : printout.ranges)
        ranges.emplace_back(r.before, r.count);
    // Each record gives two pairs: its 2 labels with the number before them, then the position
    // behind them with a count of 0. The third record starts after 4 labels and gives {4, 2} and
    // {6, 0}.
    const std::vector<std::pair<int, int>> expected = {{0, 2}, {2, 0}, {2, 2}, {4, 0}, {4, 2}, {6, 0}, {6, 2}, {8, 0}};
    EXPECT_EQ(expected, ranges);
}

TEST(PrintDatabaseRun, ALabelWhoseRecordsCannotBeReadPrintsNothing)
{
    TPrintRunFixture f;
    f.ToFile("database.zpl");
    // The text refers to a table, but the label's database is given no source, so reading fails.
    // That also lets the test run without the SQLite setup.
    f.AddDatabaseText(QStringLiteral("Article"), QStringLiteral("articles"), QStringLiteral("name"));
    // Captures messages from before the run, so that exactly one can be counted.
    TMessageCapture messages;
    std::uint8_t status = 9;
    EXPECT_EQ(0, f.PrintThroughDialog(nullptr, &status));
    EXPECT_EQ(6, status);
    EXPECT_EQ(1, messages.texts.size()) << "the database step's own message";
    // The records are read before the print dialog would open, so the failure ends the run without
    // asking the user anything.
    EXPECT_TRUE(f.dialogCalls.empty());
    // Not even an empty output file may be left behind.
    EXPECT_FALSE(QFile::exists(f.outputFile));
    EXPECT_EQ(0, f.doc.GetDruckgeschichte().GetCount());
}
