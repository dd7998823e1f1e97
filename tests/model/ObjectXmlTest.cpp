/*
 * Checks how label objects are made from XML and written back to it. ObjectXml puts an object
 * element together as text, Parsed wraps it in a root and parses it, and Create passes the object
 * node to CreateObjectFromXml; a null result means the object was refused. The save test goes the
 * other way, from a barcode through SaveToXml to the nodes, and then loads what it wrote. In each
 * test the label context is declared before the objects, which keep a pointer to it, so that it is
 * destroyed after them.
 */
#include <gtest/gtest.h>

#include "barcode/GraphBarcode.h"
#include "common/TestLabelContext.h"
#include "core/XmlAttribute.h"
#include "document/ObjectFactory.h"
#include "labelfile/LabelFile.h"
#include "model/GraphAtom.h"
#include "model/GraphBild.h"
#include "model/GraphSync.h"

#include <memory>
#include <vector>

namespace {

// A complete barcode element. It is also given to types that must be refused, so that a refusal
// cannot come from a missing element.
const char* const kBarcodeKind =
    "<graphbarcode><graphbarcodebase type=\"Code 39\" printratio=\"2.500\" modulewidth=\"2\" orientation=\"1\" "
    "checkdigit=\"FALSE\" interpretationline=\"2\"/><datafield datafieldtyp=\"0\" data=\"123\"/></graphbarcode>";

// Parses "<labeldata>" + body + "</labeldata>" and keeps the document alive.
struct Parsed {
    IXMLDocument doc;
    explicit Parsed(const QString& body)
    {
        doc = LoadLabelXmlText(QStringLiteral("<labeldata>") + body + QStringLiteral("</labeldata>"));
    }
    // Counts from 0 over the siblings named "object" and skips other elements. Past the last one
    // the pugi node is null and goes to NodeFor like that. The document must have parsed, since
    // doc is used here without a check.
    IXMLNode Object(int n = 0) const
    {
        pugi::xml_node node = doc->DocumentElement()->Node().child("object");
        while (n-- > 0)
            node = node.next_sibling("object");
        return doc->NodeFor(node);
    }
};

QString ObjectXml(const QString& typeAttr, const QString& graphbase, const QString& kind)
{
    // typeAttr brings its own leading blank, as in ' type="graphic"', so an empty string gives an
    // object without attributes. The three texts go in with a single arg call, which does not look
    // for place markers inside the inserted text.
    return QStringLiteral("<object%1>%2%3</object>").arg(typeAttr, graphbase, kind);
}

// Null has two meanings here: the text did not parse, which also records a test failure, or the
// factory refused the object. The parsed document ends with this call, so the checks on the
// returned object also show that it holds its own values. An EXPECT and a separate return are used
// because ASSERT cannot leave a function that returns a value.
std::unique_ptr<TGraphAtom> Create(const QString& xml, tvtest::TTestLabelContext* doc, const QString& version = QString())
{
    Parsed p(xml);
    EXPECT_TRUE(p.doc) << xml.toStdString();
    if (!p.doc)
        return nullptr;
    return std::unique_ptr<TGraphAtom>(CreateObjectFromXml(p.Object(), doc, version));
}

// Names come in document order, so comparing the list checks the order of writing as well as the
// set of names.
QStringList AttributeNames(const pugi::xml_node& node)
{
    QStringList names;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        names << QString::fromUtf8(a.name());
    return names;
}

QStringList ChildNames(const pugi::xml_node& node)
{
    QStringList names;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        names << QString::fromUtf8(c.name());
    return names;
}

// All values differ from what a missing attribute would give, so one that is not read shows up. In
// the name, the backslash is stored as \5c: the file holds A\5cB and the object must answer A\B.
const QString kBase = QStringLiteral(
    "<graphbase xposmm=\"1.500\" yposmm=\"2.000\" xsizemm=\"30.000\" ysizemm=\"10.250\" name=\"A\\5cB\" "
    "printable=\"TRUE\" blackcovering=\"TRUE\" locked=\"TRUE\" id=\"{ID}\"/>");

}  // namespace

TEST(ObjectFactory, CreatesOnlyStoredKindsByExactName)
{
    tvtest::TTestLabelContext doc;
    struct Case {
        const char* typeAttr;
        bool created;
    };
    // Apart from the two stored kinds these are near misses: a capital letter, a trailing blank,
    // an empty or absent type, and names that are not created from a file.
    const Case cases[] = {
        {" type=\"barcode\"", true},  {" type=\"syncmarker\"", true}, {" type=\"Barcode\"", false},
        {" type=\"label\"", false},   {" type=\"next-label\"", false}, {" type=\"x-ruler\"", false},
        {" type=\"undef\"", false},   {" type=\"\"", false},          {"", false},
        {" type=\"barcode \"", false},
    };
    for (const auto& c : cases) {
        // Each type gets a matching own element and the full graphbase, so the type text alone
        // decides the outcome.
        const QString kind = QString::fromLatin1(c.typeAttr).contains(QLatin1String("sync"))
                                 ? QStringLiteral("<graphsync/>")
                                 : QString::fromLatin1(kBarcodeKind);
        auto atom = Create(ObjectXml(QString::fromLatin1(c.typeAttr), kBase, kind), &doc);
        EXPECT_EQ(atom != nullptr, c.created) << c.typeAttr;
        if (atom) {
            EXPECT_EQ(atom->GetEtikette(), &doc);
        }
    }
}

