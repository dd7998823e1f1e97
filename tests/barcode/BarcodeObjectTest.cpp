/*
 * Checks how a barcode object is written to label XML and read back, along with its defaults, its
 * symbology names and its cloning. The helpers form a chain: a filled barcode is saved to file
 * bytes, the bytes are parsed into a document, and the object factory builds the object from the
 * first object element. Handwritten XML enters the same chain at the parsing step, which lets the
 * tests feed it reordered, incomplete or out-of-range input. Each test has its own label context,
 * declared ahead of the objects that refer to it so that it outlives them; the context also
 * collects the notes on values adjusted while loading.
 */
#include <gtest/gtest.h>

#include "barcode/GraphBarcode.h"
#include "common/TestLabelContext.h"
#include "common/TestServices.h"
#include "common/TestUtil.h"
#include "core/TraceThread.h"
#include "core/XmlAttribute.h"
#include "document/ObjectFactory.h"
#include "labelfile/LabelFile.h"

#include <QFile>

#include <memory>

namespace {

// Keeps the order of the document, so that a test can compare order and completeness in one go.
// The loop ends at the empty attribute pugixml returns after the last one.
QStringList AttributeNames(const pugi::xml_node& node)
{
    QStringList names;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        names << QString::fromUtf8(a.name());
    return names;
}

// A barcode with every setting away from its default and texts that need escaping.
void FillBarcode(TGraphBarcode& b)
{
    b.SetXPos(12.5);
    b.SetYPos(-3.25);
    b.SetWidth(40);
    b.SetHeight(12.125);
    // A backslash, a tab and characters beyond ASCII in one name: the escape character itself, a
    // control character and text that depends on the file's encoding.
    b.SetName(QStringLiteral("Bar\\code\t1 \u00e4\u20ac"));
    b.SetPrintable(false);
    b.SetBlackCovering(true);
    b.SetLocked(true);
    b.SetId(QStringLiteral("{0A1B2C3D-0000-1111-2222-333344445555}"));
    // Code 2 is Aztec, which decides how the two additional fields further down are written.
    b.SetBarcodeType(2);
    b.SetPrintRatio(2.5);
    b.SetModuleWidth(5);
    b.SetOrientation(3);
    b.SetCheckDigit(true);
    b.SetCheckDigitChar(QStringLiteral("A\\"));
    b.SetInterpretationLine(3);
    b.SetStartChar(QStringLiteral("a"));
    // XML 1.0 can't hold this control character in any form, so it survives only through the
    // escaping of the object's own writer.
    b.SetStopChar(QStringLiteral("\x01"));
    b.SetAddInfo1(QStringLiteral("12"));
    // No valid percentage for Aztec. It is written as 23, and that is the value the loading tests
    // expect back.
    b.SetAddInfo2(QStringLiteral("x\ty"));
    b.SetDataFieldTyp(dftSerienummer);
    b.SetCharacterSetTyp(cstHexUpper);
    b.SetData(QStringLiteral("line1\r\nline2\\"));
    b.SetMask(QStringLiteral("ABC ###"));
    b.SetTable(QStringLiteral("Artikel"));
    b.SetField(QStringLiteral("Nr"));
    b.SetSerialNumberStart(QStringLiteral("00FF"));
    b.SetSerialNumberInc(-2);
    b.SetSequence(4);
    b.SetTranslate(true);
    b.SetLineSpacing(120);
    b.SetSupressNull(true);
    b.SetCheckMinLen(true);
    b.SetMinLen(2);
    b.SetCheckMaxLen(true);
    b.SetMaxLen(9);
    b.SetCheckChar(true);
    b.SetValidChars(QStringLiteral("0123456789\\"));
    // The lower limit is switched on and the upper one is left off, so a mix-up of the two shows
    // after loading.
    b.SetCheckNumMin(true);
    b.SetNumMin(-5);
    b.SetFillLeading(true);
    b.SetLeadingFillChar(QStringLiteral("0"));
    b.SetLeadingFillLen(6);
}

// The atom isn't const because saving can change it: an object without an id gets one on its first
// save.
QByteArray SaveAsFile(TGraphAtom& atom)
{
    IXMLDocument xml = NewXMLDocument(QStringLiteral("1.0"));
    // UTF-16 is what gives the file its byte-order mark, which the round trip checks.
    xml->SetEncoding(QStringLiteral("UTF-16"));
    atom.SaveToXml(xml);
    QByteArray bytes;
    // A failed save is recorded without stopping, and whatever bytes there are go back to the
    // caller.
    EXPECT_TRUE(SaveLabelFile(xml, bytes));
    return bytes;
}

// The caller owns the object and gets null when the document didn't parse or the factory refused
// the element. Further object elements are ignored.
std::unique_ptr<TGraphAtom> LoadFirstObject(const IXMLDocument& xml, tvtest::TTestLabelContext* doc)
{
    if (!xml)
        return nullptr;
    // The object has to be a direct child of the root element.
    const pugi::xml_node object = xml->DocumentElement()->Node().child("object");
    return std::unique_ptr<TGraphAtom>(CreateObjectFromXml(xml->NodeFor(object), doc, QStringLiteral("1.8")));
}

// Adds the root element around the text, because LoadFirstObject searches below the root.
std::unique_ptr<TGraphAtom> LoadObjectText(const QString& objectXml, tvtest::TTestLabelContext* doc)
{
    return LoadFirstObject(LoadLabelXmlText(QStringLiteral("<labeldata>") + objectXml + QStringLiteral("</labeldata>")),
                           doc);
}

// The graphbase around the content is the same in every case, so when a test varies the content,
// the content decides whether the object loads.
QString BarcodeObjectXml(const QString& barcodeContent)
{
    return QStringLiteral("<object type=\"barcode\"><graphbase ysizemm=\"5.000\" printable=\"TRUE\"/>"
                          "<graphbarcode>%1</graphbarcode></object>")
        .arg(barcodeContent);
}

const QString kFullBase = QStringLiteral(
    "<graphbarcodebase type=\"EAN 13\" printratio=\"3.000\" modulewidth=\"4\" orientation=\"2\" checkdigit=\"TRUE\" "
    "checkdigitchar=\"Y\" interpretationline=\"3\" startchar=\"\" stopchar=\"\" addinfo1=\"\" addinfo2=\"\"/>");
// Field type 1 reads as dftDialogeingabe, again not the default dftFesterWert.
const QString kDataField = QStringLiteral("<datafield datafieldtyp=\"1\" data=\"4006381333931\" sequence=\"2\"/>");

}  // namespace

