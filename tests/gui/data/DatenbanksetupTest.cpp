// The database set-up dialog on SQLite through unixODBC: opening and OK without a
// connection, the data-source list, connecting, tables, joins, criteria, OK, Cancel,
// Help, the entry and the administrator button.

#include "SetupDialogFixture.h"

#include "common/ModalRunner.h"

#include "core/TranslatedText.h"
#include "document/Etikette.h"
#include "gui/data/DatabaseDialogForms.h"
#include "gui/data/SelKrit.h"
#include "model/ObjectDialogs.h"
#include "platform/Types.h"
#include "platform/odbc/OdbcAdministrator.h"
#include "platform/odbc/OdbcCatalog.h"
#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcEnvironment.h"

#include <QFile>

#include <cstdlib>

using namespace setuptest;

namespace {

// Tables A(id, x) and B(aid, y, "z") and the three of the byte-order row.
const QStringList kTables{"DROP TABLE IF EXISTS A", "DROP TABLE IF EXISTS B", "DROP TABLE IF EXISTS Zeta",
                          "DROP TABLE IF EXISTS Alpha", "DROP TABLE IF EXISTS beta",
                          "CREATE TABLE A(id INTEGER, x VARCHAR(10))", "CREATE TABLE B(aid INTEGER, y REAL, z TEXT)",
                          "CREATE TABLE Zeta(z INTEGER)", "CREATE TABLE Alpha(a INTEGER)",
                          "CREATE TABLE beta(b INTEGER)"};

// A definition as a label file holds it: two tables, their columns, a join and a
// constant and an asked criterion.
TZwDatabase StoredDefinition(const QString& dsn)
{
    // Type code 4 stands beside INTEGER columns throughout these tests: aid is created as INTEGER,
    // and the table test expects "field B.aid 4" when the catalog supplies the column instead of
    // this list.
    TZwDatabase db = Definition(dsn, {"A", "B"},
                                {TZwDatabaseField("A", "id", 4), TZwDatabaseField("A", "x", 12),
                                 TZwDatabaseField("B", "aid", 4)});
    db.SetUserName("user");
    db.SetPassword("pw");
    // The join ties both tables together, so removing either A or B from the grid has to take it
    // away as well.
    db.AddJoin(TZwDatabaseJoin("A.id", "B.aid"));
    // The fourth argument decides where the last one goes. With 0 the "5" is a constant shown in
    // edtSelFeldWert, with 1 the "Kunde" is a query name shown in edtSelFeldAbfragename.
    db.AddSelKrit(Criterion("A.x", "AND", "=", 0, "5"));
    db.AddSelKrit(Criterion("B.aid", "OR", "<>", 1, "Kunde"));
    return db;
}

QStringList CatalogTables()
{
    // Reads the tables over a connection of its own, so the expected list does not come from the
    // dialog's drop-down that it is compared with.
    TOdbcConnection connection;
    connection.Connect(odbctest::kSqlite, QString(), QString());
    QStringList names;
    for (const TOdbcTableName& t : TOdbcCatalog(connection).GetTables())
        names << t.Qualified();
    return names;
}

// Gives the tests in this file a known database: the tables are dropped and created again before a
// test starts, so nothing a previous test did to them carries over.
class Datenbanksetup : public TSetupDialogTest {
protected:
    void SetUp() override
    {
        TSetupDialogTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone and control
        // still arrives here. Without this check the SQL would run with no usable database.
        if (!IsSkipped() && !HasFatalFailure())
            Sql(kTables);
    }
};

}  // namespace

// ---------------------------------------------------------------------------------
// Opening

