// The label's query on real data sources (SQLite through its ODBC driver, PostgreSQL
// on the server of the test run): hostile values, names and operators change nothing
// and print nothing they should not, real awkward table names work, a user name is
// only a user name, and every column type gives its text.

#include "LabelDataTestUtil.h"

#include "common/OdbcTestSetup.h"
#include "common/TestServices.h"
#include "common/TestUtil.h"
#include "data/SqlSelect.h"
#include "data/ZwDatabase.h"
#include "labelfile/XmlBinding.h"
#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcError.h"
#include "platform/odbc/OdbcStatement.h"
#include "common/MissingPackage.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Rows = std::vector<QStringList>;

// One data source that the whole DatabaseQuery suite runs against. The label also becomes part of
// the generated test names, so it should stay limited to letters and digits, which gtest accepts
// there.
struct Source {
    const char* label;
    QString dsn;
    // Selects the preparation steps and the price column's type in SetUp. The tests themselves do
    // not look at it and expect the same rows from both sources.
    bool postgres;
};

// gtest finds this overload by argument-dependent lookup, so it has to stay in the namespace of
// Source. Without it a failing test would show the parameter as raw bytes.
void PrintTo(const Source& s, std::ostream* os) { *os << s.label; }

// Builds the definition's statement on the source's catalog, runs it and gives every
// row's column texts.
Rows Query(const QString& dsn, const TZwDatabase& db)
{
    TOdbcConnection connection;
    connection.Connect(dsn, QString(), QString());
    TSelectStatement statement;
    // The catalog works on the open connection, so Connect has to come first. A refusal leaves
    // here as std::runtime_error before a TOdbcStatement exists, so nothing of the refused
    // definition is executed.
    if (!db.BuildSelectSql(TOdbcSqlCatalog(connection), statement))
        throw std::runtime_error("refused: " + statement.reason.toStdString());
    TOdbcStatement query(connection);
    query.Prepare(statement.text);
    // Values travel beside the SQL text, not inside it. The vector counts from 0 and ODBC markers
    // from 1, so parameters[0] belongs to marker 1 and the vector's order must match the markers
    // in the text.
    for (std::size_t i = 0; i < statement.parameters.size(); ++i)
        query.BindParameter(int(i) + 1, statement.parameters[i].value, statement.parameters[i].sqlType);
    query.Execute();
    Rows rows;
    while (query.Fetch()) {
        QStringList row;
        for (int c = 1; c <= query.GetColumnCount(); ++c)
            row << FormatColumnValue(query, c);
        rows.push_back(row);
    }
    return rows;
}

// Gives column 1 of the first row, or an empty string when there is no row. Every call opens its
// own connection, so the result shows what the data source has stored, not the state of an earlier
// connection.
QString ScalarText(const QString& dsn, const QString& sql, const QString& user = QString())
{
    TOdbcConnection connection;
    connection.Connect(dsn, user, QString());
    TOdbcStatement s(connection);
    s.ExecuteDirect(sql);
    QString text;
    if (s.Fetch())
        s.GetText(1, text);
    return text;
}

