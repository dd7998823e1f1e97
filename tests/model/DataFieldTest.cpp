/*
 * Exercises the XML form of TDataField and the copying of its state, plus the formula handling of
 * TParseNode. Saving goes through a "datafield" node created below a "graphbarcode" node, and
 * loading starts from that same parent node, so both helpers build the parent around the field.
 * The recurring rule is that a check value counts only while its flag is on: switched off, it is
 * written as empty text and ignored on load. The remaining tests cover failed loads, independent
 * copies and the resetting of parse results.
 */
#include <gtest/gtest.h>

#include "core/XmlAttribute.h"
#include "data/ParseNode.h"
#include "labelfile/LabelFile.h"
#include "model/DataField.h"

namespace {

// Writes the field below a fresh "graphbarcode" and returns the "datafield" node.
struct Saved {
    // Held as a member because a pugixml node is only a handle into its document. The tree has to
    // stay alive while a test reads attributes through it after the constructor has returned.
    IXMLDocument doc = NewXMLDocument();
    pugi::xml_node node;
    explicit Saved(TDataField& field)
    {
        IXMLobjectType object = GetLabelData(doc)->AddChildAs<TXMLobjectType>(QStringLiteral("object"));
        IXMLgraphbarcodeType barcode = object->AddChildAs<TXMLgraphbarcodeType>(QStringLiteral("graphbarcode"));
        field.SaveToBarcodeXml(barcode);
        node = barcode->Node().child("datafield");
    }
    QString Attr(const char* name) const { return ReadXmlAttribute(node, QString::fromLatin1(name)); }
};

// Loads a field from "<graphbarcode>" + content + "</graphbarcode>".
bool LoadField(TDataField& field, const QString& content)
{
    // The added root element is what LoadFromXml receives, so content may hold no field, one field
    // or several. A false result can mean unreadable text or a field that refused to load.
    IXMLDocument doc = LoadLabelXmlText(QStringLiteral("<graphbarcode>") + content + QStringLiteral("</graphbarcode>"));
    if (!doc)
        return false;
    return field.LoadFromXml(doc->DocumentElement());
}

}  // namespace

// The defaults matter beyond construction: the increment of 1 and line spacing of 100 belong to a
// new field only, since loading replaces them even when the attributes are absent.
TEST(DataField, NewFieldDefaults)
{
    TDataField f;
    EXPECT_EQ(f.GetDataFieldTyp(), dftFesterWert);
    EXPECT_EQ(f.GetCharacterSetTyp(), cstNumeric);
    EXPECT_TRUE(f.GetData().isEmpty());
    EXPECT_EQ(f.GetSerialNumberInc(), 1);
    EXPECT_EQ(f.GetLineSpacing(), 100);
    EXPECT_FALSE(f.GetCheckMinLen() || f.GetCheckMaxLen() || f.GetCheckChar() || f.GetCheckNumMin() ||
                 f.GetCheckNumMax() || f.GetFillLeading() || f.GetSupressNull() || f.GetTranslate());
    EXPECT_FALSE(f.IsDatabaseValueSet());
}

TEST(DataField, WritesAll24AttributesWithRulesOffEmpty)
{
    TDataField f;
    f.SetMinLen(3);  // a value behind a rule that is off is not written
    f.SetValidChars(QStringLiteral("abc"));
    f.SetNumMax(9);
    f.SetLeadingFillChar(QStringLiteral("0"));
    f.SetLeadingFillLen(4);
    Saved s(f);
    QStringList names;
    // pugixml walks attributes in document order, so the joined string pins the sequence and the
    // number of names as well as their spelling.
    for (pugi::xml_attribute a = s.node.first_attribute(); a; a = a.next_attribute())
        names << QString::fromUtf8(a.name());
    EXPECT_EQ(names.join(QLatin1Char(',')),
              QStringLiteral("datafieldtyp,charactersettyp,data,mask,table,field,serialnumberstart,serialnumberinc,"
                             "sequence,translate,linespacing,supressnull,checkminlen,minlen,checkmaxlen,maxlen,"
                             "checkchar,validchars,checknumeric,nummin,nummax,fillleading,leadingfillchar,"
                             "leadingfilllen"));
    for (const char* flag : {"checkminlen", "checkmaxlen", "checkchar", "checknumeric", "fillleading"})
        EXPECT_EQ(s.Attr(flag), QStringLiteral("FALSE")) << flag;
    for (const char* empty : {"minlen", "maxlen", "validchars", "nummin", "nummax", "leadingfillchar",
                              "leadingfilllen"}) {
        // Presence is checked apart from the text: a rule that is off keeps its attribute with an
        // empty value instead of dropping it.
        EXPECT_TRUE(s.node.attribute(empty)) << empty;
        EXPECT_TRUE(s.Attr(empty).isEmpty()) << empty;
    }
    EXPECT_EQ(s.Attr("serialnumberinc"), QStringLiteral("1"));
    EXPECT_EQ(s.Attr("linespacing"), QStringLiteral("100"));
}