TEST_F(Datenbanksetup, OpeningAndOkWithoutConnectingKeepTheDefinition)
{
    TZwDatabase definition = StoredDefinition(odbctest::kSqlite);
    // Taken before the dialog opens, because OK writes into this same object and there would be
    // nothing left to compare with.
    const QStringList before = Describe(definition);
    Open(definition);
    // Opening fills the grids (the data-source list's own selection deletes nothing).
    EXPECT_EQ(Column(form->sgTabellen), QStringList({"A", "B"}));
    EXPECT_EQ(JoinRows(form->sgJoin), QStringList({"A.id=B.aid"}));
    EXPECT_EQ(Column(form->sgSelektion), QStringList({"A.x", "B.aid"}));
    EXPECT_EQ(form->cbDSN->currentText(), odbctest::kSqlite);
    EXPECT_EQ(form->edtPasswort->echoMode(), QLineEdit::Password);
    // OK is pressed without ever connecting, so what gets stored can come from the definition
    // itself and not from a catalog.
    form->cmdOk->click();
    EXPECT_EQ(form->result(), int(mrOk));
    EXPECT_EQ(Describe(definition), before);
    // An undo step is recorded although the definition reads the same before and after.
    EXPECT_EQ(context.GetUndoCount(), 1);
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(Datenbanksetup, TheStoredDataSourceIsSelected)
{
    const std::vector<TOdbcDataSource> machine = TOdbcEnvironment::GetDataSources();
    // The second row of the table below calls front() on this list, which needs at least one
    // entry.
    ASSERT_FALSE(machine.empty());
    // One stored name and what the drop-down must make of it.
    struct Row {
        const char* why;
        QString stored;
        QString selected;
        int extra;  // entries beyond the machine's
    };
    const Row rows[] = {
        {"a name the machine lists", odbctest::kSqlite, odbctest::kSqlite, 0},
        {"none stored: the first of the machine's", "", machine.front().name, 0},
        {"one this machine lacks stays as an extra entry", "elsewhere-dsn", "elsewhere-dsn", 1},
        {"names are compared exactly", odbctest::kSqlite.toUpper(), odbctest::kSqlite.toUpper(), 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // OK writes the selected name back, so a definition shared between the rows would carry
        // the result of one row into the next.
        TZwDatabase definition = StoredDefinition(row.stored);
        Open(definition);
        EXPECT_EQ(form->cbDSN->currentText(), row.selected);
        // With a listed name the count equals the machine's. For "elsewhere-dsn" it is one more,
        // since the stored name is added instead of being dropped.
        EXPECT_EQ(form->cbDSN->count(), int(machine.size()) + row.extra);
        // Selecting the stored name during opening must not pass for a change by the user, which
        // empties the grids as the next test shows.
        EXPECT_EQ(Column(form->sgTabellen), QStringList({"A", "B"}));
        form->cmdOk->click();
        // With nothing stored, OK writes the machine's first name, so the definition leaves the
        // dialog with a data source it did not have before.
        EXPECT_EQ(definition.GetDsn(), row.selected);
        EXPECT_EQ(definition.GetTableCount(), 2);
    }
}

TEST_F(Datenbanksetup, ADataSourceChangeWhileDisconnectedEmptiesTheGrids)
{
    TZwDatabase definition = StoredDefinition(odbctest::kSqlite);
    Open(definition);
    // The expectations below hold only after a real change of the selection, so the test ends here
    // if the entry cannot be chosen.
    ASSERT_TRUE(Choose(form->cbDSN, odbctest::kSqliteStep));
    // An emptied grid keeps one blank row. Its column therefore reads as one empty string and not
    // as an empty list, and a blank join row reads "=".
    EXPECT_EQ(Column(form->sgTabellen), QStringList({""}));
    EXPECT_EQ(JoinRows(form->sgJoin), QStringList({"="}));
    EXPECT_EQ(Column(form->sgSelektion), QStringList({""}));
    // The blank row has no criterion behind it, so callers of SelKrit must be ready for null even
    // at row 0.
    EXPECT_EQ(form->SelKrit(0), nullptr);
    form->cmdOk->click();
    // The new name and the credentials survive. Tables, fields, joins and criteria belonged to the
    // old data source and are gone from the stored definition too.
    EXPECT_EQ(Describe(definition), QStringList({"dsn " + odbctest::kSqliteStep, "user user", "password pw"}));
}

// ---------------------------------------------------------------------------------
// Connecting

TEST_F(Datenbanksetup, ConnectListsTheCatalogAndDisconnectReversesIt)
{
    TZwDatabase definition = Definition(odbctest::kSqlite);
    Open(definition);
    // The two lists are opposites: whatever is enabled in one state is disabled in the other. A
    // control added to the dialog for either state belongs in the matching list.
    QWidget* const whileConnected[] = {form->cbTables,      form->sgTabellen,     form->cbJoinTabelle1,
                                       form->cbJoinTabelle2, form->cbJoinFeld1,   form->cbJoinFeld2,
                                       form->sgJoin,         form->cbSelFeld,     form->sgSelektion,
                                       form->cmdDisconnect};
    QWidget* const whileDisconnected[] = {form->cbDSN, form->edtBenutzername, form->edtPasswort, form->cmdConnect};
    // Checks both lists and the two buttons for one state. The object name is printed with a
    // failure, since the loop would otherwise not tell which control is wrong.
    const auto expectState = [&](bool connected) {
        for (QWidget* w : whileConnected)
            EXPECT_EQ(w->isEnabled(), connected) << w->objectName().toStdString();
        for (QWidget* w : whileDisconnected)
            EXPECT_EQ(w->isEnabled(), !connected) << w->objectName().toStdString();
        // isHidden reports a widget's own hidden flag, whereas isVisible would also depend on its
        // parents being shown.
        EXPECT_EQ(form->cmdDisconnect->isHidden(), !connected);
        EXPECT_EQ(form->cmdConnect->isHidden(), connected);
    };
    expectState(false);
    EXPECT_EQ(form->cbTables->count(), 0);

    Connect();
    expectState(true);
    // The order counts as well as the names: the drop-down must list the tables just as the
    // catalog returns them.
    EXPECT_EQ(Items(form->cbTables), CatalogTables());
    EXPECT_EQ(form->cbTables->currentIndex(), 0);
    // A depth of 0 means that each busy cursor set during connecting was taken back. The count in
    // the next line proves that there was one at all.
    EXPECT_EQ(services.GetBusyDepth(), 0);
    EXPECT_GT(services.GetBusyShown(), 0);

    // Disconnecting has to lead back to the state checked at the start, including the empty table
    // drop-down.
    form->cmdDisconnect->click();
    EXPECT_FALSE(form->IsConnected());
    expectState(false);
    EXPECT_EQ(form->cbTables->count(), 0);
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(Datenbanksetup, AFailedConnectShowsTheDriverManagersMessageWithoutThePassword)
{
    // A data source this machine does not have (kept from the label): the driver
    // manager refuses it.
    TZwDatabase definition = StoredDefinition("elsewhere-dsn");
    // A distinctive password, so that finding it in the message or the trace cannot be a
    // coincidence, as it could be with "pw".
    definition.SetPassword("S3cret-pass");
    Open(definition);
    // The click happens inside the capture, so the returned trace holds what the failed attempt
    // wrote.
    const QString trace = tvtest::CaptureTrace(9, [this] { form->cmdConnect->click(); });
    EXPECT_FALSE(form->IsConnected());
    // Must hold before the first message, icon and caption are read by index below.
    ASSERT_EQ(messages.texts.size(), 1);
    // Formatting with an empty argument leaves the fixed words of the message. The real text must
    // begin with them and be longer, which shows that a reason was appended.
    const QString prefix = FormatTranslatedText("IDT_ERRODBCCONNECT", {""});
    EXPECT_TRUE(messages.texts[0].startsWith(prefix)) << messages.texts[0].toStdString();
    EXPECT_GT(messages.texts[0].size(), prefix.size());  // the driver manager's words
    EXPECT_EQ(messages.icons[0], TMsgIcon::Error);
    EXPECT_EQ(messages.captions[0], form->windowTitle());
    EXPECT_EQ(form->windowTitle(), GetTranslatedText("IDT_FRMDATENBANKSETUP_CAPTION"));
    EXPECT_FALSE(messages.texts[0].contains("S3cret-pass"));
    // The trace must name the data source, so that a failed connection can be followed up, while
    // the password stays out of it.
    EXPECT_TRUE(trace.contains("elsewhere-dsn")) << trace.toStdString();
    EXPECT_FALSE(trace.contains("S3cret-pass"));
    EXPECT_EQ(services.GetBusyDepth(), 0);
    // The dialog stays usable and keeps the name.
    EXPECT_TRUE(form->cmdConnect->isEnabled());
    // A failed attempt does not block OK, and the name is stored although this machine does not
    // know it.
    form->cmdOk->click();
    EXPECT_EQ(definition.GetDsn(), QStringLiteral("elsewhere-dsn"));
}

// ---------------------------------------------------------------------------------
// Tables

TEST_F(Datenbanksetup, TablesAreKeptInByteOrderAndOfferTheirColumns)
{
    TZwDatabase definition = Definition(odbctest::kSqlite);
    Open(definition);
    Connect();
    // The tables are added out of order on purpose. In byte order capitals precede small letters
    // ('A' 65, 'Z' 90, 'b' 98), so "beta" comes last, where an alphabetical order would put it
    // before "Zeta".
    AddTables({"Zeta", "Alpha", "beta"});
    EXPECT_EQ(Column(form->sgTabellen), QStringList({"Alpha", "Zeta", "beta"}));
    // Add is disabled while the drop-down's table is in the grid.
    ASSERT_TRUE(Choose(form->cbTables, "Zeta"));
    EXPECT_FALSE(form->cmdAddTable->isEnabled());
    ASSERT_TRUE(Choose(form->cbTables, "A"));
    EXPECT_TRUE(form->cmdAddTable->isEnabled());
    // The field entries follow the grid, columns in catalog order.
    EXPECT_EQ(Items(form->cbSelFeld), QStringList({"Alpha.a", "Zeta.z", "beta.b"}));
    // B has to be sorted in between Alpha and Zeta, and its three columns have to appear at that
    // same place in the field list instead of at its end.
    AddTables({"B"});
    EXPECT_EQ(Items(form->cbSelFeld), QStringList({"Alpha.a", "B.aid", "B.y", "B.z", "Zeta.z", "beta.b"}));
    form->cmdOk->click();
    const QStringList lines = Describe(definition);
    // Describe returns mixed lines, so the filter keeps those that start with "table " and checks
    // that the grid's order is also the stored order.
    EXPECT_EQ(lines.filter(QRegularExpression("^table ")),
              QStringList({"table Alpha", "table B", "table Zeta", "table beta"}));
    // The three columns of B are stored although no join or criterion uses them.
    EXPECT_EQ(lines.filter(QRegularExpression("^field B")).size(), 3);
    EXPECT_TRUE(lines.contains("field B.aid 4")) << lines.join('\n').toStdString();
}

TEST_F(Datenbanksetup, DeletingATableRemovesItsJoinsCriteriaAndColumns)
{
    TZwDatabase definition = StoredDefinition(odbctest::kSqlite);
    // The same relation turned round puts A on the right-hand side, so a removal that looked at
    // the left column alone would leave this row behind.
    definition.AddJoin(TZwDatabaseJoin("B.aid", "A.id"));
    Open(definition);
    Connect();
    form->sgTabellen->setCurrentCell(0, 0);  // A
    // Four places have to follow the removal: the join grid, the criteria grid, the field list and
    // the join drop-downs. A.x is dropped from the criteria while B.aid stays.
    form->cmdRemTable->click();
    EXPECT_EQ(Column(form->sgTabellen), QStringList({"B"}));
    EXPECT_EQ(JoinRows(form->sgJoin), QStringList({"="}));
    EXPECT_EQ(Column(form->sgSelektion), QStringList({"B.aid"}));
    EXPECT_EQ(Items(form->cbSelFeld), QStringList({"B.aid", "B.y", "B.z"}));
    EXPECT_EQ(Items(form->cbJoinTabelle1), QStringList({"B"}));
    // The last table goes: everything is empty.
    form->cmdRemTable->click();
    EXPECT_EQ(Column(form->sgTabellen), QStringList({""}));
    EXPECT_EQ(Column(form->sgSelektion), QStringList({""}));
    EXPECT_FALSE(form->cmdRemTable->isEnabled());
    // Without a table there is no column to offer, so no criterion can be added either.
    EXPECT_FALSE(form->cmdAddSel->isEnabled());
    form->cmdOk->click();
    // Removing the last table leaves the same result as changing the data source: the name and the
    // credentials, with no trace of tables, joins or criteria.
    EXPECT_EQ(Describe(definition), QStringList({"dsn " + odbctest::kSqlite, "user user", "password pw"}));
}

TEST_F(Datenbanksetup, RemovingATableKeepsTheRowsOfATableWhoseNameItBegins)
{
    // The quoted name makes "s.t" a single table with a dot in its name. Its column reads "s.t.x"
    // and so begins with "s.", just like the columns of table s.
    Sql({"DROP TABLE IF EXISTS s", "DROP TABLE IF EXISTS \"s.t\"", "DROP TABLE IF EXISTS u",
         "CREATE TABLE s(x INTEGER)", "CREATE TABLE \"s.t\"(x INTEGER)", "CREATE TABLE u(y INTEGER)"});
    TZwDatabase definition = Definition(odbctest::kSqlite, {"s", "s.t", "u"});
    // The definition holds a join and a criterion for each of the two similar names, so the
    // removal must tell them apart in both grids.
    definition.AddJoin(TZwDatabaseJoin("s.t.x", "u.y"));
    definition.AddJoin(TZwDatabaseJoin("s.x", "u.y"));
    definition.AddSelKrit(Criterion("s.t.x", "AND", "=", 0, "1"));
    definition.AddSelKrit(Criterion("s.x", "AND", "=", 0, "2"));
    Open(definition);
    Connect();
    EXPECT_EQ(Items(form->cbSelFeld), QStringList({"s.x", "s.t.x", "u.y"}));
    // Row 0 is s, the shorter of the two names. Removing it is the case that could take the rows
    // of "s.t" along.
    form->sgTabellen->setCurrentCell(0, 0);
    form->cmdRemTable->click();
    // "s.t.x=u.y" stays and "s.x=u.y" goes. A plain test for the prefix "s." would have deleted
    // both.
    EXPECT_EQ(JoinRows(form->sgJoin), QStringList({"s.t.x=u.y"}));
    EXPECT_EQ(Column(form->sgSelektion), QStringList({"s.t.x"}));
    EXPECT_EQ(Items(form->cbSelFeld), QStringList({"s.t.x", "u.y"}));
}

// A text belongs to a table when it is the table's name, a dot and a column without a further dot.
// For "s.t.x" and "s" the rest is "t.x", which still has a dot, so the column belongs to "s.t". A
// bare "A" names no column and belongs to nothing.
TEST(BelongsToTable, ATableOwnsItsColumnsOnly)
{
    struct Row {
        const char* text;
        const char* table;
        bool belongs;
    } const rows[] = {
        {"A.id", "A", true},
        {"AB.id", "A", false},     // another table that begins with the name
        {"s.t.x", "s", false},     // a column of table "s.t"
        {"s.t.x", "s.t", true},
        {"dbo.Kunden.Nr", "dbo.Kunden", true},
        {"dbo.Kunden.Nr", "dbo", false},
        {"a.id", "A", false},      // case counts
        {"A", "A", false},
    };
    // The pair is printed with a failure because the rows share one expectation.
    for (const Row& r : rows)
        EXPECT_EQ(BelongsToTable(r.text, r.table), r.belongs) << r.text << " / " << r.table;
}

// ---------------------------------------------------------------------------------
// Joins

TEST_F(Datenbanksetup, JoinsRelateTwoDifferentTablesOncePerPairInSortedRows)
{
    TZwDatabase definition = Definition(odbctest::kSqlite);
    Open(definition);
    Connect();
    AddTables({"A", "B"});
    EXPECT_EQ(Items(form->cbJoinTabelle1), QStringList({"A", "B"}));
    // The column lists of the join page belong to the table chosen beside them and give bare
    // names, unlike cbSelFeld, which gives "A.id".
    EXPECT_EQ(Items(form->cbJoinFeld1), QStringList({"id", "x"}));
    // Both drop-downs start on A: a table cannot be joined with itself.
    EXPECT_FALSE(form->cmdAddJoin->isEnabled());
    EXPECT_FALSE(form->cmdRemJoin->isEnabled());

    // Chooses the table before its column, since the column list depends on the table. It then
    // clicks Add in any case and returns whether the button was enabled. Clicking a disabled
    // button does nothing in Qt, so a refused pair leaves the grid as it was.
    const auto join = [&](const QString& t1, const QString& f1, const QString& t2, const QString& f2) {
        EXPECT_TRUE(Choose(form->cbJoinTabelle1, t1) && Choose(form->cbJoinFeld1, f1));
        EXPECT_TRUE(Choose(form->cbJoinTabelle2, t2) && Choose(form->cbJoinFeld2, f2));
        const bool enabled = form->cmdAddJoin->isEnabled();
        form->cmdAddJoin->click();
        return enabled;
    };
    // Added first but expected last: the rows are sorted by their text, and "B.y=A.x" comes after
    // both rows that begin with A.
    EXPECT_TRUE(join("B", "y", "A", "x"));
    EXPECT_TRUE(join("A", "id", "B", "aid"));
    EXPECT_FALSE(join("A", "id", "B", "aid"));  // again
    EXPECT_FALSE(join("B", "aid", "A", "id"));  // the same pair turned round
    // The same two tables may be joined again through other columns. What must be unique is the
    // pair of columns, in either direction.
    EXPECT_TRUE(join("A", "x", "B", "z"));
    EXPECT_EQ(JoinRows(form->sgJoin), QStringList({"A.id=B.aid", "A.x=B.z", "B.y=A.x"}));
    EXPECT_TRUE(form->cmdRemJoin->isEnabled());

    // Row 1 of the sorted grid is "A.x=B.z", the join that was added last, which shows that the
    // selection follows the sorted order and not the order of adding.
    form->sgJoin->setCurrentCell(1, 0);
    form->cmdRemJoin->click();
    EXPECT_EQ(JoinRows(form->sgJoin), QStringList({"A.id=B.aid", "B.y=A.x"}));
    // Two clicks in a row work without selecting again, because a row stays current after a
    // removal.
    form->cmdRemJoin->click();
    form->cmdRemJoin->click();
    EXPECT_EQ(JoinRows(form->sgJoin), QStringList({"="}));  // the only row is emptied
    EXPECT_FALSE(form->cmdRemJoin->isEnabled());
}

// ---------------------------------------------------------------------------------
// Criteria

TEST_F(Datenbanksetup, ANewCriterionIsAndEqualConstantAndTheFirstStoresAnd)
{
    TZwDatabase definition = Definition(odbctest::kSqlite);
    Open(definition);
    Connect();
    AddTables({"A"});
    // One table with columns is enough to add a criterion, while Delete has to wait until there is
    // one.
    EXPECT_TRUE(form->cmdAddSel->isEnabled());
    EXPECT_FALSE(form->cmdRemSel->isEnabled());
    ASSERT_TRUE(Choose(form->cbSelFeld, "A.x"));
    form->cmdAddSel->click();
    EXPECT_EQ(Column(form->sgSelektion), QStringList({"A.x"}));
    EXPECT_EQ(form->edtSelFeld->text(), QStringLiteral("A.x"));
    EXPECT_EQ(form->cbSelKriterium->currentText(), QStringLiteral("="));
    // Index 0 is the comparison with a constant, index 1 the one with a value asked for.
    EXPECT_EQ(form->cbSelVergleich->currentIndex(), 0);
    EXPECT_TRUE(form->edtSelFeldWert->text().isEmpty());
    // The first criterion's operator is not edited, and stored as AND whatever shows.
    EXPECT_FALSE(form->cbOperator->isEnabled());
    EXPECT_EQ(form->cbOperator->currentIndex(), -1);
    // Disabling a combo box keeps the user out but not the program, so this does put another
    // operator into the first row. The stored line must still say AND.
    form->cbOperator->setCurrentIndex(1);
    form->edtSelFeldWert->setText("7");

    ASSERT_TRUE(Choose(form->cbSelFeld, "A.id"));
    form->cmdAddSel->click();
    // The new criterion becomes the current row, so the edits that follow go into it and not into
    // the first one.
    EXPECT_EQ(form->sgSelektion->currentRow(), 1);
    EXPECT_TRUE(form->cbOperator->isEnabled());
    EXPECT_EQ(form->cbOperator->currentText(), QStringLiteral("AND"));
    EXPECT_TRUE(form->edtSelFeldWert->text().isEmpty());
    form->cbOperator->setCurrentIndex(1);
    // Entry 4 is ">", as the stored line below shows.
    form->cbSelKriterium->setCurrentIndex(4);
    form->edtSelFeldWert->setText("3");

    form->cmdOk->click();
    const QStringList lines = Describe(definition);
    // A line reads operator, column, comparison, kind and value. The first has AND despite the
    // index set above, the second has the OR chosen for it.
    EXPECT_EQ(lines.filter(QRegularExpression("^criterion")),
              QStringList({"criterion AND A.x = 0 7", "criterion OR A.id > 0 3"}));
}

TEST_F(Datenbanksetup, SwitchingTheKindEmptiesTheOtherEditAndStoresTheOneInUse)
{
    TZwDatabase definition = Definition(odbctest::kSqlite);
    Open(definition);
    Connect();
    AddTables({"A"});
    // No column is chosen before this click, so the new criterion takes the one the drop-down
    // shows, which is A.id as the stored line confirms.
    form->cmdAddSel->click();
    form->edtSelFeldWert->setText("5");
    EXPECT_TRUE(form->edtSelFeldWert->isEnabled());
    // The edit not in use is both disabled and read-only, and the switch below has to turn both
    // properties round for both edits.
    EXPECT_FALSE(form->edtSelFeldAbfragename->isEnabled());
    EXPECT_TRUE(form->edtSelFeldAbfragename->isReadOnly());

    form->cbSelVergleich->setCurrentIndex(1);
    // The "5" is cleared at the switch itself, so a criterion cannot keep a constant and a query
    // name side by side.
    EXPECT_TRUE(form->edtSelFeldWert->text().isEmpty());
    EXPECT_FALSE(form->edtSelFeldWert->isEnabled());
    EXPECT_TRUE(form->edtSelFeldWert->isReadOnly());
    EXPECT_TRUE(form->edtSelFeldAbfragename->isEnabled());
    EXPECT_FALSE(form->edtSelFeldAbfragename->isReadOnly());
    form->edtSelFeldAbfragename->setText("Kunde");
    form->cmdOk->click();
    // The kind is stored as 1 and the value is now the query name.
    EXPECT_EQ(Describe(definition).filter(QRegularExpression("^criterion")),
              QStringList({"criterion AND A.id = 1 Kunde"}));

    // And back: the query name goes.
    Open(definition);
    Connect();
    EXPECT_EQ(form->edtSelFeldAbfragename->text(), QStringLiteral("Kunde"));
    form->cbSelVergleich->setCurrentIndex(0);
    EXPECT_TRUE(form->edtSelFeldAbfragename->text().isEmpty());
    form->edtSelFeldWert->setText("9");
    form->cmdOk->click();
    EXPECT_EQ(Describe(definition).filter(QRegularExpression("^criterion")),
              QStringList({"criterion AND A.id = 0 9"}));
}

TEST_F(Datenbanksetup, SelectingARowKeepsTheEditsOfTheRowLeft)
{
    TZwDatabase definition = Definition(odbctest::kSqlite, {"A"});
    definition.AddSelKrit(Criterion("A.id", "AND", "=", 0, "1"));
    definition.AddSelKrit(Criterion("A.x", "OR", "<", 1, "Frage"));
    Open(definition);
    Connect();
    // The first criterion is current after opening, and its value is already in the edit without a
    // row being selected.
    EXPECT_EQ(form->edtSelFeldWert->text(), QStringLiteral("1"));
    form->edtSelFeldWert->setText("11");
    // Changing the row must store the edits of row 0 before it loads row 1 into the same controls.
    // The other way round the "11" would be overwritten.
    form->sgSelektion->setCurrentCell(1, 0);
    EXPECT_EQ(form->edtSelFeld->text(), QStringLiteral("A.x"));
    EXPECT_EQ(form->cbOperator->currentText(), QStringLiteral("OR"));
    EXPECT_EQ(form->cbSelKriterium->currentText(), QStringLiteral("<"));
    EXPECT_EQ(form->edtSelFeldAbfragename->text(), QStringLiteral("Frage"));
    // The value has reached the criterion before OK, while the stored definition is still
    // untouched by design of the row change.
    EXPECT_EQ(form->SelKrit(0)->m_sConstantValue, QStringLiteral("11"));
    form->sgSelektion->setCurrentCell(0, 0);
    EXPECT_EQ(form->edtSelFeldWert->text(), QStringLiteral("11"));
    // The lock on the operator follows the row and not the moment of adding: it was open on row 1
    // and closes again on row 0.
    EXPECT_FALSE(form->cbOperator->isEnabled());
}

TEST_F(Datenbanksetup, DeletingCriteria)
{
    TZwDatabase definition = Definition(odbctest::kSqlite, {"A"});
    // The three criteria differ in their value alone, so the value shown tells which of them is
    // current after a deletion.
    for (const char* value : {"1", "2", "3"})
        definition.AddSelKrit(Criterion("A.id", "AND", "=", 0, value));
    Open(definition);
    Connect();
    // The last of three, current: the second becomes current.
    form->sgSelektion->setCurrentCell(2, 0);
    form->cmdRemSel->click();
    EXPECT_EQ(form->sgSelektion->rowCount(), 2);
    EXPECT_EQ(form->sgSelektion->currentRow(), 1);
    EXPECT_EQ(form->edtSelFeldWert->text(), QStringLiteral("2"));
    // The first: the rows below move up and the row stays current.
    form->sgSelektion->setCurrentCell(0, 0);
    // Values 1 and 2 are left at this point. After the 1 is deleted, row 0 must show 2, so the
    // controls have to be loaded again although the row number does not change.
    form->cmdRemSel->click();
    EXPECT_EQ(form->sgSelektion->currentRow(), 0);
    EXPECT_EQ(form->edtSelFeldWert->text(), QStringLiteral("2"));
    // The former second criterion is now the first one, so its operator is locked as well.
    EXPECT_FALSE(form->cbOperator->isEnabled());
    // The only one: an empty grid and cleared controls.
    form->cmdRemSel->click();
    EXPECT_EQ(Column(form->sgSelektion), QStringList({""}));
    EXPECT_EQ(form->SelKrit(0), nullptr);
    EXPECT_TRUE(form->edtSelFeld->text().isEmpty());
    EXPECT_TRUE(form->edtSelFeldWert->text().isEmpty());
    // Index -1 means that nothing is selected. Index 0 would show "=" or the constant kind for a
    // criterion that does not exist.
    EXPECT_EQ(form->cbSelKriterium->currentIndex(), -1);
    EXPECT_EQ(form->cbSelVergleich->currentIndex(), -1);
    // The type is spelled out because the widgets have different classes, and a bare brace list of
    // them has no common type to deduce.
    for (QWidget* w : std::initializer_list<QWidget*>{form->edtSelFeld, form->cbSelKriterium, form->cbSelVergleich,
                                                      form->cbOperator, form->edtSelFeldWert,
                                                      form->edtSelFeldAbfragename, form->cmdRemSel})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    form->cmdOk->click();
    EXPECT_EQ(definition.GetSelKritCount(), 0);
}

TEST_F(Datenbanksetup, ACriterionWithoutAColumnIsNotCommitted)
{
    TZwDatabase definition = Definition(odbctest::kSqlite, {"A"});
    definition.AddSelKrit(Criterion("A.id", "AND", "=", 0, "1"));
    // The second criterion has an operator and a value but no column, so it could not be turned
    // into a condition.
    definition.AddSelKrit(Criterion("", "OR", "=", 0, "2"));
    Open(definition);
    // OK leaves out the row without a column and keeps the other one, without showing the user an
    // error to correct.
    form->cmdOk->click();
    EXPECT_EQ(Describe(definition).filter(QRegularExpression("^criterion")),
              QStringList({"criterion AND A.id = 0 1"}));
}

// ---------------------------------------------------------------------------------
// OK, Cancel, Help and the entry

TEST_F(Datenbanksetup, OkIsOneUndoStepOfTheLabelAndCancelChangesNothing)
{
    // A real label document instead of the fixture's context, because this test needs an undo that
    // really restores the definition.
    TEtikette doc;
    TZwDatabase& stored = doc.GetDatabase();
    stored.SetDsn(odbctest::kSqlite);
    stored.AddTable("A");
    stored.AddField(TZwDatabaseField("A", "id", 4));
    const QStringList before = Describe(stored);

    {
        // This dialog lives in a block of its own, so it is destroyed before the second one opens
        // on the same definition.
        TfrmDatenbanksetup cancelled(&doc, &stored);
        cancelled.show();
        cancelled.edtBenutzername->setText("someone");
        cancelled.cmdAbbrechen->click();
        EXPECT_EQ(cancelled.result(), int(mrCancel));
    }
    EXPECT_EQ(Describe(stored), before);
    // Unlike OK, which records a step even when nothing was edited, Cancel records none although a
    // field was changed.
    EXPECT_FALSE(doc.CanUndo());

    // Placed in the fixture's form because the helpers Connect and AddTables work on that one.
    form = std::make_unique<TfrmDatenbanksetup>(&doc, &stored);
    form->show();
    Connect();
    AddTables({"B"});
    form->edtBenutzername->setText("");
    form->cmdOk->click();
    const QStringList after = Describe(stored);
    EXPECT_NE(after, before);
    EXPECT_TRUE(after.contains("table B"));
    EXPECT_TRUE(doc.CanUndo());
    EXPECT_TRUE(doc.IsModified());
    doc.Undo();
    // The definition is fetched from the document again after Undo, so the comparison does not
    // lean on the reference taken before.
    EXPECT_EQ(Describe(doc.GetDatabase()), before);
    // The dialog made a single step, so one Undo leads back to the unmodified document, and one
    // Redo brings back everything OK had stored.
    EXPECT_FALSE(doc.IsModified());
    doc.Redo();
    EXPECT_EQ(Describe(doc.GetDatabase()), after);
}

TEST_F(Datenbanksetup, HelpOpensTheTopicOfThePage)
{
    TZwDatabase definition;
    Open(definition);
    for (int page = 0; page < 3; ++page) {
        // The help topic depends on the page showing at the moment of the click, so the page is
        // changed first.
        form->pgDatenbank->setCurrentIndex(page);
        form->cmdHelp->click();
    }
    // The topics run in page order, one number apart: page 0 gives 131213 and page 2 gives 131215.
    // A page moved in the dialog would break this sequence.
    EXPECT_EQ(services.GetHelpContexts(), std::vector<int>({131213, 131214, 131215}));
}

TEST(DatenbanksetupHelp, BothLanguagesDescribeEveryPage)
{
    for (const char* language : {"de", "en"}) {
        // TV_REPO_DIR is joined to the path while compiling, and %1 becomes the language, as in
        // data/help/de/database-setup.html. The pages are read from the source tree.
        QFile page(QStringLiteral(TV_REPO_DIR "/data/help/%1/database-setup.html").arg(QLatin1String(language)));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << language;
        const QString text = QString::fromUtf8(page.readAll());
        // The anchors are looked for as plain text in the form id="join". Writing the attribute in
        // another way, such as with single quotes, would fail here.
        for (const char* anchor : {"database-table", "join", "selection", "query"})
            EXPECT_TRUE(text.contains(QStringLiteral("id=\"%1\"").arg(QLatin1String(anchor))))
                << language << " " << anchor;
    }
}

TEST_F(Datenbanksetup, TheEntryChecksItsArgumentsAndShowsNothingInAQuietRun)
{
    TZwDatabase definition;
    // One argument is null in each pair, first the label and then the definition.
    for (const auto& [doc, db] : {std::pair<TLabelContext*, TZwDatabase*>{nullptr, &definition},
                                  std::pair<TLabelContext*, TZwDatabase*>{&context, nullptr}}) {
        try {
            RunDatenbanksetupDialog(doc, db);
            // Reached only if the call returns normally. It records the failure and lets the
            // second pair run as well.
            ADD_FAILURE() << "no internal error";
        } catch (const EInternalError& e) {
            // The error names the same member for both pairs, even when it is the definition that
            // is null.
            EXPECT_EQ(e.Member(), "m_pEtikette");
        }
    }
    // ShowDatenbanksetupDialog is used from here on and needs the dialogs installed. The calls
    // above went to RunDatenbanksetupDialog directly and did not.
    InstallDatabaseDialogs();
    {
        // Answers the modal dialog in place of a user. The block limits it to one call, so that
        // the next runner starts with an empty list of dialogs.
        tvtest::TScopedModalRunner runner([](QDialog& dialog) {
            tvtest::Control<QLineEdit>(dialog, "edtBenutzername")->setText("someone");
            tvtest::ClickButton(dialog, "cmdOk");
        });
        EXPECT_EQ(ShowDatenbanksetupDialog(&context, &definition), int(mrOk));
        EXPECT_EQ(runner.Dialogs(), QStringList({"frmDatenbanksetup"}));
    }
    EXPECT_EQ(definition.GetUserName(), QStringLiteral("someone"));
    EXPECT_EQ(context.GetUndoCount(), 1);
    {
        tvtest::TScopedModalRunner runner([](QDialog& dialog) {
            tvtest::Control<QLineEdit>(dialog, "edtBenutzername")->setText("another");
            // Escape has to count as Cancel, so the name "another" typed before it must not reach
            // the definition.
            tvtest::PressEscape(dialog);
        });
        EXPECT_EQ(ShowDatenbanksetupDialog(&context, &definition), int(mrCancel));
    }
    EXPECT_EQ(definition.GetUserName(), QStringLiteral("someone"));
    // Quiet: nothing is shown.
    services.SetQuiet(true);
    {
        tvtest::TScopedModalRunner runner;
        // A quiet run answers like Cancel, so a caller does not take the dialog for confirmed.
        EXPECT_EQ(ShowDatenbanksetupDialog(&context, &definition), int(mrCancel));
        EXPECT_TRUE(runner.Dialogs().isEmpty());
    }
    // Of the three calls, the one confirmed with OK recorded a step. The cancelled and the quiet
    // one added nothing.
    EXPECT_EQ(context.GetUndoCount(), 1);
    // The table outlives this test, so it is emptied again to keep the installed dialogs out of
    // the others.
    SetObjectDialogTable(TObjectDialogTable());
}

// ---------------------------------------------------------------------------------
// The administrator

TEST_F(Datenbanksetup, AddStartsTheAdministratorAndReadsTheDataSourcesAgain)
{
    TZwDatabase definition = StoredDefinition(odbctest::kSqlite);
    Open(definition);
    const int before = form->cbDSN->count();
    int calls = 0;
    // Replaces the real administrator, which would open a window of its own, and counts the calls.
    SetOdbcAdministratorLauncher([&calls] {
        ++calls;
        // What the user does in the administrator: a new data source.
        QFile ini(QString::fromLocal8Bit(std::getenv("ODBCINI")));
        EXPECT_TRUE(ini.open(QIODevice::Append));
        // The section name is the data source's name. The database path leads nowhere, which does
        // not matter because the entry is listed and never connected to.
        ini.write("[tv_added]\nDriver=TvSQLite3\nDatabase=/nonexistent/added.db\n\n");
        return true;
    });
    form->cmdEinrichten->click();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(messages.texts.isEmpty());
    // The new entry appears without reopening the dialog, which shows that the list was read after
    // the launcher had returned.
    EXPECT_EQ(form->cbDSN->count(), before + 1);
    EXPECT_TRUE(Items(form->cbDSN).contains("tv_added"));
    EXPECT_EQ(form->cbDSN->currentText(), odbctest::kSqlite);  // the selection stays

    // A launcher that fails (as unixODBC's does without an administrator plug-in).
    SetOdbcAdministratorLauncher([] { return false; });
    form->cmdEinrichten->click();
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.texts[0], GetTranslatedText("IDT_ERRODBCOPENMANAGER"));
    // A warning and not an error: the dialog goes on working with the data sources it already has.
    EXPECT_EQ(messages.icons[0], TMsgIcon::Warning);
    // Takes the test's launcher out again, since the setting would otherwise outlast this test.
    SetOdbcAdministratorLauncher(nullptr);
    // Reading the list again is no change of the data source: the grids keep their rows.
    EXPECT_EQ(form->cbDSN->currentText(), odbctest::kSqlite);
    EXPECT_EQ(Column(form->sgTabellen), QStringList({"A", "B"}));
    EXPECT_EQ(Column(form->sgSelektion), QStringList({"A.x", "B.aid"}));
}

TEST(OdbcAdministrator, WithoutAPlugInNothingStarts)
{
    // ODBCINSTUI names the user interface plug-in that unixODBC loads. A name that does not exist
    // makes loading fail on any machine, whether or not a plug-in is installed there.
    setenv("ODBCINSTUI", "tv-no-such-plugin", 1);
    EXPECT_FALSE(OpenOdbcAdministrator());
    // The variable belongs to the whole process and would affect later tests.
    unsetenv("ODBCINSTUI");
}