TEST(ObjectFactory, MakesTheClassOfTheKind)
{
    tvtest::TTestLabelContext doc;
    auto image = Create(ObjectXml(QStringLiteral(" type=\"graphic\""), kBase, QStringLiteral("<graphimage/>")), &doc);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetType(), TGraphAtomType::eGraphic);
    EXPECT_NE(dynamic_cast<TGraphBild*>(image.get()), nullptr);
    auto barcode = Create(ObjectXml(QStringLiteral(" type=\"barcode\""), kBase, QString::fromLatin1(kBarcodeKind)), &doc);
    ASSERT_TRUE(barcode);
    EXPECT_NE(dynamic_cast<TGraphBarcode*>(barcode.get()), nullptr);
    // The kind's own element is required: an image element does not make a barcode.
    EXPECT_FALSE(Create(ObjectXml(QStringLiteral(" type=\"barcode\""), kBase, QStringLiteral("<graphimage/>")), &doc));
}

TEST(ObjectFactory, ReadsGraphbase)
{
    tvtest::TTestLabelContext doc;
    auto atom = Create(ObjectXml(QStringLiteral(" type=\"barcode\""), kBase, QString::fromLatin1(kBarcodeKind)), &doc);
    ASSERT_TRUE(atom);
    EXPECT_EQ(atom->GetType(), TGraphAtomType::eBarcode);
    EXPECT_DOUBLE_EQ(atom->GetXPos(), 1.5);
    EXPECT_DOUBLE_EQ(atom->GetYPos(), 2.0);
    EXPECT_DOUBLE_EQ(atom->GetWidth(), 30.0);
    EXPECT_DOUBLE_EQ(atom->GetHeight(), 10.25);
    EXPECT_EQ(atom->GetName(), QStringLiteral("A\\B"));
    EXPECT_TRUE(atom->GetPrintable());
    EXPECT_TRUE(atom->GetBlackCovering());
    EXPECT_TRUE(atom->GetLocked());
    EXPECT_EQ(atom->GetId(), QStringLiteral("{ID}"));
}

TEST(ObjectFactory, MissingAttributesAndElements)
{
    tvtest::TTestLabelContext doc;
    const QString barcode = QString::fromLatin1(kBarcodeKind);
    const QString type = QStringLiteral(" type=\"barcode\"");

    // Without "printable" the object is not printable, unlike a new one.
    auto a = Create(ObjectXml(type, QStringLiteral("<graphbase ysizemm=\"1.000\"/>"), barcode), &doc);
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->GetPrintable());
    // One sum covers three values: each missing position or width has to read as 0.
    EXPECT_EQ(a->GetXPos() + a->GetYPos() + a->GetWidth(), 0.0);
    EXPECT_TRUE(a->GetName().isEmpty());
    // 38 characters is a GUID in braces: 32 hex digits, 4 hyphens and 2 braces.
    EXPECT_EQ(a->GetId().size(), 38);  // made on load

    // An empty height reads 0; a missing one makes the element unreadable.
    auto b = Create(ObjectXml(type, QStringLiteral("<graphbase ysizemm=\"\"/>"), barcode), &doc);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GetHeight(), 0.0);
    // The position is there but ysizemm is not, so this refusal depends on the height alone.
    EXPECT_FALSE(Create(ObjectXml(type, QStringLiteral("<graphbase xposmm=\"1.000\"/>"), barcode), &doc));

    EXPECT_FALSE(Create(ObjectXml(type, QString(), barcode), &doc));                    // no graphbase
    EXPECT_FALSE(Create(ObjectXml(type, QString(), QString()), &doc));                  // no children
    // Element names are case-sensitive; the height is present here, so only the spelling can cause
    // the refusal.
    EXPECT_FALSE(Create(ObjectXml(type, QStringLiteral("<GraphBase ysizemm=\"1\"/>"), barcode), &doc));
    EXPECT_FALSE(Create(ObjectXml(type, kBase, QString()), &doc));                      // no own element

    // Only the first "graphbase" counts.
    auto c = Create(ObjectXml(type,
                              QStringLiteral("<graphbase xposmm=\"7.000\" ysizemm=\"1.000\"/>"
                                             "<graphbase xposmm=\"9.000\" ysizemm=\"1.000\"/>"),
                              barcode),
                    &doc);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetXPos(), 7.0);
}

