// Database records as a print list, on an SQLite database of the test: one row per
// object that reads a column, one entry per record, the count rows, the label page's
// count source, the messages, and a password that never reaches a message or the
// trace.

#include "EtiketteTestAccess.h"
#include "StartwertRows.h"

#include "common/OdbcTestSetup.h"
#include "common/TestServices.h"
#include "common/TestUtil.h"
#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "model/GraphLabel.h"
#include "model/GraphText.h"
#include "platform/MessageBox.h"
#include "common/MissingPackage.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Returns the whole trace log as text, so a caller that wants just the lines of its own runs must
// remove the file first, as the last test does.
QString ReadLog()
{
    return QString::fromUtf8(tvtest::ReadFileBytes(TTraceThread::LogFilePath()));
}

// Each test starts with a freshly filled table A and a document whose four text objects read its
// three columns. Two objects share the column name, which shows that rows follow objects and not
// columns.
class DatabasePrintList : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const QString missing = odbctest::SqliteMissing(); !missing.isEmpty())
            TV_SKIP_MISSING(missing.toStdString());
        odbctest::SetUpDataSources(tvtest::TestHome());
        QString error;
        // The drop comes first because a table left by an earlier test would make the CREATE fail.
        // The doubled quote is SQL's escape, so the stored name is O'Neil with one quote.
        ASSERT_TRUE(odbctest::ExecSql(odbctest::kSqlite,
                                      {"DROP TABLE IF EXISTS A", "CREATE TABLE A(id INTEGER, name TEXT, price REAL)",
                                       "INSERT INTO A VALUES (1, 'O''Neil', 5)", "INSERT INTO A VALUES (2, 'x', 20)",
                                       "INSERT INTO A VALUES (3, 'y', 30)"},
                                      &error))
            << error.toStdString();
        for (const auto& [name, column] : std::vector<std::pair<QString, QString>>{
                 {"TId", "id"}, {"TName", "name"}, {"TPrice", "price"}, {"TName2", "name"}}) {
            auto* text = TEtiketteTestAccess::Add(doc, new TGraphText(&doc));
            text->SetName(name);
            text->SetDataFieldTyp(dftDatenbank);
            text->SetTable("A");
            text->SetField(column);
        }
        TZwDatabase& db = doc.GetDatabase();
        db.SetDsn(odbctest::kSqlite);
        db.AddTable("A");
        db.AddField(TZwDatabaseField("A", "id", 4));
        db.AddField(TZwDatabaseField("A", "name", -1));
        db.AddField(TZwDatabaseField("A", "price", 8));
    }

    // Narrows the query to records with a price greater than the value. Of the prices 5, 20 and
    // 30, "12" leaves 20 and 30; compared as text, 5 would pass too, since "5" sorts after "12".
    void PriceAbove(const QString& value)
    {
        TZwDatabaseSelKrit k;
        k.SetColumn("A.price");
        k.SetComparison(">");
        k.SetValue(value);
        doc.GetDatabase().AddSelKrit(k);
    }

    // Declared before the document, so the services exist before it is built and are destroyed
    // after it.
    tvtest::TTestServices services;
    TEtikette doc;
    const QString count = GetTranslatedText("IDT_ANZAHL");
    const QString copies = GetTranslatedText("IDT_KOPIEN");
};

}  // namespace

TEST_F(DatabasePrintList, OneEntryPerRecordAndOneRowPerObject)
{
    TStartwert list;
    // The counts 7 and 9 are passed in, yet the count rows below hold 1: a run with a user does
    // not take them over, unlike the silent run in the next test.
    ASSERT_TRUE(doc.BuildDatabasePrintList(list, false, 7, 9));
    // The object rows are expected in name order, TName2 before TPrice, although TPrice was added
    // first; the two count rows follow them.
    EXPECT_EQ(Rows(list), std::vector<TRow>({{"TId", 0, false, {"1", "2", "3"}},
                                            {"TName", 0, false, {"O'Neil", "x", "y"}},
                                            {"TName2", 0, false, {"O'Neil", "x", "y"}},
                                            {"TPrice", 0, false, {"5", "20", "30"}},
                                            {count, 1, true, {"1", "1", "1"}},
                                            {copies, 2, true, {"1", "1", "1"}}}));
    EXPECT_EQ(services.GetBusyShown(), 1);
    EXPECT_EQ(services.GetBusyDepth(), 0);
}

TEST_F(DatabasePrintList, ASilentRunGivesEveryEntryItsCounts)
{
    PriceAbove("12");
    TStartwert list;
    ASSERT_TRUE(doc.BuildDatabasePrintList(list, true, 5, 2));
    const std::vector<TRow> rows = Rows(list);
    // Stops the test if rows are missing, as the indexes 4 and 5 below would then run past the
    // end.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], (TRow{"TId", 0, false, {"2", "3"}}));
    EXPECT_EQ(rows[4], (TRow{count, 1, true, {"5", "5"}}));
    EXPECT_EQ(rows[5], (TRow{copies, 2, true, {"2", "2"}}));
}