// Other tests lean on these values: the XML samples above are chosen to differ from them.
TEST(GraphBarcode, ConstructorDefaults)
{
    tvtest::TTestLabelContext doc;
    TGraphBarcode b(&doc);
    EXPECT_EQ(b.GetType(), TGraphAtomType::eBarcode);
    EXPECT_EQ(b.GetBarcodeType(), 1);
    EXPECT_EQ(b.GetPrintRatio(), 2.0);
    EXPECT_EQ(b.GetModuleWidth(), 3);
    EXPECT_EQ(b.GetOrientation(), 1);
    EXPECT_FALSE(b.GetCheckDigit());
    EXPECT_EQ(b.GetInterpretationLine(), 2);
    EXPECT_TRUE(b.GetPrintable());
    EXPECT_FALSE(b.HasBarcodeInfo());
    EXPECT_EQ(b.GetDataFieldTyp(), dftFesterWert);
    EXPECT_TRUE(b.OffersPropertiesDialog());
    // The base-class accessor must lead to the barcode's own parse node, not to a copy, so the
    // addresses are compared.
    EXPECT_EQ(b.GetParseNode(), &b.ParseNode());
    EXPECT_EQ(b.GetEtikette(), &doc);
}

// Names are matched without regard to case, blanks, hyphens and underscores. A text of digits
// alone is taken as a code, not as a part of a name.
TEST(GraphBarcode, SymbologyNames)
{
    EXPECT_EQ(BarcodeTypeName(0), QStringLiteral("---"));
    EXPECT_EQ(BarcodeTypeName(12), QStringLiteral("EAN 13"));
    // Valid codes end at 25; a code beyond gives the same text as code 0 instead of reading past
    // the table.
    EXPECT_EQ(BarcodeTypeName(25), QStringLiteral("UPC EAN Extensions"));
    EXPECT_EQ(BarcodeTypeName(26), QStringLiteral("---"));
    EXPECT_EQ(BarcodeTypeName(200), QStringLiteral("---"));
    struct Case {
        const char* name;
        int code;
    };
    // "Code128" is found by name and gives 6, while "128" is a number beyond the last code and
    // gives 0. Unknown and empty texts give 0 as well.
    const Case cases[] = {
        {"EAN 13", 12}, {"ean 13", 12},    {"EAN-13", 12},      {"ean_13", 12},       {"EAN13", 12},
        {"12", 12},     {"DataMatrix", 10}, {"Data Matrix", 10}, {"Code128", 6},       {"  upc_a ", 23},
        {"25", 25},     {"26", 0},          {"128", 0},          {"0", 0},             {"---", 0},
        {"", 0},        {"Code 128 C", 9},  {"code128c", 9},     {"Interleaved 2 of 5", 17},
    };
    for (const auto& c : cases)
        EXPECT_EQ(int(BarcodeTypeFromName(QString::fromLatin1(c.name))), c.code) << c.name;
    // Each name must lead back to its own code, which also shows that no two names become equal
    // once case and separators are dropped.
    for (int code = 1; code < kBarcodeTypeCount; ++code)
        EXPECT_EQ(int(BarcodeTypeFromName(BarcodeTypeName(TBarcodeType(code)))), code);
}