TEST(ObjectFactory, SyncMarkNeedsNoOwnElement)
{
    tvtest::TTestLabelContext doc;
    // The first round has no own element at all, the second one with an attribute of no meaning;
    // both must give the same sync mark.
    for (const QString& kind : {QString(), QStringLiteral("<graphsync dummy=\"x\"/>")}) {
        auto atom = Create(ObjectXml(QStringLiteral(" type=\"syncmarker\""),
                                     QStringLiteral("<graphbase xposmm=\"3.000\" ysizemm=\"2.000\" "
                                                    "printable=\"TRUE\"/>"),
                                     kind),
                           &doc);
        ASSERT_TRUE(atom);
        EXPECT_EQ(atom->GetType(), TGraphAtomType::eSync);
        EXPECT_NE(dynamic_cast<TGraphSync*>(atom.get()), nullptr);
        EXPECT_FALSE(atom->GetAddLeftMargin());
        EXPECT_TRUE(atom->GetPrintable());
        EXPECT_EQ(atom->GetXPos(), 3.0);
    }
}

TEST(ObjectSave, WritesObjectGraphbaseAndMakesIdOnce)
{
    tvtest::TTestLabelContext doc;
    TGraphBarcode barcode(&doc);
    barcode.SetXPos(-1.5);
    barcode.SetYPos(2);
    barcode.SetWidth(30);
    barcode.SetHeight(10.25);
    barcode.SetName(QStringLiteral("A\\B\n"));
    barcode.SetLocked(true);
    // A new object has no id. The first save makes one, and the checks below depend on it being
    // empty up to here.
    ASSERT_TRUE(barcode.GetId().isEmpty());

    IXMLDocument xml = NewXMLDocument();
    barcode.SaveToXml(xml);
    const QString id = barcode.GetId();
    EXPECT_EQ(id.size(), 38);
    // The second save into the same document appends another object element instead of replacing
    // the first, and must reuse the id made before.
    barcode.SaveToXml(xml);
    EXPECT_EQ(barcode.GetId(), id);

    const pugi::xml_node root = xml->DocumentElement()->Node();
    EXPECT_EQ(ChildNames(root), QStringList({QStringLiteral("object"), QStringLiteral("object")}));
    const pugi::xml_node object = root.child("object");
    EXPECT_EQ(AttributeNames(object), QStringList({QStringLiteral("type")}));
    EXPECT_EQ(ReadXmlAttribute(object, QStringLiteral("type")), QStringLiteral("barcode"));
    EXPECT_EQ(ChildNames(object), QStringList({QStringLiteral("graphbase"), QStringLiteral("graphbarcode")}));
    const pugi::xml_node base = object.child("graphbase");
    // Joined into one text, the comparison fixes the order of the attributes too, not just their
    // presence.
    EXPECT_EQ(AttributeNames(base).join(QLatin1Char(',')),
              QStringLiteral("xposmm,yposmm,xsizemm,ysizemm,name,printable,blackcovering,locked,id"));
    // A negative position is not stored as its plain decimal text: -1.5 becomes -2.500, which fits
    // a whole part rounded down to -2 plus a fraction of 0.500. The load at the end of this test
    // must turn the same text back into -1.5, so writing and reading have to change together.
    EXPECT_EQ(ReadXmlAttribute(base, QStringLiteral("xposmm")), QStringLiteral("-2.500"));
    EXPECT_EQ(ReadXmlAttribute(base, QStringLiteral("ysizemm")), QStringLiteral("10.250"));
    // Backslash and line feed are each stored as a backslash and two hex digits, 5c and 0a.
    EXPECT_EQ(ReadXmlAttribute(base, QStringLiteral("name")), QStringLiteral("A\\5cB\\0a"));
    // Printable was never set on this barcode, so TRUE is the value of a new object; on load a
    // missing attribute means the opposite.
    EXPECT_EQ(ReadXmlAttribute(base, QStringLiteral("printable")), QStringLiteral("TRUE"));
    EXPECT_EQ(ReadXmlAttribute(base, QStringLiteral("locked")), QStringLiteral("TRUE"));
    EXPECT_EQ(ReadXmlAttribute(base, QStringLiteral("id")), id);
    EXPECT_EQ(ReadXmlAttribute(root.child("object").next_sibling("object").child("graphbase"), QStringLiteral("id")),
              id);

    // Read back: the same object, and a copy keeps the id.
    std::unique_ptr<TGraphAtom> loaded(CreateObjectFromXml(xml->NodeFor(object), &doc, QString()));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetName(), barcode.GetName());
    EXPECT_EQ(loaded->GetId(), id);
    EXPECT_DOUBLE_EQ(loaded->GetXPos(), -1.5);
}
