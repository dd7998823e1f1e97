// Start values and print lists: rows and values, padding, sorting, the exact
// "printlist" element, round trips, old files, damaged items, and count rows that keep
// their values when the interface language changes between saving and loading.

#include "LabelDataTestUtil.h"

#include "common/TestUtil.h"
#include "core/TranslatedText.h"
#include "core/XmlAttribute.h"
#include "data/Startwert.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace labeldata;

namespace {

// The loop has no row count to go by: it ends when GetZeileName returns false for the first index
// past the last row. The names come in table order, so tests can check order and content at once.
QStringList RowNames(const TStartwert& t)
{
    QStringList names;
    QString name;
    for (int i = 0; t.GetZeileName(i, name); ++i)
        names << name;
    return names;
}

// Returns what GetZeile reports at this moment. A row shorter than the longest one shows its
// padding only after GetDimensions has run, so tests that expect full rows call that first.
std::vector<QString> Values(const TStartwert& t, const QString& name)
{
    QString n;
    int kind = 0;
    bool flag = false;
    TGraphAtom* owner = nullptr;
    std::vector<QString> values;
    t.GetZeile(t.FindZeile(name), n, kind, flag, owner, values);
    return values;
}

// The kind tells a row's role: 0 is an object row, 1 the number of labels, 2 the copies and 3 the
// blank labels. With the flag set, a row of kind 1 to 3 is a count row; with it clear, it is an
// object row.
int Kind(const TStartwert& t, const QString& name)
{
    QString n;
    int kind = 0;
    bool flag = false;
    TGraphAtom* owner = nullptr;
    std::vector<QString> values;
    t.GetZeile(t.FindZeile(name), n, kind, flag, owner, values);
    return kind;
}

// Decodes the literals as UTF-8 into the type that Values returns, so a whole row can be compared
// in one EXPECT_EQ.
std::vector<QString> V(std::initializer_list<const char*> list)
{
    std::vector<QString> v;
    for (const char* s : list)
        v.push_back(QString::fromUtf8(s));
    return v;
}

// Each call saves into a new document, so the text holds this one table's output and nothing from
// an earlier save.
QString Save(TStartwert& t)
{
    IXMLDocument doc = NewLabelDocument();
    t.SaveToXml(doc);
    return SavedText(doc);
}

// The version is an argument of its own, not part of the body, because the reading rules depend on
// it: lists before 1.2 are read differently.
bool LoadInto(TStartwert& t, const QString& body, const QString& version)
{
    IXMLDocument doc = LoadText(body);
    return t.LoadFromXml(Element(doc, "printlist"), version);
}

}  // namespace