TEST(GraphBarcode, WritesItsElementsInOrder)
{
    tvtest::TTestLabelContext doc;
    TGraphBarcode b(&doc);
    FillBarcode(b);
    IXMLDocument xml = NewXMLDocument();
    b.SaveToXml(xml);
    const pugi::xml_node barcode = xml->DocumentElement()->Node().child("object").child("graphbarcode");
    ASSERT_TRUE(barcode);
    EXPECT_STREQ(barcode.first_child().name(), "graphbarcodebase");
    EXPECT_STREQ(barcode.first_child().next_sibling().name(), "datafield");
    // Exactly two children: a third one, or a change of their order, fails here.
    EXPECT_FALSE(barcode.first_child().next_sibling().next_sibling());
    const pugi::xml_node base = barcode.child("graphbarcodebase");
    // One joined text covers presence, order and the absence of extra attributes.
    EXPECT_EQ(AttributeNames(base).join(QLatin1Char(',')),
              QStringLiteral("type,printratio,modulewidth,orientation,checkdigit,checkdigitchar,"
                             "interpretationline,startchar,stopchar,addinfo1,addinfo2"));
    // Reads the text as stored, before the escaping is undone, so the checks below see what the
    // file contains.
    auto attr = [&base](const char* name) { return ReadXmlAttribute(base, QString::fromLatin1(name)); };
    EXPECT_EQ(attr("type"), QStringLiteral("Aztec"));
    EXPECT_EQ(attr("printratio"), QStringLiteral("2.500"));
    EXPECT_EQ(attr("modulewidth"), QStringLiteral("5"));
    EXPECT_EQ(attr("checkdigit"), QStringLiteral("TRUE"));
    // The backslash introduces an escape of two hex digits, so it has to be escaped itself: "A\"
    // becomes A\5c, and the character 1 becomes \01.
    EXPECT_EQ(attr("checkdigitchar"), QStringLiteral("A\\5c"));
    EXPECT_EQ(attr("stopchar"), QStringLiteral("\\01"));
    // Aztec keeps a size index and a percentage: the tab text is no percentage.
    EXPECT_EQ(attr("addinfo1"), QStringLiteral("12"));
    EXPECT_EQ(attr("addinfo2"), QStringLiteral("23"));

    // A code outside the table is written as the table's first entry.
    TGraphBarcode odd(&doc);
    // The table ends at 25, so 40 has no name of its own.
    odd.SetBarcodeType(40);
    IXMLDocument xml2 = NewXMLDocument();
    odd.SaveToXml(xml2);
    EXPECT_EQ(ReadXmlAttribute(xml2->DocumentElement()->Node().child("object").child("graphbarcode").child(
                                   "graphbarcodebase"),
                               QStringLiteral("type")),
              QStringLiteral("---"));
}

