// The SELECT statement of a database definition against a catalog of names: the
// statement's exact shape, names checked and quoted, operators and comparisons from
// their lists, values bound as parameters, and the values asked at print time (command
// line, query dialog, quiet runs).

#include "LabelDataTestUtil.h"
#include "SqlTestCatalog.h"

#include "common/TestServices.h"
#include "core/TranslatedText.h"
#include "data/DatabaseDialogs.h"
#include "data/SqlSelect.h"
#include "data/ZwDatabase.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <functional>

using namespace labeldata;

namespace {

using P = std::vector<TSqlParameter>;

inline void PrintTo(const TSqlParameter& p, std::ostream* os)
{
    *os << "(\"" << p.value.toStdString() << "\", " << p.sqlType << ")";
}

// The name comes first here because most tables of the tests have no owner, while the structure
// itself holds the owner first.
TOdbcTableName Name(const QString& name, const QString& owner = QString()) { return {owner, name}; }

// Tables Artikel, A, B, dbo.Kunden, "Order Items" and "select" of the data source.
const TListCatalog& Catalog()
{
    // Each column is given with its SQL type code: 4 and 8 are number types, 12 is text and -7 is
    // a bit. Some entries exist for single cases: "Mixed" has two columns that differ only in
    // case, "Order Items" a column with a quote character in its name, and B has no column "id",
    // so that a join on it is refused.
    static const TListCatalog catalog({
        {Name("Artikel"), {{"Nr", 4}, {"Name", 12}}},
        {Name("A"), {{"id", 4}, {"name", 12}}},
        {Name("B"), {{"aid", 4}, {"price", 8}, {"flag", -7}}},
        {Name("Kunden", "dbo"), {{"Nr", 4}}},
        {Name("Order Items"), {{"na\"me", 12}, {"Qty", 4}}},
        {Name("select"), {{"from", 12}}},
        {Name("Mixed"), {{"Col", 12}, {"COL", 12}}},
    });
    return catalog;
}

TZwDatabase TwoTables()
{
    // The common starting point has two tables and four fields but neither joins nor criteria, so
    // its statement has no WHERE until a case adds something. The column B.flag of the catalog is
    // deliberately no field here.
    TZwDatabase db;
    db.AddTable("A");
    db.AddTable("B");
    db.AddField(TZwDatabaseField("A", "id", 4));
    db.AddField(TZwDatabaseField("A", "name", 12));
    db.AddField(TZwDatabaseField("B", "aid", 4));
    db.AddField(TZwDatabaseField("B", "price", 8));
    return db;
}

// The outcome of one call: on success the statement holds text and parameters, on refusal its text
// is empty and its reason may say why.
struct Built {
    bool ok = false;
    TSelectStatement statement;
};

// The catalog is passed in, so no database connection is needed to build a statement.
Built Build(const TZwDatabase& db, const TSqlCatalog& catalog = Catalog())
{
    Built b;
    b.ok = db.BuildSelectSql(catalog, b.statement);
    return b;
}

// Records the query dialog's calls and answers with the given values.
class QueryDialog {
public:
    // The function put into the dialog table keeps a pointer to this object, so the object has to
    // stay in place and alive while statements are built. It must not be copied either, since a
    // copy would not receive the calls.
    explicit QueryDialog(int result = mrOk, QStringList answer = {}) : m_result(result), m_answer(std::move(answer))
    {
        TDatabaseDialogTable table;
        table.ShowDatenbankabfrageDialog = [this](const QStringList& names, QStringList& values) {
            ++calls;
            shownNames = names;
            // The values are recorded before they are replaced, so a test sees what the user would
            // have found filled in, not the answer.
            shownValues = values;
            // On any other result the values stay as they were, as with a dialog that was closed
            // without taking over its input.
            if (m_result == mrOk)
                values = m_answer;
            return m_result;
        };
        SetDatabaseDialogTable(table);
    }
    // The table is shared by the whole process. Replacing it with an empty one keeps later tests
    // from calling into an object that no longer exists.
    ~QueryDialog() { SetDatabaseDialogTable({}); }
    int calls = 0;
    QStringList shownNames;
    QStringList shownValues;

private:
    int m_result;
    QStringList m_answer;
};

TSelectionCriteria Selcrit(const QString& name, const QString& value)
{
    TSelectionCriteria c;
    c.SetName(name);
    c.SetValue(value);
    return c;
}

}  // namespace

