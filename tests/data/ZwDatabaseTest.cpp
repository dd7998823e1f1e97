// The database definition: its lists and lookups, the exact "database" element with the
// scrambled password, byte-identical round trips, and hand-edited or damaged elements.

#include "LabelDataTestUtil.h"

#include "core/Base64.h"
#include "data/ZwDatabase.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace labeldata;

namespace {

// The values are chosen for what saving does to them: a backslash and a tab need escapes, the
// criteria contain characters that XML must encode, one type is negative, and one table name has a
// dot in it. The criteria cover both kinds, 0 and 1. Tests rely on the order of the entries, so
// adding one here changes their expected indexes and text.
TZwDatabase SampleDefinition()
{
    TZwDatabase db;
    db.SetDsn(QStringLiteral("Lager\\Nord"));
    db.SetUserName(QStringLiteral("ad\tmin"));
    db.SetPassword(QStringLiteral("geheim"));
    db.AddTable(QStringLiteral("Artikel"));
    db.AddTable(QStringLiteral("dbo.Preise"));
    db.AddField(TZwDatabaseField(QStringLiteral("Artikel"), QStringLiteral("Nr"), 4));
    db.AddField(TZwDatabaseField(QStringLiteral("Artikel"), QStringLiteral("Name"), 12));
    db.AddField(TZwDatabaseField(QStringLiteral("dbo.Preise"), QStringLiteral("Betrag"), -7));
    db.AddJoin(TZwDatabaseJoin(QStringLiteral("Artikel.Nr"), QStringLiteral("dbo.Preise.Nr")));
    db.AddSelKrit(Criterion(QStringLiteral("Artikel.Name"), QStringLiteral("AND"), QStringLiteral("<>"), 0,
                            QStringLiteral("O'Neil & <Co>")));
    db.AddSelKrit(Criterion(QStringLiteral("Artikel.Nr"), QStringLiteral("OR"), QStringLiteral(">="), 1,
                            QStringLiteral("Ab Nummer")));
    return db;
}

// The saved text with the password attribute's value, which changes with its filler.
QString SaveAndSplitPassword(TZwDatabase& db, QString& stored)
{
    IXMLDocument doc = NewLabelDocument();
    db.SaveToXml(doc);
    QString text = SavedText(doc);
    // The leading blank ties the match to the start of an attribute name. The value ends at the
    // first quote, since a quote inside it would be encoded.
    static const QRegularExpression re(QStringLiteral(R"re( password="([^"]*)")re"));
    const QRegularExpressionMatch m = re.match(text);
    EXPECT_TRUE(m.hasMatch());
    stored = m.captured(1);
    // The match positions fit the text only until this replacement, so the value is taken out
    // first. With a fixed star in its place, the rest can be compared exactly.
    text.replace(m.capturedStart(1), m.capturedLength(1), QStringLiteral("*"));
    return text;
}

// Compares through the public getters, entry by entry and in order. The counts use ASSERT because
// the loops index both sides; a mismatch leaves this function, while the calling test goes on.
void ExpectSameDefinition(const TZwDatabase& a, const TZwDatabase& b)
{
    EXPECT_EQ(a.GetDsn(), b.GetDsn());
    EXPECT_EQ(a.GetUserName(), b.GetUserName());
    EXPECT_EQ(a.GetPassword(), b.GetPassword());
    ASSERT_EQ(a.GetTableCount(), b.GetTableCount());
    for (int i = 0; i < a.GetTableCount(); ++i) {
        QString x, y;
        a.GetTable(i, x);
        b.GetTable(i, y);
        EXPECT_EQ(x, y);
    }
    ASSERT_EQ(a.GetFieldCount(), b.GetFieldCount());
    for (int i = 0; i < a.GetFieldCount(); ++i) {
        TZwDatabaseField x, y;
        a.GetField(i, x);
        b.GetField(i, y);
        EXPECT_EQ(x.GetTable(), y.GetTable());
        EXPECT_EQ(x.GetField(), y.GetField());
        EXPECT_EQ(x.GetType(), y.GetType());
    }
    ASSERT_EQ(a.GetJoinCount(), b.GetJoinCount());
    for (int i = 0; i < a.GetJoinCount(); ++i) {
        TZwDatabaseJoin x, y;
        a.GetJoin(i, x);
        b.GetJoin(i, y);
        EXPECT_EQ(x.GetLeft(), y.GetLeft());
        EXPECT_EQ(x.GetRight(), y.GetRight());
    }
    ASSERT_EQ(a.GetSelKritCount(), b.GetSelKritCount());
    for (int i = 0; i < a.GetSelKritCount(); ++i) {
        TZwDatabaseSelKrit x, y;
        a.GetSelKrit(i, x);
        b.GetSelKrit(i, y);
        EXPECT_EQ(x.GetColumn(), y.GetColumn());
        EXPECT_EQ(x.GetOperator(), y.GetOperator());
        EXPECT_EQ(x.GetComparison(), y.GetComparison());
        EXPECT_EQ(x.GetKind(), y.GetKind());
        EXPECT_EQ(x.GetValue(), y.GetValue());
    }
}

}  // namespace

TEST(ZwDatabase, ListsAndLookups)
{
    TZwDatabase db = SampleDefinition();
    // A field is addressed by its table, a dot and its name. The table may contain a dot itself:
    // dbo.Preise and Betrag together find entry 2.
    EXPECT_EQ(db.FindField(QStringLiteral("Artikel.Name")), 1);
    EXPECT_EQ(db.FindField(QStringLiteral("dbo.Preise.Betrag")), 2);
    EXPECT_EQ(db.FindField(QStringLiteral("artikel.Name")), -1);  // case counts
    EXPECT_EQ(db.FindField(QStringLiteral("Artikel.Name ")), -1);  // nothing trimmed
    EXPECT_EQ(db.FindField(QStringLiteral("ArtikelName")), -1);

    // Out-of-range indexes leave the out argument alone.
    QString table = QStringLiteral("unchanged");
    EXPECT_FALSE(db.GetTable(2, table));
    EXPECT_FALSE(db.GetTable(-1, table));
    EXPECT_EQ(table, QStringLiteral("unchanged"));
    TZwDatabaseField field(QStringLiteral("T"), QStringLiteral("F"), 9);
    // Like the 2 for the tables, each index here equals the length of its list, the first one past
    // the end: 3 fields, 1 join, 2 criteria.
    EXPECT_FALSE(db.GetField(3, field));
    EXPECT_EQ(field.GetType(), 9);
    TZwDatabaseJoin join(QStringLiteral("l"), QStringLiteral("r"));
    EXPECT_FALSE(db.GetJoin(1, join));
    EXPECT_EQ(join.GetLeft(), QStringLiteral("l"));
    TZwDatabaseSelKrit krit = Criterion("c", "AND", "=", 0, "v");
    EXPECT_FALSE(db.GetSelKrit(2, krit));
    EXPECT_EQ(krit.GetValue(), QStringLiteral("v"));

    // A field entry's setters drop blanks and control characters around the names.
    field.SetTable(QStringLiteral(" \t Kunden\r\n"));
    // The hex escape ends before the N, which is no hex digit, so the text is the control
    // character 1 followed by the name and a blank.
    field.SetField(QStringLiteral("\x01Name "));
    EXPECT_EQ(field.GetTable(), QStringLiteral("Kunden"));
    EXPECT_EQ(field.GetField(), QStringLiteral("Name"));

    // Assignment copies everything, self-assignment changes nothing.
    TZwDatabase copy;
    // This entry must be gone after the assignment, which replaces the lists and does not add to
    // them.
    copy.AddTable(QStringLiteral("old"));
    copy = db;
    ExpectSameDefinition(copy, db);
    // Goes through the address because compilers can warn about a plain self-assignment.
    copy = *&copy;
    ExpectSameDefinition(copy, db);

    db.ClearTables();
    db.ClearFields();
    db.ClearJoins();
    db.ClearSelKrit();
    // No count can be negative, so a sum of 0 means that all four lists are empty.
    EXPECT_EQ(db.GetTableCount() + db.GetFieldCount() + db.GetJoinCount() + db.GetSelKritCount(), 0);
}

TEST(ZwDatabase, NamesAreSortedWithoutRegardToCase)
{
    TZwDatabase db;
    for (const char* t : {"Zeta", "artikel", "Preise", "kunden", "Artikel", "_intern"})
        db.AddTable(QString::fromLatin1(t));
    for (const char* f : {"nr", "Bezeichnung", "Menge", "anzahl"})
        db.AddField(TZwDatabaseField(QStringLiteral("Lager"), QString::fromLatin1(f), 1));
    db.AddField(TZwDatabaseField(QStringLiteral("lager"), QStringLiteral("Other"), 1));

    // Starts with an entry to show that the list is emptied before it is filled; the unknown table
    // at the end checks the same with an empty result.
    QStringList list{QStringLiteral("stale")};
    db.GetTableNames(list);
    // The underscore comes first because names are compared in lower case, where it sorts before
    // the letters; against capitals it would come after them. "Artikel" stands before "artikel"
    // although it was added later, so equal names are ordered by case and not by when they were
    // added.
    EXPECT_EQ(list, (QStringList{"_intern", "Artikel", "artikel", "kunden", "Preise", "Zeta"}));
    db.GetFieldNames(list, QStringLiteral("Lager"));
    EXPECT_EQ(list, (QStringList{"anzahl", "Bezeichnung", "Menge", "nr"}));
    // The table is matched exactly.
    db.GetFieldNames(list, QStringLiteral("lager"));
    EXPECT_EQ(list, QStringList{"Other"});
    db.GetFieldNames(list, QStringLiteral("Nichts"));
    EXPECT_TRUE(list.isEmpty());
}

TEST(ZwDatabase, WritesTheElementExactly)
{
    TZwDatabase db = SampleDefinition();
    QString stored;
    const QString text = SaveAndSplitPassword(db, stored);
    // Children are written in groups: tables, fields, joins, criteria. In a criterion the
    // attribute names are easy to mix up: kriterium holds the comparison such as <>, operator the
    // AND or OR, and vergleich the kind.
    EXPECT_EQ(text,
              FileText(QStringLiteral(
                  R"(<database dsn="Lager\5cNord" username="ad\09min" password="*">)"
                  R"(<databasetable name="Artikel"/><databasetable name="dbo.Preise"/>)"
                  R"(<databasefield table="Artikel" field="Nr" type="4"/>)"
                  R"(<databasefield table="Artikel" field="Name" type="12"/>)"
                  R"(<databasefield table="dbo.Preise" field="Betrag" type="-7"/>)"
                  R"(<databasejoin left="Artikel.Nr" right="dbo.Preise.Nr"/>)"
                  R"(<databaseselkrit name="Artikel.Name" kriterium="&lt;>" operator="AND" vergleich="0" )"
                  R"(wert="O'Neil &amp; &lt;Co>"/>)"
                  R"(<databaseselkrit name="Artikel.Nr" kriterium=">=" operator="OR" vergleich="1" wert="Ab Nummer"/>)"
                  R"(</database>)")));
    // The password stands only scrambled in the file.
    EXPECT_FALSE(text.contains(QStringLiteral("geheim")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9+/]+=*$")).match(stored).hasMatch()) << stored.toStdString();
    EXPECT_EQ(ReadStoredPassword(stored), QStringLiteral("geheim"));

    // An empty definition still writes its three attributes and nothing below.
    TZwDatabase empty;
    const QString emptyText = SaveAndSplitPassword(empty, stored);
    EXPECT_EQ(emptyText, FileText(QStringLiteral(R"(<database dsn="" username="" password="*"/>)")));
    EXPECT_EQ(ReadStoredPassword(stored), QString());
    // Even an empty password gives a non-empty attribute, so an empty attribute is not the written
    // form of "no password".
    EXPECT_FALSE(stored.isEmpty());
}

// A freshly scrambled password differs from save to save because of its filler. Equal bytes are
// possible only because loading keeps the stored form beside the password and saving reuses it.
TEST(ZwDatabase, RoundTripsByteForByte)
{
    TZwDatabase db = SampleDefinition();
    IXMLDocument first = NewLabelDocument();
    db.SaveToXml(first);
    const QByteArray bytes = SavedBytes(first);

    IXMLDocument loaded = Load(bytes);
    ASSERT_NE(loaded, nullptr);
    TZwDatabase back;
    EXPECT_TRUE(back.LoadFromXml(Element(loaded, "database"), QStringLiteral("1.8")));
    ExpectSameDefinition(back, db);

    // Saved again unchanged: the same bytes, the scrambled password included.
    IXMLDocument second = NewLabelDocument();
    back.SaveToXml(second);
    EXPECT_EQ(SavedBytes(second), bytes);
    // A copy (the set-up dialog's working copy) keeps that too.
    TZwDatabase copy = back;
    IXMLDocument third = NewLabelDocument();
    copy.SaveToXml(third);
    EXPECT_EQ(SavedBytes(third), bytes);

    // A changed password is scrambled afresh; changed back, the file's form returns.
    back.SetPassword(QStringLiteral("neu"));
    QString stored;
    SaveAndSplitPassword(back, stored);
    EXPECT_EQ(ReadStoredPassword(stored), QStringLiteral("neu"));
    // The form read from the file is reused whenever the password equals the one it was read with.
    // Setting another password, and even saving with it, must not discard that form.
    back.SetPassword(QStringLiteral("geheim"));
    IXMLDocument fourth = NewLabelDocument();
    back.SaveToXml(fourth);
    EXPECT_EQ(SavedBytes(fourth), bytes);
}

TEST(ZwDatabase, ReadsHandEditedAndDamagedElements)
{
    const QString goodPassword = StorePassword(QStringLiteral("pw"));
    // The \20 in the name is a valid escape for a blank, while \zz and the final backslash are
    // not. Unknown elements and loose text between the children are skipped, and the children may
    // come in any order.
    IXMLDocument doc = LoadText(
        QStringLiteral(R"(<database dsn="Ein\20DSN\zz\" username="u" password="%1">)").arg(goodPassword) +
        QStringLiteral(
            R"(<databasefield table="  Artikel  " field=" Nr&#9;" type="12abc"/>)"
            R"(<unknown name="x"/>)"
            R"(<databasefield table="T" field="a" type=""/>)"
            R"(<databasefield table="T" field="b" type="x7"/>)"
            R"(<databasefield table="T" field="c" type="70000"/>)"
            R"(<databasefield table="T" field="d"/>)"
            R"(<databasetable name=" mit Blanks "/>)"
            R"(<databasejoin left=" a.b " right=""/>)"
            R"(<databaseselkrit operator="OR" name=" a.b " wert=" 1 " kriterium="="/>)"
            R"(some text)"
            R"(<databaseselkrit/>)"
            R"(</database>)"));
    ASSERT_NE(doc, nullptr);
    TZwDatabase db;
    EXPECT_TRUE(db.LoadFromXml(Element(doc, "database"), QString()));
    // A bad escape stays as it stands.
    EXPECT_EQ(db.GetDsn(), QStringLiteral("Ein DSN\\zz\\"));
    EXPECT_EQ(db.GetPassword(), QStringLiteral("pw"));

    struct Expected { const char* table; const char* field; int type; };
    // A type is read from its leading digits, so "12abc" gives 12, and a text without any, or no
    // attribute, gives 0. Larger numbers are cut to 16 bits: 70000 becomes 70000 - 65536 = 4464.
    const std::vector<Expected> fields{
        {"Artikel", "Nr", 12}, {"T", "a", 0}, {"T", "b", 0}, {"T", "c", std::int16_t(70000)}, {"T", "d", 0}};
    ASSERT_EQ(db.GetFieldCount(), int(fields.size()));
    for (int i = 0; i < db.GetFieldCount(); ++i) {
        TZwDatabaseField f;
        db.GetField(i, f);
        EXPECT_EQ(f.GetTable(), QString::fromLatin1(fields[i].table)) << i;
        EXPECT_EQ(f.GetField(), QString::fromLatin1(fields[i].field)) << i;
        EXPECT_EQ(f.GetType(), fields[i].type) << i;
    }
    // Blanks are kept everywhere but in the field entries.
    QString table;
    ASSERT_TRUE(db.GetTable(0, table));
    EXPECT_EQ(table, QStringLiteral(" mit Blanks "));
    TZwDatabaseJoin join;
    ASSERT_TRUE(db.GetJoin(0, join));
    EXPECT_EQ(join.GetLeft(), QStringLiteral(" a.b "));
    // The criterion without attributes counts as an entry too, with empty texts and kind 0.
    ASSERT_EQ(db.GetSelKritCount(), 2);
    TZwDatabaseSelKrit k;
    db.GetSelKrit(0, k);
    EXPECT_EQ(k.GetColumn(), QStringLiteral(" a.b "));
    EXPECT_EQ(k.GetOperator(), QStringLiteral("OR"));
    EXPECT_EQ(k.GetComparison(), QStringLiteral("="));
    EXPECT_EQ(k.GetKind(), 0);  // no "vergleich": a constant
    EXPECT_EQ(k.GetValue(), QStringLiteral(" 1 "));
    db.GetSelKrit(1, k);
    EXPECT_EQ(k.GetColumn(), QString());
    EXPECT_EQ(k.GetKind(), 0);

    // Passwords that do not unscramble give the empty password and break nothing.
    for (const char* bad : {"", "AAAA", "not base64 at all!", "////", "=", "LS0tLS0tLS0tLS0tLS0tLS0tLS0tLS0tLS0t"}) {
        IXMLDocument d = LoadText(QStringLiteral(R"(<database dsn="d" password="%1"><databasetable name="t"/></database>)")
                                      .arg(QString::fromLatin1(bad)));
        TZwDatabase x;
        // Loading must not stop at the password: the name before it and the table below it still
        // have to arrive.
        EXPECT_TRUE(x.LoadFromXml(Element(d, "database"), QString())) << bad;
        EXPECT_EQ(x.GetDsn(), QStringLiteral("d")) << bad;
        EXPECT_EQ(x.GetTableCount(), 1) << bad;
    }
    TZwDatabase none;
    // A missing element counts as success here, while the print list's LoadFromXml returns false
    // for it.
    EXPECT_TRUE(none.LoadFromXml(nullptr, QString()));
}

// Loading twice into one definition treats its parts differently. The texts are replaced, and a
// user name missing from the second element becomes empty. Tables add up to A and B. The fields
// are those of the second element alone, so B.y is at index 0. The join and the criterion of the
// first element stay, as the second has none.
TEST(ZwDatabase, TwoElementsKeepTheSecondsTextsAndAllTables)
{
    IXMLDocument doc = LoadText(QStringLiteral(
        R"(<database dsn="eins" username="u1"><databasetable name="A"/><databasefield table="A" field="x"/>)"
        R"(<databasejoin left="A.x" right="B.x"/><databaseselkrit name="A.x"/></database>)"
        R"(<database dsn="zwei"><databasetable name="B"/><databasefield table="B" field="y"/></database>)"));
    TZwDatabase db;
    db.LoadFromXml(Element(doc, "database", 0), QString());
    db.LoadFromXml(Element(doc, "database", 1), QString());
    EXPECT_EQ(db.GetDsn(), QStringLiteral("zwei"));
    EXPECT_EQ(db.GetUserName(), QString());
    EXPECT_EQ(db.GetTableCount(), 2);
    ASSERT_EQ(db.GetFieldCount(), 1);
    EXPECT_EQ(db.FindField(QStringLiteral("B.y")), 0);
    EXPECT_EQ(db.GetJoinCount(), 1);
    EXPECT_EQ(db.GetSelKritCount(), 1);
}
