// The ODBC layer on a real driver (SQLite, a database file of the test): wide texts
// both ways, long texts in pieces, the catalog, diagnostics as one exception type, and
// connecting by data-source name only.

#include "common/OdbcTestSetup.h"
#include "common/TestUtil.h"
#include "platform/odbc/OdbcCatalog.h"
#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcEnvironment.h"
#include "platform/odbc/OdbcError.h"
#include "platform/odbc/OdbcStatement.h"
#include "common/MissingPackage.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Gives each test its own connection to the SQLite data source. Tests share tables only through
// this connection and create those they need themselves.
class OdbcLayer : public ::testing::Test {
protected:
    // The data sources are set up before the connect, because the driver manager has to find the
    // name among them. Without the driver the set-up stops before either step.
    void SetUp() override
    {
        if (const QString missing = odbctest::SqliteMissing(); !missing.isEmpty())
            TV_SKIP_MISSING(missing.toStdString());
        odbctest::SetUpDataSources(tvtest::TestHome());
        connection.Connect(odbctest::kSqlite, QString(), QString());
    }

    // Uses a statement of its own that ends on return, so no cursor stays open beside the caller's
    // statements. A failing command throws EOdbcError, which fails the test unless it is caught.
    void Exec(const QString& sql)
    {
        TOdbcStatement s(connection);
        s.ExecuteDirect(sql);
    }

    // Outlives the statements, which are locals of the tests and of Exec and so end before the
    // fixture does.
    TOdbcConnection connection;
};

}  // namespace

TEST_F(OdbcLayer, WideTextRoundTripsAsValueAndAsParameter)
{
    // Mixes a Latin umlaut with a Cyrillic letter, so a conversion through a Western single-byte
    // character set would lose one of them.
    const QString name = QStringLiteral("Müller Ж");
    Exec("CREATE TABLE people(id INTEGER, name TEXT)");
    TOdbcStatement insert(connection);
    insert.Prepare("INSERT INTO people(id, name) VALUES (?, ?)");
    // The number is passed as text with a type code; 4 is also the code the catalog test expects
    // for an INTEGER column.
    insert.BindParameter(1, "1", 4);
    insert.BindParameter(2, name, -9);
    insert.Execute();
    // A second row that must not match: the single Fetch below shows that the bound name really
    // took part in the comparison.
    Exec("INSERT INTO people(id, name) VALUES (2, 'other')");

    TOdbcStatement select(connection);
    select.Prepare("SELECT id, name FROM people WHERE name = ?");
    select.BindParameter(1, name, -9);
    select.Execute();
    ASSERT_TRUE(select.Fetch());
    std::int64_t id = 0;
    QString text;
    EXPECT_TRUE(select.GetInt64(1, id));
    EXPECT_TRUE(select.GetText(2, text));
    EXPECT_EQ(id, 1);
    EXPECT_EQ(text, name);
    EXPECT_FALSE(select.Fetch());
    // Columns count from 1, and their description is still available after the last row was
    // fetched.
    EXPECT_EQ(select.DescribeColumn(2).name, QStringLiteral("name"));
}