TEST_F(DatabasePrintList, AColumnAsTheLabelsSourceGivesEachEntryItsCount)
{
    doc.GetGraphLabel()->SetNumLabelsField("TId");
    TStartwert list;
    ASSERT_TRUE(doc.BuildDatabasePrintList(list, false, 1, 1));
    // A negative index means that there is no such row. The row TId takes over the label count, so
    // no separate count row is added.
    EXPECT_LT(list.FindZeile(count), 0);
    EXPECT_EQ(list.FindZeileByKind(TStartwertZeile::kLabels), list.FindZeile("TId"));
    // The ids are 1, 2 and 3 in record order, so entry e must give e + 1 labels.
    for (int e = 0; e < 3; ++e)
        EXPECT_EQ(doc.GetDrucklisteNumLabels(list, e), e + 1);
    EXPECT_GE(list.FindZeile(copies), 0);
}

TEST_F(DatabasePrintList, NoRecordsGiveNoEntries)
{
    PriceAbove("1000");
    TStartwert list;
    // An empty result still counts as success, but the list then has no rows either, not even the
    // two count rows.
    ASSERT_TRUE(doc.BuildDatabasePrintList(list, false, 1, 1));
    int rows = -1, entries = -1;
    list.GetDimensions(rows, entries);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(entries, 0);
}

TEST_F(DatabasePrintList, WhatCannotBeQueriedIsReported)
{
    struct Case {
        const char* why;
        std::function<void(TZwDatabase&)> change;
        // Just the start of the message is compared: for the unknown source that is the translated
        // text up to its first placeholder, as the rest is filled in at run time.
        QString startsWith;
        TMsgIcon icon;
    };
    const std::vector<Case> cases = {
        {"no data source", [](TZwDatabase& db) { db.SetDsn(QString()); }, GetTranslatedText("IDT_NODATABASEDEF"),
         TMsgIcon::Warning},
        {"unknown data source", [](TZwDatabase& db) { db.SetDsn("no-such-source"); },
         GetTranslatedText("IDT_ERRODBCCONNECT").section('%', 0, 0), TMsgIcon::Error},
        {"no tables", [](TZwDatabase& db) { db.ClearTables(); }, GetTranslatedText("IDT_ERRODBCDEFNOTOK"),
         TMsgIcon::Warning},
        {"a table the source lacks", [](TZwDatabase& db) { db.AddTable("A; DROP TABLE A"); },
         GetTranslatedText("IDT_ERRODBCDEFNOTOK") + "\n" +
             FormatTranslatedText("IDT_SQLUNKNOWNTABLE", {"A; DROP TABLE A"}),
         TMsgIcon::Warning},
    };
    for (const Case& c : cases) {
        // The definition is put back at the end of the round, so each case differs from the
        // working one in a single point.
        const TZwDatabase saved = doc.GetDatabase();
        c.change(doc.GetDatabase());
        TShownMessages messages;
        TStartwert list;
        EXPECT_FALSE(doc.BuildDatabasePrintList(list, false, 1, 1)) << c.why;
        ASSERT_EQ(messages.texts.size(), 1u) << c.why;
        EXPECT_TRUE(messages.texts[0].startsWith(c.startsWith)) << c.why << ": " << messages.texts[0].toStdString();
        EXPECT_EQ(messages.icons[0], c.icon) << c.why;
        // The busy display must be closed on the failing paths as well.
        EXPECT_EQ(services.GetBusyDepth(), 0);
        doc.GetDatabase() = saved;
    }
}

TEST_F(DatabasePrintList, QuietRunsReportInTheTraceAndThePasswordNowhere)
{
    const QString password = QStringLiteral("Pw-Geheim-42");
    // Removed so that the searches below cannot find lines of earlier runs.
    QFile::remove(TTraceThread::LogFilePath());
    TShownMessages messages;
    {
        // The inner services live just for this block and are destroyed before the log is read.
        tvtest::TTestServices quiet;
        quiet.SetQuiet(true);
        quiet.FormCreate();
        quiet.GetTraceThread()->SetLevel(9);
        doc.GetDatabase().SetUserName("someone");
        doc.GetDatabase().SetPassword(password);
        TStartwert list;
        EXPECT_TRUE(doc.BuildDatabasePrintList(list, true, 1, 1));
        doc.GetDatabase().SetDsn("no-such-source");
        EXPECT_FALSE(doc.BuildDatabasePrintList(list, true, 1, 1));
        doc.GetDatabase().SetDsn(QString());
        EXPECT_FALSE(doc.BuildDatabasePrintList(list, true, 1, 1));
    }
    EXPECT_TRUE(messages.texts.isEmpty());
    const QString log = ReadLog();
    EXPECT_TRUE(log.contains(GetTranslatedText("IDT_ERRODBCCONNECT").section('%', 0, 0))) << log.toStdString();
    EXPECT_TRUE(log.contains(GetTranslatedText("IDT_NODATABASEDEF").section('\n', 0, 0)));
    // Shows that connection details do reach the trace. Without this, the password check below
    // would also pass on an empty log.
    EXPECT_TRUE(log.contains(QStringLiteral("UID=someone")));
    EXPECT_FALSE(log.contains(password));
}