TEST(Startwert, RowsValuesAndPadding)
{
    TStartwert t;
    EXPECT_FALSE(t.GetDialogMode());
    EXPECT_TRUE(t.AddZeile("A", 1, 0, false, nullptr));
    EXPECT_FALSE(t.AddZeile("A", 2, 1, true, nullptr));  // names are unique
    EXPECT_TRUE(t.AddZeile("a", 2, 0, false, nullptr));   // case counts
    EXPECT_TRUE(t.AddZeile("B", 3, 0, false, nullptr));

    EXPECT_TRUE(t.AddValue("A", "a0", 0));
    EXPECT_TRUE(t.AddValue("A", "a1", 1));
    EXPECT_TRUE(t.AddValue("A", "a4", 4));  // padded up to entry 4
    EXPECT_EQ(Values(t, "A"), V({"a0", "a1", "", "", "a4"}));
    EXPECT_FALSE(t.AddValue("A", "again", 4));  // the entry has its value
    // Entry 2 holds nothing but padding, yet it is refused just like the filled entry 4. A row
    // grows at its end; entries below its present length can't be filled in later.
    EXPECT_FALSE(t.AddValue("A", "again", 2));
    EXPECT_FALSE(t.AddValue("missing", "x", 0));
    EXPECT_EQ(Values(t, "A"), V({"a0", "a1", "", "", "a4"}));
    EXPECT_TRUE(t.AddValue("a", "x", 0));

    // Rows with 5, 1 and 0 values: 5 entries, every row then holds 5.
    int rows = 0, entries = 0;
    t.GetDimensions(rows, entries);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(entries, 5);
    EXPECT_EQ(Values(t, "a"), V({"x", "", "", "", ""}));
    EXPECT_EQ(Values(t, "B"), V({"", "", "", "", ""}));

    // Row A was the longest, but the GetDimensions call above had already brought the other two to
    // 5 entries. That is why the count stays at 5 after A is emptied.
    t.ClearValues("A");
    t.GetDimensions(rows, entries);
    EXPECT_EQ(entries, 5);  // padded again from the longest row
    EXPECT_EQ(Values(t, "A").size(), 5u);

    // A renamed row keeps its place and its values. Renaming a name that isn't in the table does
    // nothing, so no row D appears below.
    t.RenameZeile("B", "C");
    t.RenameZeile("nothing", "D");
    EXPECT_EQ(RowNames(t), (QStringList{"A", "a", "C"}));

    // Outside the table: empty name, kind -1, no flag, owner or values.
    QString name = "x";
    int kind = 7;
    bool flag = true;
    // The out arguments start with values other than the expected ones, which proves that a failed
    // GetZeile resets them. This pointer only has to be non-null; the test compares it and does
    // not follow it.
    TGraphAtom* owner = reinterpret_cast<TGraphAtom*>(&t);
    std::vector<QString> values{"v"};
    EXPECT_FALSE(t.GetZeile(3, name, kind, flag, owner, values));
    EXPECT_TRUE(name.isEmpty());
    EXPECT_EQ(kind, -1);
    EXPECT_FALSE(flag);
    EXPECT_EQ(owner, nullptr);
    EXPECT_TRUE(values.empty());
    EXPECT_FALSE(t.GetZeileName(-1, name));
    // The row is called C by now, and lookups respect case.
    EXPECT_EQ(t.FindZeile("c"), -1);
    // AddZeile takes the sort number second and the kind third. Row A has number 1 but kind 0, so
    // a search for kind 1 must not find it.
    EXPECT_EQ(t.FindZeileByKind(1), -1);
    // A row that holds no values answers entry 0 with an empty text.
    TStartwertZeile row("r", 0, 0, false, nullptr);
    EXPECT_EQ(row.GetValue(0), QString());

    // Assign takes the dialog mode and copies of the rows; Clear keeps the mode.
    TStartwert other;
    other.SetDialogMode(true);
    other.AddZeile("N", 0, 1, true, nullptr);
    other.AddValue("N", "3", 0);
    t.Assign(other);
    EXPECT_TRUE(t.GetDialogMode());
    EXPECT_EQ(RowNames(t), QStringList{"N"});
    // Added to the source after Assign: t still showing just "3" proves that its rows are copies
    // and not shared.
    other.AddValue("N", "4", 1);
    EXPECT_EQ(Values(t, "N"), V({"3"}));
    t.Clear();
    EXPECT_TRUE(t.GetDialogMode());
    t.GetDimensions(rows, entries);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(entries, 0);
}