TEST(SqlSelect, StatementsInTheirExactShape)
{
    tvtest::TTestServices services;
    struct Case {
        const char* why;
        std::function<TZwDatabase()> make;
        QString text;
        P parameters;
    };
    // The criteria are given as column, operator, comparison, kind of value and value. Kind 0 is a
    // constant; kind 1, used further below, is a value asked at print time. Texts are compared
    // whole, so even the doubled blanks after WHERE and around AND are fixed by these cases.
    const std::vector<Case> cases = {
        {"one table, two columns, no WHERE",
         [] {
             TZwDatabase db;
             db.AddTable("Artikel");
             db.AddField(TZwDatabaseField("Artikel", "Nr", 4));
             db.AddField(TZwDatabaseField("Artikel", "Name", 12));
             return db;
         },
         R"(SELECT "Artikel"."Nr", "Artikel"."Name" FROM "Artikel")", {}},
        {"join and criteria: double blanks, the first written operator dropped, an empty value left out",
         [] {
             // Joins and criteria form one bracketed group each, linked by AND. The AND of the
             // first criterion is dropped because nothing stands before it in its group, while the
             // OR of the second is written. The third has an empty value and leaves neither text
             // nor parameter. The apostrophe in O'Neil needs no treatment, since the value travels
             // as a parameter.
             TZwDatabase db = TwoTables();
             db.AddJoin(TZwDatabaseJoin("A.id", "B.aid"));
             db.AddSelKrit(Criterion("A.name", "AND", "=", 0, "O'Neil"));
             db.AddSelKrit(Criterion("B.price", "OR", ">", 0, "12"));
             db.AddSelKrit(Criterion("A.id", "AND", "=", 0, ""));
             return db;
         },
         R"(SELECT "A"."id", "A"."name", "B"."aid", "B"."price" FROM "A", "B" WHERE  ( "A"."id"="B"."aid" )  AND  ( "A"."name"=? OR "B"."price">? ) )",
         {{"O'Neil", kSqlWideText}, {"12", 8}}},
        {"owner-qualified table in one form everywhere; an integer column binds as a number",
         [] {
             // The name is taken apart at the dot and each part is quoted for itself; quoting
             // "dbo.Kunden" as a whole would name a single table with a dot in it. The same form
             // appears in the column list, in FROM and in WHERE.
             TZwDatabase db;
             db.AddTable("dbo.Kunden");
             db.AddField(TZwDatabaseField("dbo.Kunden", "Nr", 4));
             db.AddSelKrit(Criterion("dbo.Kunden.Nr", "AND", "=", 0, "7"));
             return db;
         },
         R"(SELECT "dbo"."Kunden"."Nr" FROM "dbo"."Kunden" WHERE  ( "dbo"."Kunden"."Nr"=? ) )", {{"7", 4}}},
        {"quote characters inside a name are doubled; a table named like a keyword is quoted",
         [] {
             TZwDatabase db;
             db.AddTable("Order Items");
             db.AddTable("select");
             db.AddField(TZwDatabaseField("Order Items", "na\"me", 12));
             db.AddField(TZwDatabaseField("select", "from", 12));
             return db;
         },
         R"(SELECT "Order Items"."na""me", "select"."from" FROM "Order Items", "select")", {}},
        {"a value that is not a plain number binds as text on a number column",
         [] {
             // The whole input becomes one value behind one question mark, so none of its words
             // reach the statement. Because it isn't a number it is bound as text, although the
             // column has a number type.
             TZwDatabase db = TwoTables();
             db.AddSelKrit(Criterion("B.price", "AND", "=", 0, "12 OR 1=1"));
             return db;
         },
         R"(SELECT "A"."id", "A"."name", "B"."aid", "B"."price" FROM "A", "B" WHERE  ( "B"."price"=? ) )",
         {{"12 OR 1=1", kSqlWideText}}},
        {"an empty constant and no joins: no WHERE",
         [] {
             // The only criterion falls away, and with it the group and the word WHERE; an empty
             // pair of brackets would not be valid SQL.
             TZwDatabase db = TwoTables();
             db.AddSelKrit(Criterion("A.id", "AND", "=", 0, ""));
             return db;
         },
         R"(SELECT "A"."id", "A"."name", "B"."aid", "B"."price" FROM "A", "B")", {}},
        {"criteria 1, empty and x OR: the empty one is left out, operators upper case",
         [] {
             // The operator of the left-out criterion goes with it, so the first and third are
             // linked by the third's own operator. That one is stored as "or" and written as OR.
             TZwDatabase db = TwoTables();
             db.AddSelKrit(Criterion("A.id", "AND", "<>", 0, "1"));
             db.AddSelKrit(Criterion("A.name", "AND", "=", 0, ""));
             db.AddSelKrit(Criterion("A.name", "or", "<=", 0, "x"));
             return db;
         },
         R"(SELECT "A"."id", "A"."name", "B"."aid", "B"."price" FROM "A", "B" WHERE  ( "A"."id"<>? OR "A"."name"<=? ) )",
         {{"1", 4}, {"x", kSqlWideText}}},
        {"joins without criteria",
         [] {
             TZwDatabase db = TwoTables();
             db.AddJoin(TZwDatabaseJoin("A.id", "B.aid"));
             db.AddJoin(TZwDatabaseJoin("B.price", "A.id"));
             return db;
         },
         R"(SELECT "A"."id", "A"."name", "B"."aid", "B"."price" FROM "A", "B" WHERE  ( "A"."id"="B"."aid" AND "B"."price"="A"."id" ) )",
         {}},
        {"numbers with sign and point, a bit column, a criterion column that is no field entry",
         [] {
             // Only a value that reads as a plain number takes the type of a number column: -1.5
             // is bound with type 8, but 1.2.3 has two points and goes as text. A bit column gets
             // text even for "1". B.flag may be used although the definition doesn't select it,
             // because its table belongs to the definition.
             TZwDatabase db = TwoTables();
             db.AddSelKrit(Criterion("B.price", "AND", ">=", 0, "-1.5"));
             db.AddSelKrit(Criterion("B.flag", "AND", "=", 0, "1"));
             db.AddSelKrit(Criterion("B.price", "AND", "<", 0, "1.2.3"));
             return db;
         },
         R"(SELECT "A"."id", "A"."name", "B"."aid", "B"."price" FROM "A", "B" WHERE  ( "B"."price">=? AND "B"."flag"=? AND "B"."price"<? ) )",
         {{"-1.5", 8}, {"1", kSqlWideText}, {"1.2.3", kSqlWideText}}},
        {"names of older files in quotes or brackets, and names in another case, take the catalog's spelling",
         [] {
             // Brackets, backticks and double quotes around a stored name are taken off before it
             // is looked up. The spelling written to the statement is that of the catalog, so
             // "[artikel]" comes out as "Artikel" and "`NR`" as "Nr".
             TZwDatabase db;
             db.AddTable("[artikel]");
             db.AddTable("`dbo`.\"KUNDEN\"");
             db.AddField(TZwDatabaseField("[artikel]", "`NR`", 4));
             db.AddField(TZwDatabaseField("`dbo`.\"KUNDEN\"", "nr", 4));
             return db;
         },
         R"(SELECT "Artikel"."Nr", "dbo"."Kunden"."Nr" FROM "Artikel", "dbo"."Kunden")", {}},
    };
    for (const Case& c : cases) {
        const Built b = Build(c.make());
        // The reason is printed with the failure, as it tells which name or value was refused.
        EXPECT_TRUE(b.ok) << c.why << ": " << b.statement.reason.toStdString();
        EXPECT_EQ(b.statement.text, c.text) << c.why;
        EXPECT_EQ(b.statement.parameters, c.parameters) << c.why;
    }
}