// Both bounds travel under the single "checknumeric" attribute. On saving, one active bound is
// enough to write TRUE, and the inactive one is left empty, which is how loading tells them apart.
// Here the minimum of 7 is lost because its own check was never enabled.
TEST(DataField, NumericBoundsShareOneFlag)
{
    TDataField f;
    f.SetCheckNumMax(true);
    f.SetNumMax(50);
    f.SetNumMin(7);
    Saved s(f);
    EXPECT_EQ(s.Attr("checknumeric"), QStringLiteral("TRUE"));
    EXPECT_TRUE(s.Attr("nummin").isEmpty());
    EXPECT_EQ(s.Attr("nummax"), QStringLiteral("50"));

    struct Case {
        const char* attrs;
        bool minOn;
        int min;
        bool maxOn;
        int max;
    };
    const Case cases[] = {
        {"checknumeric=\"TRUE\" nummin=\"\" nummax=\"50\"", false, 0, true, 50},
        {"checknumeric=\"TRUE\" nummin=\" -3 \" nummax=\"\"", true, -3, false, 0},
        {"checknumeric=\"true\" nummin=\"abc\"", true, 0, false, 0},  // any text switches the rule on
        {"checknumeric=\"FALSE\" nummin=\"4\" nummax=\"5\"", false, 0, false, 0},
    };
    for (const auto& c : cases) {
        TDataField g;
        ASSERT_TRUE(LoadField(g, QStringLiteral("<datafield %1/>").arg(QString::fromLatin1(c.attrs))));
        EXPECT_EQ(g.GetCheckNumMin(), c.minOn) << c.attrs;
        EXPECT_EQ(g.GetNumMin(), c.min) << c.attrs;
        EXPECT_EQ(g.GetCheckNumMax(), c.maxOn) << c.attrs;
        EXPECT_EQ(g.GetNumMax(), c.max) << c.attrs;
    }
}

TEST(DataField, LoadReadsRuleValuesOnlyWithTheirFlag)
{
    TDataField f;
    // Text values carry a backslash and two hex digits for a character: \5c becomes a backslash
    // and \0d a carriage return. Exactly two digits are taken, so in "a\0db" the final b stays a
    // letter although it is also a hex digit.
    ASSERT_TRUE(LoadField(f, QStringLiteral("<datafield checkminlen=\"FALSE\" minlen=\"7\" checkmaxlen=\"TRUE\" "
                                            "maxlen=\"9\" checkchar=\"FALSE\" validchars=\"x\" fillleading=\"TRUE\" "
                                            "leadingfillchar=\"\\5c\" leadingfilllen=\"5\" data=\"a\\0db\"/>")));
    EXPECT_EQ(f.GetMinLen(), 0);
    EXPECT_EQ(f.GetMaxLen(), 9);
    EXPECT_TRUE(f.GetValidChars().isEmpty());
    EXPECT_EQ(f.GetLeadingFillChar(), QStringLiteral("\\"));
    EXPECT_EQ(f.GetLeadingFillLen(), 5);
    EXPECT_EQ(f.GetData(), QStringLiteral("a\rb"));
    // Missing numbers read 0, not the defaults of a new field.
    EXPECT_EQ(f.GetSerialNumberInc(), 0);
    EXPECT_EQ(f.GetLineSpacing(), 0);
}