// Sort compares one text per row: the number filled up with zeros to four characters, followed by
// the name. In the first case the keys are 0002b, 0010a, 9999c and 0000d, which gives d, b, a, c.
// Numbers beyond four digits or below zero therefore don't sort by their numeric value, as two of
// the cases show.
TEST(Startwert, SortsByNumberAndNameAsText)
{
    struct Case {
        std::vector<std::pair<const char*, int>> rows;
        QStringList order;
    };
    const std::vector<Case> cases{
        {{{"b", 2}, {"a", 10}, {"c", 9999}, {"d", 0}}, {"d", "b", "a", "c"}},
        {{{"Zeta", 5}, {"alpha", 5}, {"Beta", 5}}, {"Beta", "Zeta", "alpha"}},  // bytes: upper case first
        {{{"big", 10000}, {"small", 2000}}, {"big", "small"}},                   // "10000..." < "2000..."
        {{{"pos", 0}, {"neg", -1}}, {"neg", "pos"}},                              // "-001neg" first
        {{{"\xC3\x84pfel", 1}, {"Zitrone", 1}}, {"Zitrone", "\xC3\x84pfel"}},     // non-ASCII after ASCII
        {{{"ab", 1}, {"a", 1}}, {"a", "ab"}},                                     // a prefix first
    };
    for (const Case& c : cases) {
        TStartwert t;
        for (const auto& [name, number] : c.rows)
            t.AddZeile(QString::fromUtf8(name), number, 0, false, nullptr);
        t.Sort();
        QStringList want;
        for (const QString& s : c.order)
            want << s;
        // The joined order goes into the message because it tells which case failed.
        EXPECT_EQ(RowNames(t), want) << c.order.join(',').toStdString();
    }

    // Equal keys keep their order: a rename can give two rows the same name.
    TStartwert t;
    t.AddZeile("x", 1, 0, false, nullptr);
    t.AddZeile("y", 1, 1, false, nullptr);
    t.AddZeile("a", 0, 2, false, nullptr);
    // RenameZeile lets through a double name that AddZeile would refuse. The keys are now 0001x,
    // 0001x and 0000a, so the third row moves to the front and the two equal ones must stay in
    // order. As their names no longer differ, the kinds 0, 1 and 2 serve as marks.
    t.RenameZeile("y", "x");
    t.Sort();
    QString name;
    int kinds[3];
    for (int i = 0; i < 3; ++i) {
        int kind = 0;
        bool flag = false;
        TGraphAtom* owner = nullptr;
        std::vector<QString> values;
        t.GetZeile(i, name, kind, flag, owner, values);
        kinds[i] = kind;
    }
    EXPECT_EQ(kinds[0], 2);
    EXPECT_EQ(kinds[1], 0);
    EXPECT_EQ(kinds[2], 1);
}