// SetUp runs before every test and uses plain CREATE TABLE, so it depends on the source setup
// starting without these tables.
class DatabaseQuery : public ::testing::TestWithParam<Source> {
protected:
    void SetUp() override
    {
        const Source& source = GetParam();
        // Availability is checked before anything is configured. A skip inside SetUp also keeps
        // gtest from running the test body.
        if (source.postgres) {
            const QString missing = odbctest::PostgresMissing();
            if (!missing.isEmpty())
                TV_SKIP_MISSING(missing.toStdString());
        } else if (const QString missing = odbctest::SqliteMissing(); !missing.isEmpty()) {
            TV_SKIP_MISSING(missing.toStdString());
        }
        odbctest::SetUpDataSources(tvtest::TestHome(), source.postgres);
        QString error;
        if (source.postgres) {
            // A fatal failure here ends SetUp, and gtest then leaves out the test body, so no test
            // runs on a half-prepared server.
            ASSERT_TRUE(odbctest::PreparePostgresDatabase(&error)) << error.toStdString();
        }
        // REAL is an 8-byte float in SQLite but only 4 bytes in PostgreSQL; DOUBLE PRECISION gives
        // both sources the same width.
        const QString real = source.postgres ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
        // The prices 5, 20 and 30 lie on both sides of the 12 used in a later condition. The
        // doubled quotes are SQL escapes: the stored value has one apostrophe, and the awkward
        // column is really called na"me.
        ASSERT_TRUE(odbctest::ExecSql(
            source.dsn,
            {"CREATE TABLE A(id INTEGER, name VARCHAR(40), price " + real + ")",
             "INSERT INTO A VALUES (1, 'O''Neil', 5)", "INSERT INTO A VALUES (2, 'x', 20)",
             "INSERT INTO A VALUES (3, 'y', 30)", R"(CREATE TABLE "Order Items"("na""me" VARCHAR(20), qty INTEGER))",
             R"(INSERT INTO "Order Items" VALUES ('bolt', 4))", R"(CREATE TABLE "select"("from" VARCHAR(20)))",
             R"(INSERT INTO "select" VALUES ('keyword'))"},
            &error))
            << error.toStdString();
    }

    // The definition says "A", but PostgreSQL folds the unquoted name in CREATE TABLE to lower
    // case while SQLite keeps it. The same definition must therefore find the table under either
    // spelling.
    TZwDatabase TableA() const
    {
        TZwDatabase db;
        db.AddTable("A");
        db.AddField(TZwDatabaseField("A", "id", 4));
        db.AddField(TZwDatabaseField("A", "name", 12));
        db.AddField(TZwDatabaseField("A", "price", 8));
        return db;
    }

    // Called after the conditions have run: "3" means that the table still exists and has kept its
    // number of rows.
    QString RowCount() const { return ScalarText(GetParam().dsn, "SELECT COUNT(*) FROM A"); }

    // As a member it is constructed before SetUp and destroyed after TearDown, so it covers the
    // whole test.
    tvtest::TTestServices services;
};

// Puts the arguments in the order labeldata::Criterion takes, with the operator before the
// comparison. Both are QStrings, so swapping them would still compile.
TZwDatabaseSelKrit Criterion(const QString& column, const QString& cmp, const QString& value, const QString& op = "AND")
{
    return labeldata::Criterion(column, op, cmp, 0, value);
}

}  // namespace

TEST_P(DatabaseQuery, HostileValuesMatchOnlyThemselves)
{
    // None of these texts is a name in the table, so a correct result is empty. If the first one
    // became part of the SQL, its OR would be true for every row and all three records would come
    // back.
    for (const QString value : {"x' OR '1'='1", "\\' OR 1=1 --", "1; DROP TABLE A", "*/ OR 1=1 /*", "x'--"}) {
        TZwDatabase db = TableA();
        db.AddSelKrit(Criterion("A.name", "=", value));
        EXPECT_TRUE(Query(GetParam().dsn, db).empty()) << value.toStdString();
    }
    // A plain value still finds its record, the apostrophe included.
    TZwDatabase db = TableA();
    db.AddSelKrit(Criterion("A.name", "=", "O'Neil"));
    EXPECT_EQ(Query(GetParam().dsn, db), Rows({{"1", "O'Neil", "5"}}));
    EXPECT_EQ(RowCount(), QStringLiteral("3"));
}