TEST_F(OdbcLayer, LongTextsAreReadWholeAndNullIsReported)
{
    // Longer than one read, and with two-byte and three-byte characters across the
    // piece boundaries.
    QString ascii;
    // Makes 10000 pieces of eight digits and a semicolon, 90000 characters in all. Each piece has
    // its own number, so a part lost, doubled or swapped between two reads shows up.
    for (int i = 0; i < 10000; ++i)
        ascii += QStringLiteral("%1;").arg(i, 8, 10, QLatin1Char('0'));
    // In UTF-8 the 3001 Cyrillic letters take two bytes each (6002), "€ä" takes five and the 5000
    // euro signs three each (15000).
    const QString wide = QString(3001, QChar(0x0416)) + QStringLiteral("€ä") + QString(5000, QChar(0x20AC));
    Exec("CREATE TABLE t(n INTEGER, v TEXT)");
    TOdbcStatement insert(connection);
    for (const auto& [n, v] : {std::pair{1, ascii}, std::pair{2, wide}}) {
        // The same statement is prepared anew for each row, and both parameters are bound again
        // after it.
        insert.Prepare("INSERT INTO t VALUES (?, ?)");
        insert.BindParameter(1, QString::number(n), 4);
        insert.BindParameter(2, v, -9);
        insert.Execute();
    }
    Exec("INSERT INTO t VALUES (3, NULL)");

    TOdbcStatement select(connection);
    // The sort fixes the order the fetches below rely on: the ASCII text, the wide text, then
    // NULL.
    select.ExecuteDirect("SELECT v FROM t ORDER BY n");
    QString text;
    ASSERT_TRUE(select.Fetch());
    EXPECT_TRUE(select.GetText(1, text));
    EXPECT_EQ(text.size(), ascii.size());
    EXPECT_EQ(text, ascii);
    ASSERT_TRUE(select.Fetch());
    EXPECT_TRUE(select.GetText(1, text));
    EXPECT_EQ(text, wide);
    ASSERT_TRUE(select.Fetch());
    // The variable still holds the wide text of the row before; for NULL the result is false and
    // the old text must be cleared.
    EXPECT_FALSE(select.GetText(1, text));
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(OdbcLayer, FailuresCarryTheirDiagnosticRecords)
{
    TOdbcStatement s(connection);
    try {
        s.ExecuteDirect("SELECT * FROM no_such_table");
        FAIL() << "no exception";
    } catch (const EOdbcError& e) {
        // The exception names the ODBC function that failed, not the method of the wrapper.
        EXPECT_EQ(e.GetOperation(), QStringLiteral("SQLExecDirect"));
        ASSERT_FALSE(e.GetRecords().empty());
        // ODBC defines an SQLSTATE as five characters.
        EXPECT_EQ(e.GetSqlState().size(), 5);
        EXPECT_TRUE(e.GetMessage().contains(QStringLiteral("no_such_table"))) << e.GetMessage().toStdString();
        // Each detail line starts with the state and a blank; OdbcErrorText below shows the whole
        // form.
        EXPECT_TRUE(e.GetDetailLines().front().startsWith(e.GetSqlState() + QLatin1Char(' ')));
    }
}

TEST_F(OdbcLayer, CatalogListsTablesAndViewsAndTheColumnsOfExactlyOneTable)
{
    Exec("CREATE TABLE a_b(id INTEGER, name TEXT, price REAL, pic BLOB, d DATE, ts TIMESTAMP, n NUMERIC)");
    // Differs from a_b only where the underscore stands. If the table name were taken as a
    // pattern, the column "other" would join the list below.
    Exec("CREATE TABLE aXb(other INTEGER)");
    Exec("CREATE VIEW v AS SELECT id FROM a_b");
    TOdbcCatalog catalog(connection);
    QStringList names;
    for (const TOdbcTableName& t : catalog.GetTables())
        names << t.Qualified();
    EXPECT_TRUE(names.contains("a_b") && names.contains("aXb") && names.contains("v")) << names.join(',').toStdString();

    // "_" would match any character as a search pattern.
    std::vector<std::pair<QString, int>> columns;
    for (const TOdbcColumn& c : catalog.GetColumns({QString(), "a_b"}))
        columns.emplace_back(c.name, c.sqlType);
    // The type codes as this driver reports them for the declared types: REAL and NUMERIC both
    // come as 8, while DATE (91) and TIMESTAMP (93) stay apart.
    const std::vector<std::pair<QString, int>> expected = {{"id", 4},  {"name", -1}, {"price", 8}, {"pic", -2},
                                                           {"d", 91},  {"ts", 93},   {"n", 8}};
    EXPECT_EQ(columns, expected);
    EXPECT_EQ(connection.GetIdentifierQuoteChar(), QStringLiteral("\""));
}

TEST(OdbcCatalogNames, SplitsAtTheFirstDotOutsideQuotes)
{
    struct Case {
        QString text, owner, name;
    };
    // Double quotes, backquotes and square brackets all hide a dot, and they stay part of the
    // names. Only the first free dot splits, so "a.b.c" gives "a" and "b.c". A quote left open
    // hides the rest of the text, which leaves the whole as the name.
    for (const Case& c : std::vector<Case>{{"dbo.Kunden", "dbo", "Kunden"},
                                           {"Kunden", "", "Kunden"},
                                           {"a.b.c", "a", "b.c"},
                                           {"\"x.y\".z", "\"x.y\"", "z"},
                                           {"`x.y`", "", "`x.y`"},
                                           {"[a.b].[c.d]", "[a.b]", "[c.d]"},
                                           {"\"open.end", "", "\"open.end"}}) {
        const TOdbcTableName split = TOdbcCatalog::SplitQualifiedName(c.text);
        EXPECT_EQ(split.owner, c.owner) << c.text.toStdString();
        EXPECT_EQ(split.name, c.name) << c.text.toStdString();
    }
}

TEST_F(OdbcLayer, DataSourcesAreListed)
{
    // Only the presence of the test's source is checked, as the machine may list others.
    bool found = false;
    for (const TOdbcDataSource& s : TOdbcEnvironment::GetDataSources())
        found = found || s.name == odbctest::kSqlite;
    EXPECT_TRUE(found);
}

TEST_F(OdbcLayer, ConnectsByDataSourceNameOnly)
{
    // A name that reads as a connection string is only an unknown name: the library
    // it names is never loaded.
    const QString marker = tvtest::TestHome() + QStringLiteral("/driver-loaded");
    // Set before the first connect, since the marker library reads the variable at the moment it
    // is loaded.
    setenv("TV_MARKER_FILE", QFile::encodeName(marker).constData(), 1);
    const QString library = QStringLiteral(TV_MARKER_DRIVER);
    // Unknown (IM002), or longer than a data-source name may be (HY090).
    const QStringList refusals{"IM002", "HY090"};
    for (const QString& dsn : {QStringLiteral("x;DRIVER=") + library, QStringLiteral("DRIVER=") + library,
                               QStringLiteral("DRIVER={") + library + QStringLiteral("};DATABASE=x"),
                               QStringLiteral("x;DRIVER=./m.so")}) {
        TOdbcConnection other;
        try {
            other.Connect(dsn, "user", "S3cret-pass");
            FAIL() << "connected to " << dsn.toStdString();
        } catch (const EOdbcError& e) {
            // Which of the two states comes depends on the length of the name, and so on the path
            // of the library; both are refusals.
            EXPECT_TRUE(refusals.contains(e.GetSqlState())) << e.GetDetailLines().join('\n').toStdString();
            // The message may reach a log or a dialog, so the password given to Connect must not
            // appear in it.
            EXPECT_FALSE(e.GetMessage().contains(QStringLiteral("S3cret-pass")));
        }
        EXPECT_FALSE(other.IsConnected());
    }
    // Looked at once after all the names: the file would exist if any one of them had loaded the
    // library.
    EXPECT_FALSE(QFile::exists(marker));
    unsetenv("TV_MARKER_FILE");
}

TEST_F(OdbcLayer, TheLoginTimeOutEndsAConnectToAServerThatNeverAnswers)
{
    if (odbctest::PostgresDriver().isEmpty())
        TV_SKIP_MISSING("the PostgreSQL ODBC driver (package odbc-postgresql) not installed");
    // A socket that takes connections (the kernel's backlog) but never answers one.
    const QString folder = tvtest::TestHome() + QStringLiteral("/silent");
    ASSERT_TRUE(QDir().mkpath(folder));
    // PostgreSQL's client library looks for a local server under this file name, which ends in the
    // port number.
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/.s.PGSQL.5432"));
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, so that at least one byte stays free; the address was zeroed, and that byte
    // ends the path.
    ASSERT_LT(std::size_t(path.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(listener, 4), 0);

    TOdbcConnection silent;
    // The last argument is the login time-out. The listener never accepts or answers, so only the
    // time-out can end this connect.
    EXPECT_THROW(silent.Connect(odbctest::kPostgresSilent, QString(), QString(), 1), EOdbcError);
    EXPECT_FALSE(silent.IsConnected());
    close(listener);
}

TEST(OdbcErrorText, RemovesASecretTheDriverRepeated)
{
    // A record holds the state, the driver's own error number and the text. The secret occurs
    // twice in the first text, so replacing one occurrence would not do.
    EOdbcError e("SQLConnect", {{"28000", 1, "login failed for pw=S3cret with S3cret"}, {"01000", 0, "other"}});
    e.RemoveSecret("S3cret");
    e.RemoveSecret("");
    // The message joins the texts of all records with line breaks, while the detail lines put
    // state and number before each text.
    EXPECT_EQ(e.GetMessage(), QStringLiteral("login failed for pw=*** with ***\nother"));
    EXPECT_EQ(e.GetDetailLines(), QStringList({"28000 1 login failed for pw=*** with ***", "01000 0 other"}));
}