TEST(SqlSelect, RefusesNamesOperatorsAndComparisonsOutsideTheirLists)
{
    tvtest::TTestServices services;
    struct Case {
        const char* why;
        std::function<void(TZwDatabase&)> change;
        QString reason;
    };
    // The expected reason goes through the same text lookup as the refusal, so the test checks the
    // key and its arguments and does not depend on the wording or language of the message.
    const auto tr = [](const char* key, const QStringList& args) {
        return FormatTranslatedText(QString::fromLatin1(key), args);
    };
    const std::vector<Case> cases = {
        {"statement after the table name", [](TZwDatabase& db) { db.AddTable("A; DROP TABLE A"); },
         tr("IDT_SQLUNKNOWNTABLE", {"A; DROP TABLE A"})},
        {"a UNION in the table name",
         [](TZwDatabase& db) { db.AddTable("A WHERE 1=0 UNION SELECT id, name, aid, price FROM B"); },
         tr("IDT_SQLUNKNOWNTABLE", {"A WHERE 1=0 UNION SELECT id, name, aid, price FROM B"})},
        {"a comment after the table name", [](TZwDatabase& db) { db.AddTable("A --"); },
         tr("IDT_SQLUNKNOWNTABLE", {"A --"})},
        {"a column that closes its quotes",
         [](TZwDatabase& db) { db.AddField(TZwDatabaseField("A", "x` OR 1=1 OR `y", 12)); },
         tr("IDT_SQLUNKNOWNCOLUMN", {"x` OR 1=1 OR `y", "A"})},
        {"a comparison with more after it",
         [](TZwDatabase& db) { db.AddSelKrit(Criterion("A.id", "AND", "=1 OR 1", 0, "1")); },
         tr("IDT_SQLBADCOMPARISON", {"A.id", "=1 OR 1"})},
        {"an operator with a condition in it",
         [](TZwDatabase& db) {
             // The bad operator sits on the second criterion, because the operator of the first
             // one written is dropped from the text and would not show there.
             db.AddSelKrit(Criterion("A.id", "AND", "=", 0, "1"));
             db.AddSelKrit(Criterion("A.id", "OR 1=1 OR", "=", 0, "2"));
         },
         tr("IDT_SQLBADOPERATOR", {"A.id", "OR 1=1 OR"})},
        {"a kind of value other than constant or asked",
         [](TZwDatabase& db) { db.AddSelKrit(Criterion("A.id", "AND", "=", 2, "1")); },
         tr("IDT_SQLBADCOMPAREKIND", {"A.id", "2"})},
        {"a criterion column of no table of the definition",
         [](TZwDatabase& db) { db.AddSelKrit(Criterion("Artikel.Nr", "AND", "=", 0, "1")); },
         tr("IDT_SQLCOLUMNWITHOUTTABLE", {"Artikel.Nr"})},
        {"a join column unknown to its table",
         [](TZwDatabase& db) { db.AddJoin(TZwDatabaseJoin("A.id", "B.id")); },
         tr("IDT_SQLUNKNOWNCOLUMN", {"id", "B"})},
        {"a name two catalog names match without regard to case",
         [](TZwDatabase& db) {
             // The stored name "col" equals neither "Col" nor "COL" exactly and matches both when
             // case is ignored. The statement is refused, since picking one could read the wrong
             // column.
             db.AddTable("Mixed");
             db.AddField(TZwDatabaseField("Mixed", "col", 12));
         },
         tr("IDT_SQLAMBIGUOUSNAME", {"col"})},
    };
    for (const Case& c : cases) {
        // Each case changes a fresh definition, so exactly one thing is wrong in it and the reason
        // can be traced to that change.
        TZwDatabase db = TwoTables();
        c.change(db);
        const Built b = Build(db);
        EXPECT_FALSE(b.ok) << c.why << ": " << b.statement.text.toStdString();
        EXPECT_EQ(b.statement.reason, c.reason) << c.why;
        // A refused statement has no text at all, so a caller that overlooks the result has no
        // half-built SQL to run.
        EXPECT_TRUE(b.statement.text.isEmpty()) << c.why;
    }
}