// A refused load must leave the field untouched, shown by "kept" surviving four failures: another
// child name, no child, a name differing in case, and a null parent.
TEST(DataField, LoadNeedsADatafieldChild)
{
    TDataField f;
    f.SetData(QStringLiteral("kept"));
    EXPECT_FALSE(LoadField(f, QStringLiteral("<graphbarcodebase type=\"Code 39\"/>")));
    EXPECT_FALSE(LoadField(f, QString()));
    EXPECT_FALSE(LoadField(f, QStringLiteral("<DataField data=\"x\"/>")));
    EXPECT_FALSE(f.LoadFromXml(nullptr));
    EXPECT_EQ(f.GetData(), QStringLiteral("kept"));
    // The first of two counts.
    ASSERT_TRUE(LoadField(f, QStringLiteral("<datafield data=\"one\"/><datafield data=\"two\"/>")));
    EXPECT_EQ(f.GetData(), QStringLiteral("one"));
}

TEST(DataField, AssignCopiesEverythingDeeply)
{
    TDataField a;
    a.SetDataFieldTyp(dftSerienummer);
    a.SetSerialNumberStart(QStringLiteral("12"));
    // Saving 12 and then moving on to 15 gives the field two different start values. Restoring on
    // the copy can yield 12 only if the saved value was copied along with the current one.
    a.SaveSerialNumberStart();
    a.SetSerialNumberStart(QStringLiteral("15"));
    a.SetDatabaseValue(QStringLiteral("v"));
    a.ParseNode().SetFormula(QStringLiteral("F(1)"));
    a.ParseNode().SetLevel(3);

    TDataField b;
    b = a;
    EXPECT_EQ(b.GetSerialNumberStart(), QStringLiteral("15"));
    b.RestoreSerialNumberStart();
    EXPECT_EQ(b.GetSerialNumberStart(), QStringLiteral("12"));
    EXPECT_TRUE(b.IsDatabaseValueSet());
    EXPECT_EQ(b.GetDatabaseValue(), QStringLiteral("v"));
    EXPECT_EQ(b.ParseNode().GetFormula(), QStringLiteral("F(1)"));
    EXPECT_EQ(b.ParseNode().GetLevel(), 3);
    // Changing the source afterwards shows that each field has its own parse node; a shared one
    // would turn the copy's formula into "G".
    a.ParseNode().SetFormula(QStringLiteral("G"));
    EXPECT_EQ(b.ParseNode().GetFormula(), QStringLiteral("F(1)"));
    // Clearing drops the stored text as well as the flag, so no old value remains readable.
    b.ClearDatabaseValue();
    EXPECT_FALSE(b.IsDatabaseValueSet());
    EXPECT_TRUE(b.GetDatabaseValue().isEmpty());
}

TEST(ParseNode, SetFormulaDropsLineBreaksAndClears)
{
    TParseNode node;
    node.SetLevel(2);
    node.SetReferenced(true);
    node.SetCircularDependency(true);
    // Carriage returns and line feeds are removed wherever they stand, alone or in pairs, leaving
    // "A(B)". Setting a formula also clears the circular dependency mark set just before.
    node.SetFormula(QStringLiteral("A\r\n(B\n)\r"));
    EXPECT_EQ(node.GetFormula(), QStringLiteral("A(B)"));
    EXPECT_FALSE(node.HasCircularDependency());
    EXPECT_FALSE(node.HasError());
    EXPECT_EQ(node.GetLevel(), 2);  // level and referenced flag survive
    EXPECT_TRUE(node.IsReferenced());

    TParseNode copy;
    copy.Assign(node);
    EXPECT_EQ(copy.GetFormula(), QStringLiteral("A(B)"));
    EXPECT_TRUE(copy.IsReferenced());
    // Assigning a node to itself must not empty the formula, which an implementation that clears
    // the target before copying would do.
    copy.Assign(copy);
    EXPECT_EQ(copy.GetFormula(), QStringLiteral("A(B)"));
}
