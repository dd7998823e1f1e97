// The database set-up dialog on the PostgreSQL server of the test run: tables whose
// names need the driver's quoting, owner-qualified as the catalog lists them, joined,
// filtered and previewed; and a refused login.

#include "SetupDialogFixture.h"

#include "core/TranslatedText.h"
#include "gui/data/QueryResultModel.h"
#include "common/MissingPackage.h"

using namespace setuptest;

namespace {

class DatenbanksetupPostgres : public TSetupDialogTest {
protected:
    bool WithPostgres() const override { return true; }

    void SetUp() override
    {
        TSetupDialogTest::SetUp();
        // A skip or fatal failure in the base class only returns from its own SetUp, so this one
        // has to stop by itself before it touches the server.
        if (IsSkipped() || HasFatalFailure())
            return;
        if (const QString missing = odbctest::PostgresMissing(); !missing.isEmpty())
            TV_SKIP_MISSING(missing.toStdString());
        QString error;
        // A failure here leaves SetUp at once, so the statements below run only on a prepared
        // database.
        ASSERT_TRUE(odbctest::PreparePostgresDatabase(&error)) << error.toStdString();
        // Dropping first lets the test run again on a server that still has the tables. Inside a
        // quoted SQL name a doubled quote stands for one, so the second table is called we"ird.
        Sql({R"(DROP TABLE IF EXISTS "Kunden Liste", "we""ird")",
             R"(CREATE TABLE "Kunden Liste"("Nr" INTEGER, "Name" VARCHAR(20)))",
             R"(CREATE TABLE "we""ird"("Kunden Nr" INTEGER, "Wert" VARCHAR(20)))",
             R"(INSERT INTO "Kunden Liste" VALUES (1, 'Anna'), (2, 'Bert'), (3, 'Carla'))",
             R"(INSERT INTO "we""ird" VALUES (1, 'a'), (2, 'b'), (3, 'b'))"},
            odbctest::kPostgres);
    }
};

}  // namespace

TEST_F(DatenbanksetupPostgres, AwkwardNamesAreJoinedFilteredAndPreviewed)
{
    // The dialog shows owner and table without SQL quoting; the space and the quote in these names
    // must still survive the way into the statement.
    const QString kunden = QStringLiteral("public.Kunden Liste");
    const QString weird = QStringLiteral("public.we\"ird");
    TZwDatabase definition = Definition(odbctest::kPostgres);
    Open(definition);
    Connect();
    EXPECT_TRUE(Items(form->cbTables).contains(kunden)) << Items(form->cbTables).join('\n').toStdString();
    AddTables({weird, kunden});
    // The tables were given with we"ird first, yet the grid lists Kunden Liste first, and the
    // field list follows the grid.
    EXPECT_EQ(Column(form->sgTabellen), QStringList({kunden, weird}));
    EXPECT_EQ(Items(form->cbSelFeld), QStringList({kunden + ".Nr", kunden + ".Name", weird + ".Kunden Nr",
                                                   weird + ".Wert"}));

    // The join pairs Nr with Kunden Nr, giving Anna a, Bert b and Carla b; the criterion Wert = b
    // then leaves Bert and Carla.
    ASSERT_TRUE(Choose(form->cbJoinTabelle1, kunden) && Choose(form->cbJoinFeld1, "Nr"));
    ASSERT_TRUE(Choose(form->cbJoinTabelle2, weird) && Choose(form->cbJoinFeld2, "Kunden Nr"));
    form->cmdAddJoin->click();
    ASSERT_TRUE(Choose(form->cbSelFeld, weird + ".Wert"));
    form->cmdAddSel->click();
    form->edtSelFeldWert->setText("b");

    form->pgDatenbank->setCurrentIndex(TfrmDatenbanksetup::pgQuery);
    // Showing the query page runs the statement. Messages and driver errors are checked first, so
    // a failure shows its cause and not just an empty model.
    ASSERT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
    ASSERT_TRUE(odbcErrors.isEmpty()) << odbcErrors.join('\n').toStdString();
    const TQueryResultModel* model = form->GetResultModel();
    ASSERT_EQ(model->columnCount(), 4);
    QStringList names;
    for (int r = 0; r < model->rowCount(); ++r)
        names << model->index(r, 1).data().toString();
    // The server promises no order without ORDER BY, so the names are sorted before they are
    // compared. They come from column 1, as Nr is column 0.
    names.sort();
    EXPECT_EQ(names, QStringList({"Bert", "Carla"}));

    form->cmdOk->click();
    // After OK the definition handed to Open holds the join and the criterion, with the names
    // still unquoted. The other lines of the description are filtered out.
    EXPECT_EQ(Describe(definition).filter(QRegularExpression("^(join|criterion)")),
              QStringList({"join " + kunden + ".Nr=" + weird + ".Kunden Nr",
                           "criterion AND " + weird + ".Wert = 0 b"}));
}

TEST_F(DatenbanksetupPostgres, ARefusedLoginShowsTheServersWordsWithoutThePassword)
{
    TZwDatabase definition = Definition(odbctest::kPostgres);
    definition.SetUserName("tv_no_such_role");
    definition.SetPassword("S3cret-pass");
    Open(definition);
    // The click runs inside the capture, so the trace covers the whole login attempt and can be
    // searched for the password below.
    const QString trace = tvtest::CaptureTrace(9, [this] { form->cmdConnect->click(); });
    EXPECT_FALSE(form->IsConnected());
    // Must hold before texts[0] is read.
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith(FormatTranslatedText("IDT_ERRODBCCONNECT", {""})));
    // The role name shows that the server's own words reach the user; the password must appear
    // neither there nor in the trace.
    EXPECT_TRUE(messages.texts[0].contains("tv_no_such_role")) << messages.texts[0].toStdString();
    EXPECT_FALSE(messages.texts[0].contains("S3cret-pass"));
    EXPECT_FALSE(trace.contains("S3cret-pass"));
}