TEST_P(DatabaseQuery, AConditionOnANumberColumnIsAValue)
{
    TZwDatabase db = TableA();
    db.AddSelKrit(Criterion("A.price", "=", "12 OR 1=1"));
    // The text either finds no record or the data source refuses to compare it.
    try {
        // SQLite compares the number with a text and finds nothing equal; PostgreSQL reports an
        // error because the text is no number. Both outcomes show that the OR was not evaluated as
        // SQL.
        EXPECT_TRUE(Query(GetParam().dsn, db).empty());
    } catch (const EOdbcError&) {
    }
    db = TableA();
    // Shows that the comparison is numeric. As texts, "5" is greater than "12", so the record with
    // price 5 would wrongly be included.
    db.AddSelKrit(Criterion("A.price", ">", "12"));
    EXPECT_EQ(Query(GetParam().dsn, db), Rows({{"2", "x", "20"}, {"3", "y", "30"}}));
    EXPECT_EQ(RowCount(), QStringLiteral("3"));
}

TEST_P(DatabaseQuery, HostileNamesAndOperatorsAreRefusedBeforeAnythingRuns)
{
    // Each entry spoils one part of an otherwise valid definition. The text in front is printed
    // when the expected refusal does not come.
    const std::vector<std::pair<const char*, std::function<void(TZwDatabase&)>>> changes = {
        {"statement in a table name", [](TZwDatabase& db) { db.AddTable("A; DROP TABLE A"); }},
        {"union in a table name",
         [](TZwDatabase& db) { db.AddTable("A WHERE 1=0 UNION SELECT id, name, price FROM A"); }},
        {"comment in a table name", [](TZwDatabase& db) { db.AddTable("A --"); }},
        {"quotes in a column", [](TZwDatabase& db) { db.AddField(TZwDatabaseField("A", "x` OR 1=1 OR `y", 12)); }},
        {"comparison", [](TZwDatabase& db) { db.AddSelKrit(Criterion("A.id", "=1 OR 1", "2")); }},
        {"operator",
         [](TZwDatabase& db) {
             // This first criterion is well formed, so the refusal has to come from the operator
             // text of the second one.
             db.AddSelKrit(Criterion("A.id", "=", "2"));
             db.AddSelKrit(Criterion("A.id", "=", "3", "OR 1=1 OR"));
         }},
    };
    for (const auto& [why, change] : changes) {
        // Starting from a new definition each time keeps one refused change from hiding that the
        // next one is accepted.
        TZwDatabase db = TableA();
        change(db);
        EXPECT_THROW(Query(GetParam().dsn, db), std::runtime_error) << why;
    }
    EXPECT_EQ(RowCount(), QStringLiteral("3"));
}

TEST_P(DatabaseQuery, AwkwardRealNamesWork)
{
    TZwDatabase db;
    db.AddTable("Order Items");
    db.AddTable("select");
    db.AddField(TZwDatabaseField("Order Items", "na\"me", 12));
    db.AddField(TZwDatabaseField("select", "from", 12));
    // qty is not among the selected fields, and the table name before the dot contains a space.
    // The condition must still find its column, and the text "4" must match the integer 4.
    db.AddSelKrit(Criterion("Order Items.qty", "=", "4"));
    // No condition links the two tables, so the result is their cross product: one row times one
    // row gives a single row.
    EXPECT_EQ(Query(GetParam().dsn, db), Rows({{"bolt", "keyword"}}));
}