// Object rows become child elements of each printlistitem, and the flagged rows of kind 1 to 3
// become pairs of attributes holding value and row name. Each entry of the table makes one
// printlistitem, so the longest rows, with 2 values, give two of them here.
TEST(Startwert, WritesThePrintListExactly)
{
    LanguageScope german(TTranslator::German);
    TStartwert t;
    t.SetDialogMode(true);
    t.AddZeile("Artikel", 1, 0, false, nullptr);
    t.AddZeile("Anzahl", 0, 1, true, nullptr);
    t.AddZeile("Kopien", 0, 2, true, nullptr);
    t.AddZeile("Leer", 0, 3, true, nullptr);
    t.AddZeile("Text", 2, 0, false, nullptr);
    // In field values a backslash is written as \5c and a line feed as \0a, so this text appears
    // as 47\5c11 in the file. The backslash in the "Kopien" row below stays single.
    t.AddValue("Artikel", "47\\11", 0);
    t.AddValue("Artikel", "", 1);
    t.AddValue("Anzahl", "5", 0);  // entry 1: empty, written as 1
    t.AddValue("Kopien", "2\\", 0);  // count values are written as they are
    // An empty blank-label value stays empty in the file, unlike the two counts, where an empty
    // entry is written as 1.
    t.AddValue("Leer", "", 0);
    t.AddValue("Leer", "3", 1);
    t.AddValue("Text", "Zeile 1\nZeile 2", 0);
    t.AddValue("Text", "<&>", 1);
    EXPECT_EQ(Save(t),
              FileText(QStringLiteral(
                  R"(<printlist>)"
                  R"(<printlistitem itemstoprint="5" itemstoprintname="Anzahl" itemscopy="2\" itemscopyname="Kopien" )"
                  R"(blanklabels="" blanklabelsname="Leer">)"
                  R"(<printlistitemfielddata fieldname="Artikel" value="47\5c11"/>)"
                  R"(<printlistitemfielddata fieldname="Text" value="Zeile 1\0aZeile 2"/></printlistitem>)"
                  R"(<printlistitem itemstoprint="1" itemstoprintname="Anzahl" itemscopy="1" itemscopyname="Kopien" )"
                  R"(blanklabels="3" blanklabelsname="Leer">)"
                  R"(<printlistitemfielddata fieldname="Artikel" value=""/>)"
                  R"(<printlistitemfielddata fieldname="Text" value="&lt;&amp;>"/></printlistitem>)"
                  R"(</printlist>)")));

    // Without count rows: "1" and the translated names; no blank labels.
    TStartwert plain;
    plain.AddZeile("F", 0, 0, false, nullptr);
    plain.AddValue("F", "v", 0);
    IXMLDocument doc = NewLabelDocument();
    plain.SaveToXml(doc);
    // Goes from the root element to the printlist and on to its first item.
    const pugi::xml_node n = doc->Dom().document_element().first_child().first_child();
    ASSERT_STREQ(n.name(), "printlistitem");
    EXPECT_EQ(ReadXmlAttribute(n, "itemstoprint"), QStringLiteral("1"));
    EXPECT_EQ(ReadXmlAttribute(n, "itemstoprintname"), GetTranslatedText("IDT_ANZAHL"));
    EXPECT_EQ(ReadXmlAttribute(n, "itemscopy"), QStringLiteral("1"));
    EXPECT_EQ(ReadXmlAttribute(n, "itemscopyname"), GetTranslatedText("IDT_KOPIEN"));
    // A missing attribute converts to false in pugixml, so this checks that blanklabels is written
    // even though its value is empty.
    EXPECT_TRUE(n.attribute("blanklabels"));
    EXPECT_EQ(ReadXmlAttribute(n, "blanklabels"), QString());
    EXPECT_EQ(ReadXmlAttribute(n, "blanklabelsname"), QString());

    // No rows: nothing; rows without entries: an empty element.
    TStartwert empty;
    EXPECT_EQ(Save(empty), EmptyFileText());
    TStartwert noEntries;
    noEntries.AddZeile("F", 0, 0, false, nullptr);
    EXPECT_EQ(Save(noEntries), FileText(QStringLiteral("<printlist/>")));
}

TEST(Startwert, RoundTripsByteForByte)
{
    LanguageScope german(TTranslator::German);
    TStartwert t;
    // B comes before A, so a load that sorted the names would be noticed. The fields stand ahead
    // of the count rows because loading adds the fields of the first item first and its count rows
    // after them; another order here would not come back the same.
    t.AddZeile("B", 0, 0, false, nullptr);
    t.AddZeile("A", 0, 0, false, nullptr);
    t.AddZeile("Stück", 0, 1, true, nullptr);
    t.AddZeile("Kopien", 0, 2, true, nullptr);
    t.AddZeile("Leer", 0, 3, true, nullptr);
    for (int e = 0; e < 3; ++e) {
        t.AddValue("A", QStringLiteral("a%1\\\t").arg(e), e);
        // Leaves an empty value in the middle of the row; it must come back as an entry of its own
        // so that b2 stays at entry 2.
        t.AddValue("B", e == 1 ? QString() : QStringLiteral("b%1").arg(e), e);
        t.AddValue("Stück", QString::number(e + 1), e);
        t.AddValue("Kopien", QString::number(e + 2), e);
        t.AddValue("Leer", QString::number(e), e);
    }
    IXMLDocument first = NewLabelDocument();
    t.SaveToXml(first);
    const QByteArray bytes = SavedBytes(first);

    IXMLDocument loaded = Load(bytes);
    TStartwert back;
    ASSERT_TRUE(back.LoadFromXml(Element(loaded, "printlist"), QStringLiteral("1.8")));
    EXPECT_EQ(RowNames(back), (QStringList{"B", "A", "Stück", "Kopien", "Leer"}));
    EXPECT_EQ(Values(back, "A"), V({"a0\\\t", "a1\\\t", "a2\\\t"}));
    // The file holds no kinds. Each is recovered from the attribute pair in which the row was
    // stored, whatever the row is called.
    EXPECT_EQ(Kind(back, "Stück"), 1);
    EXPECT_EQ(Kind(back, "Kopien"), 2);
    EXPECT_EQ(Kind(back, "Leer"), 3);

    IXMLDocument second = NewLabelDocument();
    back.SaveToXml(second);
    EXPECT_EQ(SavedBytes(second), bytes);
}