TEST(SqlSelect, ADriverWithoutQuotingTakesPlainNamesOnly)
{
    tvtest::TTestServices services;
    // ODBC reports a single blank as the quote character when a driver can't quote names. The
    // catalog passes this on, and names are then written bare.
    const TListCatalog plain({{Name("Artikel"), {{"Nr", 4}}}, {Name("Order Items"), {{"Qty", 4}}}},
                             QStringLiteral(" "));
    TZwDatabase db;
    db.AddTable("Artikel");
    db.AddField(TZwDatabaseField("Artikel", "Nr", 4));
    Built b = Build(db, plain);
    EXPECT_TRUE(b.ok);
    EXPECT_EQ(b.statement.text, QStringLiteral("SELECT Artikel.Nr FROM Artikel"));

    // The first table alone was accepted, so the refusal comes from the added name: without quotes
    // its blank would split it into two words. The definition is refused as a whole; the table is
    // not just skipped.
    db.AddTable("Order Items");
    b = Build(db, plain);
    EXPECT_FALSE(b.ok);
    EXPECT_EQ(b.statement.reason, FormatTranslatedText(QStringLiteral("IDT_SQLPLAINNAMESONLY"), {"Order Items"}));
}

TEST(SqlSelect, NoTableOrNoFieldIsThePlainRefusal)
{
    tvtest::TTestServices services;
    // Each definition lacks one of the two things a SELECT needs. The second has a field of table
    // A but never adds the table, and the field alone does not bring it in.
    TZwDatabase noField;
    noField.AddTable("A");
    TZwDatabase noTable;
    noTable.AddField(TZwDatabaseField("A", "id", 4));
    for (const TZwDatabase* db : {&noField, &noTable}) {
        const Built b = Build(*db);
        EXPECT_FALSE(b.ok);
        // The empty reason sets this refusal apart from a refused name, where the reason names
        // what was wrong.
        EXPECT_TRUE(b.statement.reason.isEmpty());
        EXPECT_TRUE(b.statement.text.isEmpty());
    }
}