// Saves, loads and saves again, then compares the two files. Equal bytes show that loading and
// saving agree, but a setting the writer leaves out would be missing from both files, so the
// getters are checked as well.
TEST(GraphBarcode, RoundTripIsByteIdentical)
{
    tvtest::TTestLabelContext doc;
    TGraphBarcode b(&doc);
    FillBarcode(b);
    const QByteArray first = SaveAsFile(b);
    // Fatal because the next two lines read the first two bytes.
    ASSERT_GE(first.size(), 2);
    EXPECT_EQ(quint8(first[0]), 0xFF);  // UTF-16 little-endian with byte-order mark
    EXPECT_EQ(quint8(first[1]), 0xFE);

    auto loaded = LoadFirstObject(LoadLabelFile(first), &doc);
    ASSERT_TRUE(loaded);
    // The factory returns the base class; the cast also proves that a barcode was built.
    auto* lb = dynamic_cast<TGraphBarcode*>(loaded.get());
    ASSERT_NE(lb, nullptr);
    const QByteArray second = SaveAsFile(*lb);
    EXPECT_EQ(second, first);

    // Every setting survived, not only the bytes.
    EXPECT_EQ(lb->GetName(), b.GetName());
    EXPECT_EQ(lb->GetBarcodeType(), 2);
    EXPECT_EQ(lb->GetPrintRatio(), 2.5);
    EXPECT_EQ(lb->GetOrientation(), 3);
    EXPECT_EQ(lb->GetCheckDigitChar(), QStringLiteral("A\\"));
    EXPECT_EQ(lb->GetStopChar(), QStringLiteral("\x01"));
    EXPECT_EQ(lb->GetAddInfo1(), QStringLiteral("12"));
    // Compared with what was written, not with the "x\ty" that was set: the replacement happens on
    // the way to the file.
    EXPECT_EQ(lb->GetAddInfo2(), QStringLiteral("23"));
    EXPECT_EQ(lb->GetData(), b.GetData());
    EXPECT_EQ(lb->GetSerialNumberInc(), -2);
    EXPECT_EQ(lb->GetValidChars(), b.GetValidChars());
    EXPECT_TRUE(lb->GetCheckNumMin());
    EXPECT_FALSE(lb->GetCheckNumMax());
    EXPECT_EQ(lb->GetNumMin(), -5);
    EXPECT_FALSE(lb->GetPrintable());

    // A default barcode (empty id made on the first save) is stable from then on.
    TGraphBarcode plain(&doc);
    // The first save gives the object its id. The loaded object keeps that id, so saving it makes
    // no new one and the bytes stay the same.
    const QByteArray p1 = SaveAsFile(plain);
    auto again = LoadFirstObject(LoadLabelFile(p1), &doc);
    ASSERT_TRUE(again);
    EXPECT_EQ(SaveAsFile(*again), p1);
}

TEST(GraphBarcode, LoadsWhatItNeedsAndIgnoresTheRest)
{
    tvtest::TTestLabelContext doc;
    // Reference element, then the same with the data field first, with "bar_" texts and
    // a "data" attribute: all three read the same.
    const QString variants[] = {
        kFullBase + kDataField,
        kDataField + kFullBase,
        QStringLiteral("<bar_ean13>x</bar_ean13>") + QString(kFullBase).replace(QLatin1String("type="),
                                                                                QLatin1String("data=\"9\" type=")) +
            kDataField + QStringLiteral("<bar_aztec/>"),
    };
    // The same expectations hold for all three variants, so neither the order of the elements nor
    // unknown neighbours may have an effect.
    for (const QString& v : variants) {
        auto atom = LoadObjectText(BarcodeObjectXml(v), &doc);
        ASSERT_TRUE(atom) << v.toStdString();
        auto* b = dynamic_cast<TGraphBarcode*>(atom.get());
        EXPECT_EQ(b->GetBarcodeType(), 12);
        EXPECT_EQ(b->GetPrintRatio(), 3.0);
        EXPECT_EQ(b->GetModuleWidth(), 4);
        EXPECT_EQ(b->GetOrientation(), 2);
        EXPECT_TRUE(b->GetCheckDigit());
        EXPECT_EQ(b->GetCheckDigitChar(), QStringLiteral("Y"));
        EXPECT_EQ(b->GetInterpretationLine(), 3);
        // In the third variant the base element carries data="9"; reading the data from there
        // would give 9 here.
        EXPECT_EQ(b->GetData(), QStringLiteral("4006381333931"));
        EXPECT_EQ(b->GetDataFieldTyp(), dftDialogeingabe);
        EXPECT_EQ(b->GetSequence(), 2);
    }

    // Missing attributes read as empty texts.
    auto sparse = LoadObjectText(
        BarcodeObjectXml(QStringLiteral("<graphbarcodebase type=\"Code 39\"/>") + kDataField), &doc);
    ASSERT_TRUE(sparse);
    auto* s = dynamic_cast<TGraphBarcode*>(sparse.get());
    // A missing ratio gives 0 and not the constructor's 2.0: loading overwrites the default even
    // when the attribute is absent.
    EXPECT_EQ(s->GetPrintRatio(), 0.0);
    EXPECT_FALSE(s->GetCheckDigit());
    EXPECT_EQ(s->GetModuleWidth(), 1);  // no width reads as 0, which is clamped
}