TEST(Startwert, ReadsOldAndDamagedItems)
{
    LanguageScope language(TTranslator::German);
    // The count of lists before 1.2 also stood as a field; it is recognised in whatever
    // language the list was written, with or without the count row's name attribute.
    struct Case {
        const char* version;
        const char* item;  // attributes of the printlistitem
        const char* field; // the field name standing beside "Artikel"
        bool skipped;
    };
    // Below 1.2, an empty version included, the extra field is dropped if it has the name given in
    // itemstoprintname or is the word for the count in German or English. "Menge" is no such word,
    // so it is dropped only where the attribute names it. In the 1.2 and 1.8 cases the same words
    // are ordinary fields and stay.
    const std::vector<Case> cases{
        {"1.1", R"(itemstoprint="3" itemstoprintname="Anzahl")", "Anzahl", true},
        {"1.1", R"(itemstoprint="3" itemstoprintname="Count")", "Count", true},
        {"1.1", R"(itemstoprint="3")", "Count", true},
        {"", R"(itemstoprint="3")", "Anzahl", true},
        {"1.1", R"(itemstoprint="3" itemstoprintname="Menge")", "Menge", true},
        {"1.1", R"(itemstoprint="3" itemstoprintname="Menge")", "Anzahl", true},
        {"1.1", R"(itemstoprint="3")", "Menge", false},
        {"1.2", R"(itemstoprint="3" itemstoprintname="Anzahl")", "Count", false},
        {"1.8", R"(itemstoprint="3" itemstoprintname="Zahl")", "Anzahl", false},
    };
    // Both interface languages must give the same result, since the word is recognised by the
    // list's language and not by the current one.
    for (const TTranslator::Language now : {TTranslator::German, TTranslator::English}) {
        language.Set(now);
        for (const Case& c : cases) {
            TStartwert t;
            // The extra field holds 9 while the count attribute holds 3, so the value check below
            // shows which of them filled the count row.
            const QString body = QStringLiteral(R"(<printlist><printlistitem %1>)"
                                                R"(<printlistitemfielddata fieldname="%2" value="9"/>)"
                                                R"(<printlistitemfielddata fieldname="Artikel" value="x"/>)"
                                                R"(</printlistitem></printlist>)")
                                     .arg(QString::fromLatin1(c.item), QString::fromLatin1(c.field));
            EXPECT_TRUE(LoadInto(t, body, QString::fromLatin1(c.version)));
            const std::string what = std::string(c.version) + " " + c.item + " " + c.field;
            EXPECT_GE(t.FindZeile("Artikel"), 0) << what;
            // Looked up by kind because its name varies: it comes from the attribute if there is
            // one, and otherwise is not known here.
            const int labels = t.FindZeileByKind(1);
            ASSERT_GE(labels, 0) << what;
            QString name;
            t.GetZeileName(labels, name);
            EXPECT_EQ(Values(t, name), V({"3"})) << what;
            if (c.skipped) {
                // If the count row has the same name as the dropped field, the lookup finds the
                // count row, which is fine. What must not exist is a second, separate row for the
                // field.
                EXPECT_TRUE(t.FindZeile(QString::fromLatin1(c.field)) < 0 || t.FindZeile(QString::fromLatin1(c.field)) == labels)
                    << what;
                EXPECT_EQ(RowNames(t).size(), 3) << what;  // Artikel, count, copies
            } else {
                // The field is the first child of the first item, so its row must be the first in
                // the table.
                EXPECT_EQ(t.FindZeile(QString::fromLatin1(c.field)), 0) << what;
                EXPECT_EQ(Kind(t, QString::fromLatin1(c.field)), 0) << what;
            }
        }
    }

    // Three printlistitem elements follow, and the unknown element between them doesn't count as
    // an entry. The first has a field without a value and blank labels without a name. The second
    // has a count that is no number, an empty copies value, a bad escape and field A twice. The
    // third is empty.
    language.Set(TTranslator::German);
    TStartwert t;
    // Damaged and missing attributes, unknown children, a field first met later.
    EXPECT_TRUE(LoadInto(t,
                         QStringLiteral(R"(<printlist>)"
                                        R"(<printlistitem blanklabels="2"><printlistitemfielddata fieldname="A"/></printlistitem>)"
                                        R"(<unknown/>)"
                                        R"(<printlistitem itemstoprint="x" itemscopy="" blanklabels="1" blanklabelsname="Leer">)"
                                        R"(<other fieldname="X" value="1"/>)"
                                        R"(<printlistitemfielddata fieldname="B" value="\zz\"/>)"
                                        R"(<printlistitemfielddata fieldname="A" value="a1"/>)"
                                        R"(<printlistitemfielddata fieldname="A" value="twice"/>)"
                                        R"(</printlistitem>)"
                                        R"(<printlistitem/>)"
                                        R"(</printlist>)"),
                         QStringLiteral("1.8")));
    const QString count = GetTranslatedText("IDT_ANZAHL");
    const QString copies = GetTranslatedText("IDT_KOPIEN");
    // Rows stand in the order in which loading meets them: A and the two counts from the first
    // item, then B and "Leer", which first occur in the second.
    EXPECT_EQ(RowNames(t), (QStringList{"A", count, copies, "B", "Leer"}));
    int rows = 0, entries = 0;
    // Needed before the checks below: it pads each row to the 3 entries that they expect.
    t.GetDimensions(rows, entries);
    EXPECT_EQ(entries, 3);
    // The first value for a field in an item wins, so "twice" is refused because a1 already fills
    // entry 1.
    EXPECT_EQ(Values(t, "A"), V({"", "a1", ""}));
    EXPECT_EQ(Values(t, "B"), V({"", "\\zz\\", ""}));
    // A count is kept as text, so "x" survives unchecked, while a missing or empty one reads as 1.
    EXPECT_EQ(Values(t, count), V({"1", "x", "1"}));
    EXPECT_EQ(Values(t, copies), V({"1", "1", "1"}));
    EXPECT_EQ(Values(t, "Leer"), V({"", "1", ""}));  // no row from blank labels without a name

    // No children: false and nothing changed; reading adds to what the table holds.
    TStartwert keep;
    keep.AddZeile("K", 0, 0, false, nullptr);
    EXPECT_FALSE(LoadInto(keep, QStringLiteral("<printlist/>"), QStringLiteral("1.8")));
    EXPECT_FALSE(keep.LoadFromXml(nullptr, QStringLiteral("1.8")));
    EXPECT_EQ(RowNames(keep), QStringList{"K"});
}