TEST(SqlSelect, QuotingAndTypeCategories)
{
    // A quote character inside the name is doubled, so it can't end the quoted name early. With a
    // blank as quote character a plain name comes back unchanged, and any other gives an empty
    // string, meaning that it can't be written.
    EXPECT_EQ(QuoteIdentifier("na\"me", "\""), QStringLiteral("\"na\"\"me\""));
    EXPECT_EQ(QuoteIdentifier("x`y", "`"), QStringLiteral("`x``y`"));
    EXPECT_EQ(QuoteIdentifier("Plain_1", " "), QStringLiteral("Plain_1"));
    EXPECT_EQ(QuoteIdentifier("two words", " "), QString());
    EXPECT_EQ(QuoteQualifiedIdentifier({"dbo", "Kun\"den"}, "\""), QStringLiteral("\"dbo\".\"Kun\"\"den\""));
    // One part that can't be written makes the whole qualified name empty; the plain part is not
    // returned alone.
    EXPECT_EQ(QuoteQualifiedIdentifier({"dbo", "a b"}, " "), QString());

    // SQL type codes, not C type codes: integers are numbers.
    for (int t : {2, 3, 4, 5, 6, 7, 8, -5, -6})
        EXPECT_EQ(GetSqlTypeCategory(std::int16_t(t)), TSqlTypeCategory::Number) << t;
    // A bit is a category of its own and not a number, which fits the case above where "1" for the
    // column B.flag is bound as text.
    EXPECT_EQ(GetSqlTypeCategory(-7), TSqlTypeCategory::Bit);
    EXPECT_EQ(GetSqlTypeCategory(-2), TSqlTypeCategory::Binary);
    EXPECT_EQ(GetSqlTypeCategory(-11), TSqlTypeCategory::Guid);
    EXPECT_EQ(GetSqlTypeCategory(91), TSqlTypeCategory::Date);
    EXPECT_EQ(GetSqlTypeCategory(92), TSqlTypeCategory::Time);
    EXPECT_EQ(GetSqlTypeCategory(93), TSqlTypeCategory::Timestamp);
    // Text is also the answer for codes that are not known, such as 0 and 99, so an unusual column
    // type still gets a category.
    for (int t : {1, 12, -1, -8, -9, -10, 0, 99})
        EXPECT_EQ(GetSqlTypeCategory(std::int16_t(t)), TSqlTypeCategory::Text) << t;
}

// ---------------------------------------------------------------------------------
// Values asked at print time

namespace {

// Criteria A.name = <Kunde>, A.id = <kunde>, B.price = <Datum>, all asked.
TZwDatabase AskedCriteria()
{
    // With kind 1 the last argument is the name shown to the user and not the value. "Kunde" and
    // "kunde" are two positions in the query, but the command line treats them as the same name.
    TZwDatabase db = TwoTables();
    db.AddSelKrit(Criterion("A.name", "AND", "=", 1, "Kunde"));
    db.AddSelKrit(Criterion("A.id", "AND", "=", 1, "kunde"));
    db.AddSelKrit(Criterion("B.price", "AND", "<", 1, "Datum"));
    return db;
}

}  // namespace

TEST(SqlSelect, CommandLineValuesFillTheQueryNamesIgnoringCase)
{
    tvtest::TTestServices services;
    // Two entries are enough for three positions, because KUNDE fills both spellings. The same
    // value 42 is bound twice, each time with the type of its own column: as text for A.name and
    // as an integer for A.id.
    services.SetSelectionCriteria({Selcrit("KUNDE", "42"), Selcrit("datum", "7")});
    QueryDialog dialog;
    const Built b = Build(AskedCriteria());
    ASSERT_TRUE(b.ok);
    // The dialog is installed but not opened, as no position is left without a value.
    EXPECT_EQ(dialog.calls, 0);
    EXPECT_EQ(b.statement.parameters, P({{"42", kSqlWideText}, {"42", 4}, {"7", 8}}));
}

