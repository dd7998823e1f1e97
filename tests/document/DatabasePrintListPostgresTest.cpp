// Database records as a print list when the data source fails while the records are
// fetched: a silent run fails, a run with a user shows the error once and keeps the
// records fetched before.

#include "EtiketteTestAccess.h"

#include "common/OdbcTestSetup.h"
#include "common/TestServices.h"
#include "common/TestUtil.h"
#include "data/DatabaseDialogs.h"
#include "model/GraphText.h"
#include "platform/odbc/OdbcError.h"
#include "common/MissingPackage.h"

#include <gtest/gtest.h>

namespace {

class FetchError : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString missing = odbctest::PostgresMissing();
        if (!missing.isEmpty())
            TV_SKIP_MISSING(missing.toStdString());
        odbctest::SetUpDataSources(tvtest::TestHome(), true);
        QString error;
        ASSERT_TRUE(odbctest::PreparePostgresDatabase(&error)) << error.toStdString();
        // The third row divides by zero; fetched two rows at a time, the error comes
        // with the third fetch.
        ASSERT_TRUE(odbctest::ExecSql(odbctest::kPostgres,
                                      {"CREATE TABLE n(id integer)", "INSERT INTO n VALUES (1), (2), (3)",
                                       "CREATE VIEW v AS SELECT id, 10 / (3 - id) AS q FROM n"},
                                      &error))
            << error.toStdString();
        auto* text = TEtiketteTestAccess::Add(doc, new TGraphText(&doc));
        text->SetName("Q");
        text->SetDataFieldTyp(dftDatenbank);
        text->SetTable("v");
        text->SetField("q");
        TZwDatabase& db = doc.GetDatabase();
        db.SetDsn(odbctest::kPostgresFetch2);
        db.AddTable("v");
        db.AddField(TZwDatabaseField("v", "id", 4));
        db.AddField(TZwDatabaseField("v", "q", 4));

        TDatabaseDialogTable dialogs;
        dialogs.ShowOdbcErrorDialog = [this](const EOdbcError& e) { states << e.GetSqlState(); };
        SetDatabaseDialogTable(dialogs);
    }
    void TearDown() override { SetDatabaseDialogTable({}); }

    tvtest::TTestServices services;
    TEtikette doc;
    QStringList states;
};

}  // namespace

TEST_F(FetchError, ASilentRunFails)
{
    TStartwert list;
    EXPECT_FALSE(doc.BuildDatabasePrintList(list, true, 1, 1));
    EXPECT_EQ(states, QStringList({"22012"}));
}

TEST_F(FetchError, ARunWithAUserKeepsTheRecordsFetchedBefore)
{
    TStartwert list;
    EXPECT_TRUE(doc.BuildDatabasePrintList(list, false, 1, 1));
    EXPECT_EQ(states, QStringList({"22012"}));
    int rows = 0, entries = 0;
    list.GetDimensions(rows, entries);
    EXPECT_EQ(entries, 2);
    QString name;
    int kind = 0;
    bool countRow = false;
    TGraphAtom* owner = nullptr;
    std::vector<QString> values;
    list.GetZeile(list.FindZeile("Q"), name, kind, countRow, owner, values);
    EXPECT_EQ(values, std::vector<QString>({"5", "10"}));
}