// The names of count rows depend on the language, so a name stored in German can't be found under
// its English one. The kind is the same in both, which makes it the link between file, table and
// merge.
TEST(Startwert, CountRowsSurviveALanguageSwitch)
{
    LanguageScope language(TTranslator::German);
    // A print list written in German, without count rows of its own...
    TStartwert written;
    written.AddZeile("Artikel", 0, 0, false, nullptr);
    written.AddValue("Artikel", "4711", 0);
    written.AddValue("Artikel", "4712", 1);
    IXMLDocument doc = NewLabelDocument();
    // As the table has no count rows, saving supplies them: the German names and a count of 1 for
    // each entry.
    written.SaveToXml(doc);
    const QByteArray bytes = SavedBytes(doc);

    // ...opened in English: the count rows are the file's, found by their kinds.
    language.Set(TTranslator::English);
    IXMLDocument loaded = Load(bytes);
    TStartwert stored;
    ASSERT_TRUE(stored.LoadFromXml(Element(loaded, "printlist"), QStringLiteral("1.8")));
    const int labels = stored.FindZeileByKind(1);
    const int copies = stored.FindZeileByKind(2);
    ASSERT_GE(labels, 0);
    ASSERT_GE(copies, 0);
    QString name;
    stored.GetZeileName(labels, name);
    EXPECT_EQ(name, TTranslator::Instance().GetText("IDT_ANZAHL", TTranslator::German));
    // The loaded table now has count rows of its own, so saving uses their German names and no
    // English fallback. That keeps the bytes the same under the other language.
    IXMLDocument again = NewLabelDocument();
    stored.SaveToXml(again);
    EXPECT_EQ(SavedBytes(again), bytes);

    // The print-list command builds its table with the English names and merges the
    // stored values into it: the counts come across by kind, objects by name.
    stored.AddValue("Artikel", "4713", 2);
    TStartwert fresh;
    fresh.SetDialogMode(true);
    fresh.AddZeile("Artikel", 0, 0, false, nullptr);
    fresh.AddZeile("Neu", 0, 0, false, nullptr);
    fresh.AddZeile(GetTranslatedText("IDT_ANZAHL"), 0, 1, true, nullptr);
    fresh.AddZeile(GetTranslatedText("IDT_KOPIEN"), 0, 2, true, nullptr);
    stored.GetZeileName(labels, name);
    // Loading has filled entries 0 and 1 with 1, and AddValue refuses entries that exist. Without
    // clearing the row first, "5" would be lost.
    stored.ClearValues(name);
    stored.AddValue(name, "5", 0);
    stored.AddValue(name, "", 1);
    stored.AddValue(name, "7", 2);
    fresh.MergeStoredValues(stored);
    EXPECT_EQ(Values(fresh, "Artikel"), V({"4711", "4712", "4713"}));
    EXPECT_EQ(Values(fresh, "Count"), V({"5", "1", "7"}));  // an empty stored count reads as 1
    // Only two values come across, since the stored copies row was not extended when "4713" added
    // a third entry. Merging doesn't pad; GetDimensions does that further down.
    EXPECT_EQ(Values(fresh, GetTranslatedText("IDT_KOPIEN")), V({"1", "1"}));
    EXPECT_TRUE(Values(fresh, "Neu").empty());
    int rows = 0, entries = 0;
    fresh.GetDimensions(rows, entries);
    EXPECT_EQ(entries, 3);
    EXPECT_EQ(Values(fresh, "Neu"), V({"", "", ""}));

    // An object row that is the count source matches by name, not as a count row.
    TStartwert withSource;
    // Kind 1 with the flag clear: an object row that supplies the number of labels. Its empty
    // value still turns into 1 when merged, as it does for a real count row.
    withSource.AddZeile("Menge", 0, 1, false, nullptr);
    withSource.AddValue("Menge", "", 0);
    TStartwert target;
    target.AddZeile("Menge", 0, 1, false, nullptr);
    target.AddZeile(GetTranslatedText("IDT_KOPIEN"), 0, 2, true, nullptr);
    target.MergeStoredValues(withSource);
    EXPECT_EQ(Values(target, "Menge"), V({"1"}));
    // The source has no row of kind 2, so the copies row of the target gets no values at all.
    EXPECT_TRUE(Values(target, GetTranslatedText("IDT_KOPIEN")).empty());
}