// Both child elements and a known symbology are required, and the factory answers null without
// them. The two parts used here load when combined in the test above, so it is the missing or
// altered part that causes the refusal.
TEST(GraphBarcode, RefusesIncompleteElements)
{
    tvtest::TTestLabelContext doc;
    const QString cases[] = {
        BarcodeObjectXml(kFullBase),                                                            // no datafield
        BarcodeObjectXml(kDataField),                                                           // no graphbarcodebase
        QStringLiteral("<object type=\"barcode\"><graphbase ysizemm=\"5\"/></object>"),        // no graphbarcode
        BarcodeObjectXml(QString(kFullBase).replace(QLatin1String("EAN 13"), QLatin1String("Nonsense")) + kDataField),
        BarcodeObjectXml(QStringLiteral("<graphbarcodebase/>") + kDataField),                  // no symbology
    };
    for (const QString& c : cases)
        EXPECT_FALSE(LoadObjectText(c, &doc)) << c.toStdString();
}

// The data passes two decoders: the XML parser turns &quot; into quotes, then the object's own
// escaping turns \0d\0a into a line break.
TEST(GraphBarcode, FormulaTextGoesToTheFormulaTree)
{
    tvtest::TTestLabelContext doc;
    auto atom = LoadObjectText(
        BarcodeObjectXml(kFullBase + QStringLiteral("<datafield datafieldtyp=\"2\" data=\"CONCAT(&quot;A&quot;,\\0d\\0a"
                                                    "&quot;B&quot;)\"/>")),
        &doc);
    ASSERT_TRUE(atom);
    auto* b = dynamic_cast<TGraphBarcode*>(atom.get());
    // The data field keeps the line break, while the formula tree gets the text without it. The
    // two must not be expected to be equal.
    EXPECT_EQ(b->GetData(), QStringLiteral("CONCAT(\"A\",\r\n\"B\")"));
    EXPECT_EQ(b->ParseNode().GetFormula(), QStringLiteral("CONCAT(\"A\",\"B\")"));
    // Parsed on load.
    EXPECT_EQ(b->ParseNode().GetFunctionName(), QStringLiteral("CONCAT"));
    // The function name and the missing error show that the tree was built while loading, without
    // a separate call.
    EXPECT_FALSE(b->ParseNode().HasError());
}