TEST(SqlSelect, AnUnfilledQueryNameOpensTheDialogWithTheFilledValues)
{
    tvtest::TTestServices services;
    // Two entries for Kunde fill two positions, not three: Datum still has none.
    services.SetSelectionCriteria({Selcrit("Kunde", "first"), Selcrit("Kunde", "second")});
    TZwDatabase db = AskedCriteria();
    QStringList values;
    // The result is the number of positions filled, not of entries used. When a name is given
    // twice the later entry wins, so both positions hold "second", and the list is as long as the
    // names, with an empty string for Datum.
    EXPECT_EQ(db.ApplyCommandLineCriteria({"Kunde", "kunde", "Datum"}, values), 2);
    EXPECT_EQ(values, QStringList({"second", "second", ""}));

    // The answer is longer than the three names; only its first three values belong to a position,
    // and the rest have no effect.
    QueryDialog dialog(mrOk, {"a", "", "3", "", "", "", "", ""});
    const Built b = Build(db);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(dialog.calls, 1);
    // All names are shown, including those the command line has filled, so the user can still
    // change them; the answer "a" replaces "second" here.
    EXPECT_EQ(dialog.shownNames, QStringList({"Kunde", "kunde", "Datum"}));
    EXPECT_EQ(dialog.shownValues, QStringList({"second", "second", ""}));
    // An emptied value leaves its criterion out; its position is still used up.
    EXPECT_EQ(b.statement.parameters, P({{"a", kSqlWideText}, {"3", 8}}));
}

TEST(SqlSelect, CancellingTheDialogRefusesTheStatement)
{
    tvtest::TTestServices services;
    QueryDialog dialog(mrCancel);
    const Built b = Build(AskedCriteria());
    EXPECT_FALSE(b.ok);
    EXPECT_EQ(dialog.calls, 1);
    // Cancelling gives no reason, unlike the quiet run below, so a caller can tell a user's
    // decision from something that has to be reported.
    EXPECT_TRUE(b.statement.reason.isEmpty());
    EXPECT_TRUE(b.statement.text.isEmpty());
}

TEST(SqlSelect, AQuietRunNeverAsksAndNamesWhatIsMissing)
{
    tvtest::TTestServices services;
    services.SetQuiet(true);
    services.SetSelectionCriteria({Selcrit("Kunde", "first"), Selcrit("Kunde", "second")});
    // This dialog would answer with OK, so a statement built here or a call counted would show
    // that the quiet run had asked after all.
    QueryDialog dialog(mrOk, {"x", "y", "z"});
    const Built b = Build(AskedCriteria());
    EXPECT_FALSE(b.ok);
    EXPECT_EQ(dialog.calls, 0);
    // Only Datum is named, because the later entry for Kunde already filled the other two
    // positions.
    EXPECT_EQ(b.statement.reason, FormatTranslatedText(QStringLiteral("IDT_SQLQUERYVALUESMISSING"), {"Datum"}));
    EXPECT_TRUE(b.statement.text.isEmpty());
}

TEST(SqlSelect, TenQueryCriteriaGetTenValues)
{
    tvtest::TTestServices services;
    TZwDatabase db = TwoTables();
    QStringList names;
    QStringList answer;
    for (int i = 1; i <= 10; ++i) {
        // Ten different names on the same column check that the values are matched by position.
        // Each criterion keeps its own value, and none is lost beyond a single digit's worth of
        // entries.
        names << QStringLiteral("Q%1").arg(i);
        answer << QString::number(i);
        db.AddSelKrit(Criterion("A.id", "OR", "=", 1, names.back()));
    }
    QueryDialog dialog(mrOk, answer);
    const Built b = Build(db);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(dialog.shownNames, names);
    // The size is asserted before back() is called, which is undefined on an empty vector. The
    // tenth value arrives last and has type 4, the type of A.id.
    ASSERT_EQ(b.statement.parameters.size(), 10u);
    EXPECT_EQ(b.statement.parameters.back(), (TSqlParameter{"10", 4}));
}