TEST(Startwert, AListOfDistinctRowsTakesMemoryInProportionToItsText)
{
    // Each entry names a field of its own: the table has as many rows as entries, and
    // a table that kept every empty value would hold rows x entries of them (some
    // 400 MB here).
    const int n = 4000;
    QString body = QStringLiteral("<printlist>");
    for (int i = 0; i < n; ++i)
        body += QStringLiteral(R"(<printlistitem><printlistitemfielddata fieldname="F%1" value="v%1"/></printlistitem>)")
                    .arg(i);
    body += QStringLiteral("</printlist>");
    // Parsed before the measurement starts, so that the growth shows the table's memory and not
    // the document's.
    const IXMLDocument doc = LoadText(body);
    TStartwert t;
    int rows = 0, entries = 0;
    const qint64 growth = tvtest::PeakMemoryGrowth([&] {
        EXPECT_TRUE(t.LoadFromXml(Element(doc, "printlist"), QStringLiteral("1.8")));
        t.GetDimensions(rows, entries);
        // Measured as well: renaming a row must not fill up the table either.
        t.RenameZeile(QStringLiteral("F7"), QStringLiteral("G7"));
    });
    // A negative growth is not held against the limit; the checks below run in either case.
    if (growth >= 0) {
        EXPECT_LT(growth, qint64(48) << 20);
    }
    EXPECT_EQ(rows, n + 2);  // and the two count rows
    EXPECT_EQ(entries, n);
    EXPECT_EQ(t.FindZeile(QStringLiteral("F7")), -1);
    EXPECT_EQ(t.FindZeile(QStringLiteral("G7")), 9);  // behind F0 and the two count rows
    // From the second item on, field number i stands at row i + 2, because F0 takes row 0 and the
    // count rows take 1 and 2. So F7 was at 9, and F3999 is at 3999 + 2 = 4001.
    EXPECT_EQ(t.FindZeile(QStringLiteral("F3999")), 4001);
    // Reading a row gives it at full length, with 3999 empty texts ahead of its one value. That
    // costs memory for one row, not for the whole table.
    const std::vector<QString> values = Values(t, QStringLiteral("F3999"));
    ASSERT_EQ(values.size(), std::size_t(n));
    EXPECT_EQ(values.back(), QStringLiteral("v3999"));
    EXPECT_EQ(std::count_if(values.begin(), values.end(), [](const QString& v) { return !v.isEmpty(); }), 1);
    EXPECT_EQ(Values(t, GetTranslatedText("IDT_ANZAHL"))[3999], QStringLiteral("1"));
}