INSTANTIATE_TEST_SUITE_P(Sources, DatabaseQuery,
                         ::testing::Values(Source{"SQLite", odbctest::kSqlite, false},
                                           Source{"PostgreSQL", odbctest::kPostgres, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------------
// Column texts

namespace {

class ColumnTexts : public ::testing::Test {
protected:
    // A skip in here ends only this helper. Callers have to test IsSkipped() and HasFatalFailure()
    // themselves before they go on.
    void UseSqlite()
    {
        if (const QString missing = odbctest::SqliteMissing(); !missing.isEmpty())
            TV_SKIP_MISSING(missing.toStdString());
        odbctest::SetUpDataSources(tvtest::TestHome());
    }
    // Returns false instead of skipping, which leaves the skip to the test body, where it ends the
    // test itself.
    bool UsePostgres()
    {
        const QString missing = odbctest::PostgresMissing();
        if (!missing.isEmpty())
            return false;
        odbctest::SetUpDataSources(tvtest::TestHome(), true);
        QString error;
        EXPECT_TRUE(odbctest::PreparePostgresDatabase(&error)) << error.toStdString();
        return error.isEmpty();
    }

    // The texts of the one row of a statement.
    static QStringList Texts(const QString& dsn, const QString& sql)
    {
        // With no row the list stays empty, so callers check its size before they index it.
        TOdbcConnection connection;
        connection.Connect(dsn, QString(), QString());
        TOdbcStatement s(connection);
        s.ExecuteDirect(sql);
        QStringList texts;
        if (s.Fetch())
            for (int c = 1; c <= s.GetColumnCount(); ++c)
                texts << FormatColumnValue(s, c);
        return texts;
    }
};

}  // namespace

TEST_F(ColumnTexts, PostgresTypes)
{
    if (!UsePostgres())
        TV_SKIP_MISSING(odbctest::PostgresMissing().toStdString());
    QString error;
    ASSERT_TRUE(odbctest::ExecSql(
        odbctest::kPostgres,
        {"CREATE TABLE t(f1 float8, f2 float8, n numeric(6,2), d date, ts timestamp, b bigint, u uuid, "
         "z text, bin bytea, long text, r real, i integer, s smallint, flag boolean)",
         "INSERT INTO t VALUES (5.0, 12.5, 12.50, '2010-01-29', '2010-01-29 08:05:00.25', 9000000000, "
         "'6f9619ff-8b86-d011-b42d-00c04fc964ff', NULL, '\\x0102', repeat('Ab', 50000), 0.5, -7, 3, true)"},
        &error))
        << error.toStdString();
    const QStringList texts = Texts(odbctest::kPostgres, "SELECT * FROM t");
    // Fatal on purpose: the lines below index up to texts[13].
    ASSERT_EQ(texts.size(), 14);
    // The fraction .25 of the time stamp is dropped, numeric(6,2) keeps its second decimal while
    // float8 does not, and NULL gives an empty text. Entry 9 is copied from the result because the
    // long text has its own check below.
    const QStringList expected{"5",   "12.5", "12.50", "29.01.2010", "29.01.2010 08:05:00", "9000000000",
                               "{6F9619FF-8B86-D011-B42D-00C04FC964FF}", "", "", texts[9], "0.5", "-7", "3"};
    // Stops before index 13: the boolean may arrive as 1 or -1 and is checked separately.
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(texts[i], expected[i]) << "column " << i + 1;
    EXPECT_EQ(texts[9], QString("Ab").repeated(50000));  // 100,000 characters, whole
    EXPECT_TRUE(texts[13] == QStringLiteral("1") || texts[13] == QStringLiteral("-1")) << texts[13].toStdString();
}

TEST_F(ColumnTexts, SqliteTypes)
{
    UseSqlite();
    if (IsSkipped() || HasFatalFailure())
        return;
    QString error;
    // neg holds -4294967296, which is below the 32-bit minimum of -2147483648. Its low 32 bits are
    // all zero, so a 32-bit read would give 0.
    ASSERT_TRUE(odbctest::ExecSql(
        odbctest::kSqlite,
        {"CREATE TABLE t(pic BLOB, txt TEXT, d DATE, ts TIMESTAMP, tm TIME, flag BIT, big INTEGER UNSIGNED, "
         "neg INTEGER, num NUMERIC, missing TEXT)",
         "INSERT INTO t VALUES (x'0102', 'Text Ж', '2010-01-29', '2010-01-29 08:05:00', '08:05:00', 1, "
         "4294967295, -4294967296, 12.5, NULL)"},
        &error))
        << error.toStdString();
    // A column the driver reports unsigned is read unsigned: 4294967295, not -1.
    EXPECT_EQ(Texts(odbctest::kSqlite, "SELECT * FROM t"),
              QStringList({"[BINARY-VALUE]", "Text Ж", "29.01.2010", "29.01.2010 08:05:00", "08:05:00", "1",
                           "4294967295", "-4294967296", "12.5", ""}));
}

// Long texts are read whole up to what a label file can hold as one value (UTF-8
// bytes), never into the middle of a character; the rest is dropped with a warning
// naming table and column. 6 MB of text take a few passes, not one per 4,096
// characters.
TEST_F(ColumnTexts, LongTextsAreReadUpToTheLabelFileValueLimit)
{
    UseSqlite();
    if (IsSkipped() || HasFatalFailure())
        return;
    const qsizetype limit = qsizetype(TXMLDocument::kMaxValueBytes);
    QString error;
    // hex(zeroblob(n)) is n pairs of "00", and replace turns each pair into the wanted text, so n
    // is the number of copies. 2500 copies of "Ab" are 5,000 characters, just more than one piece
    // of 4,096.
    ASSERT_TRUE(odbctest::ExecSql(
        odbctest::kSqlite,
        {"CREATE TABLE longtexts(id INTEGER, body TEXT)",
         // two pieces; exactly the limit; 6 MB; two-byte characters past the limit
         QStringLiteral("INSERT INTO longtexts VALUES (1, replace(hex(zeroblob(2500)), '00', 'Ab')), "
                        "(2, replace(hex(zeroblob(%1)), '00', 'x')), (3, replace(hex(zeroblob(3000000)), '00', 'Ab')), "
                        "(4, replace(hex(zeroblob(%2)), '00', 'Ж'))")
             .arg(limit)
             .arg(limit / 2 + 10)},
        &error))
        << error.toStdString();
    struct Case {
        int id;
        QString expected;
        bool warned;
    };
    // Row 4 stores limit / 2 + 10 two-byte characters, so the last 10 are dropped. Row 3 fits its
    // expectation only while the limit is even and below 6,000,000; keep that in mind when
    // changing kMaxValueBytes.
    const Case cases[] = {
        {1, QStringLiteral("Ab").repeated(2500), false},
        {2, QString(limit, QLatin1Char('x')), false},
        {3, QStringLiteral("Ab").repeated(limit / 2), true},
        {4, QString(limit / 2, QChar(0x0416)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QStringList texts;
        const QString trace = tvtest::CaptureTrace(2, [&] {
            texts = Texts(odbctest::kSqlite, QStringLiteral("SELECT body FROM longtexts WHERE id = %1").arg(c.id));
        });
        ASSERT_EQ(texts.size(), 1);
        // Size and content are checked apart, and the content as a plain bool, so that a failure
        // does not print megabytes of text.
        EXPECT_EQ(texts[0].size(), c.expected.size());
        EXPECT_TRUE(texts[0] == c.expected);
        EXPECT_EQ(trace.contains(QStringLiteral("longtexts.body")), c.warned) << trace.toStdString();
    }
}

TEST_F(ColumnTexts, AUserNameIsOnlyAUserName)
{
    if (!UsePostgres())
        TV_SKIP_MISSING(odbctest::PostgresMissing().toStdString());
    // The server knows a role of exactly this name; the connection goes to the data
    // source's own database, not to "other".
    const QString database = ScalarText(odbctest::kPostgres, "SELECT current_database()");
    EXPECT_TRUE(database.startsWith(QStringLiteral("tv_"))) << database.toStdString();
    // If the name were pasted unescaped into a connection string, the semicolon would end the user
    // and "Database=other" would become a setting of its own. The server's answer shows both the
    // database and the role it really used.
    EXPECT_EQ(ScalarText(odbctest::kPostgres, "SELECT current_database() || ' ' || current_user", "u;Database=other"),
              database + QStringLiteral(" u;Database=other"));
}