// Besides the stored settings the clone must carry the parse node and the current database value,
// which stand for state outside the XML.
TEST(GraphBarcode, CloneCopiesBothBasesIndependently)
{
    tvtest::TTestLabelContext doc, other;
    TGraphBarcode b(&doc);
    FillBarcode(b);
    // Switches the filled barcode from a counter to a formula, the kind of content the parse node
    // belongs to.
    b.SetDataFieldTyp(dftFormel);
    b.ParseNode().SetFormula(QStringLiteral("X"));
    b.SetDatabaseValue(QStringLiteral("db"));
    TGraphObjPtrVectType target;
    TGraphAtom* copy = b.Clone(target, &other);
    // The clone is both returned and entered in the vector.
    ASSERT_EQ(target.size(), 1u);
    auto* c = dynamic_cast<TGraphBarcode*>(copy);
    ASSERT_NE(c, nullptr);
    // The copy belongs to the context given to Clone, not to that of its source, while the id is
    // taken over unchanged.
    EXPECT_EQ(c->GetEtikette(), &other);
    EXPECT_EQ(c->GetId(), b.GetId());
    EXPECT_EQ(c->GetAddInfo1(), QStringLiteral("12"));
    EXPECT_EQ(c->GetData(), b.GetData());
    EXPECT_EQ(c->ParseNode().GetFormula(), QStringLiteral("X"));
    EXPECT_EQ(c->GetDatabaseValue(), QStringLiteral("db"));
    // The original is changed only after the comparisons above. A copy that shared the parse node
    // or the data would now show the new values.
    b.ParseNode().SetFormula(QStringLiteral("Y"));
    b.SetData(QStringLiteral("changed"));
    EXPECT_EQ(c->ParseNode().GetFormula(), QStringLiteral("X"));
    EXPECT_NE(c->GetData(), b.GetData());
    // The vector holds plain pointers and frees nothing, so the test deletes the copy once, by
    // itself.
    delete copy;
}

// A module width outside the symbology's range is loaded at the nearest limit and noted
// with the label (which tells the user once the file has loaded).
TEST(GraphBarcode, ModuleWidthOutsideTheSymbologyIsClampedOnLoad)
{
    // The rows give the limits: Code 39 takes 1 to 50, with 50 itself still inside, Aztec ends at
    // 10, and DataMatrix accepts 200. The limit thus depends on the symbology, which has to be
    // known before the width is judged.
    struct Row {
        const char* type;
        const char* width;
        int loaded;
    } rows[] = {{"Code 39", "0", 1}, {"Code 39", "500", 50}, {"Aztec", "11", 10}, {"DataMatrix", "200", 200},
                {"Code 39", "-4", 1},  {"Code 39", "50", 50}};
    // One context serves all the rows, so the notes pile up in row order and are compared as one
    // list at the end.
    tvtest::TTestLabelContext doc;
    int i = 0;
    for (const Row& r : rows) {
        // The running number goes into the object's name, by which each note can be matched to its
        // row. It fills %1 first; the second arg call then replaces the remaining three in a
        // single pass.
        const QString xml =
            QStringLiteral("<object type=\"barcode\"><graphbase ysizemm=\"5\" name=\"BAR %1\"/><graphbarcode>"
                           "<graphbarcodebase type=\"%2\" modulewidth=\"%3\"/>%4</graphbarcode></object>")
                .arg(++i)
                .arg(QString::fromLatin1(r.type), QString::fromLatin1(r.width), kDataField);
        auto atom = LoadObjectText(xml, &doc);
        ASSERT_TRUE(atom) << r.width;
        EXPECT_EQ(dynamic_cast<TGraphBarcode*>(atom.get())->GetModuleWidth(), r.loaded) << r.type << r.width;
    }
    // Rows 4 and 6 lie within the range: nothing noted.
    EXPECT_EQ(doc.GetAdjustedValues(),
              (QStringList{QStringLiteral("BAR 1 modulewidth 0 -> 1"), QStringLiteral("BAR 2 modulewidth 500 -> 50"),
                           QStringLiteral("BAR 3 modulewidth 11 -> 10"), QStringLiteral("BAR 5 modulewidth -4 -> 1")}));
}

// A faulty formula is milder than a missing element: the object loads, the text is kept as it was,
// and the parse node reports the error.
TEST(GraphBarcode, FormulaThatDoesNotParseStillLoads)
{
    tvtest::TTestLabelContext doc;
    auto atom = LoadObjectText(
        BarcodeObjectXml(kFullBase + QStringLiteral("<datafield datafieldtyp=\"2\" data=\"CONCAT((\"/>")), &doc);
    ASSERT_TRUE(atom);
    EXPECT_EQ(dynamic_cast<TGraphBarcode*>(atom.get())->ParseNode().GetFormula(), QStringLiteral("CONCAT(("));
    EXPECT_TRUE(dynamic_cast<TGraphBarcode*>(atom.get())->ParseNode().HasError());
}