TEST(Startwert, EntriesFarApartCostNothingBetween)
{
    TStartwert t;
    for (const char* name : {"A", "B", "C"})
        t.AddZeile(QString::fromLatin1(name), 0, 0, false, nullptr);
    int rows = 0, entries = 0;
    const qint64 growth = tvtest::PeakMemoryGrowth([&] {
        EXPECT_TRUE(t.AddValue("A", "first", 0));
        EXPECT_TRUE(t.AddValue("A", "far", 3000000));
        // Entry 2999999 was skipped and holds no text, but it lies below the row's end and so
        // counts as taken.
        EXPECT_FALSE(t.AddValue("A", "again", 2999999));
        // An empty text is a valid value and is accepted. It gives B 6 entries, which leaves the
        // total decided by A.
        EXPECT_TRUE(t.AddValue("B", "", 5));
        t.GetDimensions(rows, entries);
    });
    // Three rows of three million empty texts would take 200 MB.
    if (growth >= 0) {
        EXPECT_LT(growth, qint64(16) << 20);
    }
    EXPECT_EQ(entries, 3000001);
    // Kept out of the measured part, because the returned vector really holds three million texts.
    const std::vector<QString> a = Values(t, "A");
    ASSERT_EQ(a.size(), 3000001u);
    EXPECT_EQ(a.front(), QStringLiteral("first"));
    EXPECT_EQ(a.back(), QStringLiteral("far"));
    EXPECT_EQ(a[1500000], QString());
    // C was given no value, yet it reads as long as A once GetDimensions has run.
    EXPECT_EQ(Values(t, "C").size(), 3000001u);
}
