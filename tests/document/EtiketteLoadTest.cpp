#include <gtest/gtest.h>

#include "barcode/GraphBarcode.h"
#include "common/TestUtil.h"
#include "core/TranslatedText.h"
#include "document/EtiketteTestAccess.h"
#include "labelfile/XmlBinding.h"
#include "model/GraphLabel.h"
#include "model/GraphSync.h"
#include "platform/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include <vector>

namespace {

class MessageCapture {
public:
    MessageCapture()
    {
        SetMessageBoxHandler([this](const QString& text, const QString&, TMsgIcon icon, int) {
            texts << text;
            icons.push_back(icon);
            return int(mrOk);
        });
    }
    ~MessageCapture() { SetMessageBoxHandler(nullptr); }
    QStringList texts;
    std::vector<TMsgIcon> icons;
};

const QString kLabel = QStringLiteral("<label width=\"80.000\" height=\"30.000\" left=\"2.000\"/>");
const QString kSync = QStringLiteral(
    "<object type=\"syncmarker\"><graphbase xposmm=\"1.000\" ysizemm=\"4.000\" printable=\"TRUE\" "
    "name=\"Synchronmarke\"/><graphsync/></object>");

QString Barcode(const QString& name, const QString& graphbase = QString())
{
    const QString base = graphbase.isEmpty()
                             ? QStringLiteral("<graphbase ysizemm=\"8.000\" name=\"%1\" printable=\"TRUE\"/>").arg(name)
                             : graphbase;
    return QStringLiteral("<object type=\"barcode\">%1<graphbarcode><graphbarcodebase type=\"Code 128\" "
                          "printratio=\"2.000\" modulewidth=\"3\"/><datafield data=\"%2\"/></graphbarcode></object>")
        .arg(base, name);
}

QString LabelData(const QString& body) { return QStringLiteral("<labeldata>") + body + QStringLiteral("</labeldata>"); }

QString System(const QString& zoom) { return QStringLiteral("<system version=\"1.8\" zoomfactor=\"%1\"/>").arg(zoom); }

// The text as a label file: UTF-16 little-endian with byte-order mark.
QString WriteUtf16File(const QString& name, const QString& xml)
{
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>") + xml;
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    const QString path = tvtest::TestHome() + QLatin1Char('/') + name;
    EXPECT_TRUE(tvtest::WriteFileBytes(path, bytes));
    return path;
}

// A new empty label: the three fixed elements and the page's defaults.
void ExpectNewEmptyLabel(TEtikette& doc, const std::string& what)
{
    const auto& main = TEtiketteTestAccess::Main(doc);
    ASSERT_EQ(main.size(), 3u) << what;
    EXPECT_EQ(main[0]->GetType(), TGraphAtomType::eActLabel) << what;
    EXPECT_EQ(main[1]->GetType(), TGraphAtomType::eNextLabel) << what;
    EXPECT_EQ(main[2]->GetType(), TGraphAtomType::eSync) << what;
    EXPECT_EQ(main[0]->GetName(), QStringLiteral("Aktuelle Etikette")) << what;
    EXPECT_EQ(doc.GetLabelWidth(), 60.0) << what;
    EXPECT_FALSE(doc.GetGraphSync()->GetPrintable()) << what;
    EXPECT_EQ(TEtiketteTestAccess::Top(doc).size(), 3u) << what;
    EXPECT_EQ(doc.GetZoomFactor(), 1.0) << what;
}

}  // namespace

TEST(EtiketteLoad, PlacesFixedElementsAndAppendsObjects)
{
    TEtikette doc;
    // The sync mark stands after the user objects in the file; it still goes to index 2.
    ASSERT_TRUE(doc.LoadFromXmlText(LabelData(kLabel + Barcode(QStringLiteral("B1")) + Barcode(QStringLiteral("B2")) +
                                              kSync + System(QStringLiteral("2.000")))));
    const auto& main = TEtiketteTestAccess::Main(doc);
    ASSERT_EQ(main.size(), 5u);
    EXPECT_EQ(main[0]->GetName(), QStringLiteral("Aktuelle Etikette"));
    EXPECT_NE(dynamic_cast<TGraphLabel*>(main[0]), nullptr);
    EXPECT_EQ(main[1]->GetType(), TGraphAtomType::eNextLabel);
    EXPECT_EQ(main[1]->GetName(), QStringLiteral("Nächste Etikette"));
    EXPECT_NE(dynamic_cast<TGraphSync*>(main[2]), nullptr);
    EXPECT_TRUE(main[2]->GetPrintable());
    EXPECT_EQ(main[2]->GetXPos(), 1.0);
    EXPECT_EQ(doc.GetObject(0)->GetName(), QStringLiteral("B1"));
    EXPECT_EQ(doc.GetObject(1)->GetName(), QStringLiteral("B2"));
    for (const TGraphAtom* a : main)
        EXPECT_EQ(a->GetEtikette(), &doc);
    // Text mode takes no zoom from the file.
    EXPECT_EQ(doc.GetZoomFactor(), 1.0);

    // Unknown elements are skipped; a root of another name is read the same way.
    TEtikette third;
    EXPECT_TRUE(third.LoadFromXmlText(QStringLiteral("<root><unknown a=\"1\"/>") + kLabel + kSync +
                                      QStringLiteral("<object2/></root>")));
    EXPECT_EQ(third.GetObjectCount(), 0);
}

TEST(EtiketteLoad, FileModeReadsSystemWhereverItStands)
{
    struct Case {
        const char* name;
        QString body;
        double zoom;
    };
    const Case cases[] = {
        {"system first", System(QStringLiteral("2.000")) + kLabel + kSync, 2.0},
        {"system last", kLabel + kSync + Barcode(QStringLiteral("B")) + System(QStringLiteral("1.500")), 1.5},
        {"later system wins", System(QStringLiteral("2.000")) + kLabel + kSync + System(QStringLiteral("3.000")), 3.0},
        {"zero zoom", kLabel + kSync + System(QStringLiteral("0.000")), 1.0},
        {"unreadable zoom", kLabel + kSync + System(QStringLiteral("abc")), 1.0},
        {"no system", kLabel + kSync, 1.0},
        {"zoom above the range", kLabel + kSync + System(QStringLiteral("9.000")), 5.0},
        {"zoom below the range", kLabel + kSync + System(QStringLiteral("0.100")), 0.25},
    };
    for (const auto& c : cases) {
        MessageCapture capture;
        TEtikette doc;
        std::uint8_t result = 99;
        const QString path = WriteUtf16File(QStringLiteral("system.tv"), LabelData(c.body));
        ASSERT_TRUE(doc.LoadFromFile(path, result)) << c.name;
        EXPECT_EQ(result, 0) << c.name;
        EXPECT_DOUBLE_EQ(doc.GetZoomFactor(), c.zoom) << c.name;
        EXPECT_TRUE(capture.texts.isEmpty()) << c.name;
    }
}

TEST(EtiketteLoad, DamagedFilesFailCleanly)
{
    const QString deep = QString(QStringLiteral("<a>")).repeated(5000) + QString(QStringLiteral("</a>")).repeated(5000);
    const QString huge = QString(2 * 1024 * 1024, QLatin1Char('x'));
    const QString valid = LabelData(kLabel + kSync + Barcode(QStringLiteral("B")));
    // The reason told below the load error: the text of the key, with its numbers.
    const QString object2 = FormatTranslatedText(QStringLiteral("IDT_LOADREASON_OBJECT"), {QStringLiteral("2"),
                                                                                          QStringLiteral("%1")});
    const QString fixed = GetTranslatedText("IDT_LOADREASON_FIXED");
    struct Case {
        const char* name;
        QString xml;
        QString reason;
    };
    const Case cases[] = {
        {"not xml", QStringLiteral("this is not a label"), GetTranslatedText("IDT_LOADREASON_EMPTY")},
        // Cut after the "<" of "</object>": the parser stops there, behind the 39
        // characters of the declaration.
        {"truncated", valid.left(valid.size() - 20),
         FormatTranslatedText(QStringLiteral("IDT_LOADREASON_XMLEND"),
                              {QStringLiteral("1"), QString::number(39 + valid.size() - 20)})},
        {"damaged in its second line", LabelData(kLabel + QStringLiteral("\n  <object type=\"box\" <graphbase/>")),
         FormatTranslatedText(QStringLiteral("IDT_LOADREASON_XML"), {QStringLiteral("2"), QStringLiteral("22")})},
        {"root only", QStringLiteral("<labeldata/>"), fixed},
        {"no label page", LabelData(kSync + Barcode(QStringLiteral("B"))), fixed},
        {"no sync mark", LabelData(kLabel + Barcode(QStringLiteral("B"))), fixed},
        {"sync mark before the page", LabelData(kSync + kLabel), fixed},
        {"type in other case", LabelData(kLabel + kSync + QString(Barcode(QStringLiteral("B"))).replace(
                                                              QLatin1String("\"barcode\""), QLatin1String("\"Barcode\""))),
         object2.arg(QStringLiteral("Barcode"))},
        {"fixed element as object", LabelData(kLabel + kSync + QString(Barcode(QStringLiteral("B"))).replace(
                                                                   QLatin1String("\"barcode\""), QLatin1String("\"label\""))),
         object2.arg(QStringLiteral("label"))},
        {"kind without class yet", LabelData(kLabel + kSync + QString(Barcode(QStringLiteral("B"))).replace(
                                                                  QLatin1String("\"barcode\""), QLatin1String("\"line\""))),
         object2.arg(QStringLiteral("line"))},
        {"missing ysizemm", LabelData(kLabel + kSync + Barcode(QStringLiteral("B"), QStringLiteral("<graphbase/>"))),
         object2.arg(QStringLiteral("barcode"))},
        {"barcode without data field",
         LabelData(kLabel + kSync +
                   QString(Barcode(QStringLiteral("B"))).replace(QRegularExpression(QStringLiteral("<datafield[^>]*>")),
                                                                 QString())),
         object2.arg(QStringLiteral("barcode"))},
        {"two sync marks", LabelData(kLabel + kSync + Barcode(QStringLiteral("B")) + kSync), fixed},
        {"two label pages", LabelData(kLabel + kSync + kLabel), fixed},
        {"huge attribute", LabelData(kLabel + kSync + Barcode(huge)),
         FormatTranslatedText(QStringLiteral("IDT_LOADREASON_VALUE"), {QStringLiteral("1048576")})},
        {"deep nesting", LabelData(kLabel + kSync + deep),
         FormatTranslatedText(QStringLiteral("IDT_LOADREASON_DEPTH"), {QStringLiteral("256")})},
        {"wrong value types", LabelData(kLabel + kSync + Barcode(QStringLiteral("B"),
                                                                 QStringLiteral("<graphbase xposmm=\"x\" ysizemm=\"\" "
                                                                                "printable=\"maybe\"/>")) +
                                        QStringLiteral("<object type=\"syncmarker\"/>")),
         FormatTranslatedText(QStringLiteral("IDT_LOADREASON_OBJECT"), {QStringLiteral("3"), QStringLiteral("syncmarker")})},
        {"a document type declaration", QStringLiteral("<!DOCTYPE labeldata>") + valid,
         GetTranslatedText("IDT_LOADREASON_FORM")},
    };
    for (const auto& c : cases) {
        // Text mode: the error goes to the trace, never into a message box.
        {
            MessageCapture capture;
            TEtikette doc;
            TEtiketteTestAccess::Add(doc, new TGraphBarcode(&doc));
            EXPECT_FALSE(doc.LoadFromXmlText(c.xml)) << c.name;
            ExpectNewEmptyLabel(doc, c.name);
            EXPECT_TRUE(capture.texts.isEmpty()) << c.name;
        }
        // File mode: result 6 and one warning with the translated load error and why.
        {
            MessageCapture capture;
            TEtikette doc;
            TEtiketteTestAccess::Add(doc, new TGraphBarcode(&doc));
            doc.PushUndo();
            std::uint8_t result = 0;
            const QString path = WriteUtf16File(QStringLiteral("damaged.tv"), c.xml);
            EXPECT_FALSE(doc.LoadFromFile(path, result)) << c.name;
            EXPECT_EQ(result, C_LoadErrorResult) << c.name;
            ExpectNewEmptyLabel(doc, c.name);
            EXPECT_EQ(TEtiketteTestAccess::UndoSlot(doc, 0), nullptr) << c.name;
            ASSERT_EQ(capture.texts.size(), 1) << c.name;
            EXPECT_EQ(capture.texts[0].toStdString(), (GetTranslatedText("IDT_LOADERROR") + QLatin1Char('\n') + c.reason).toStdString()) << c.name;
            EXPECT_EQ(capture.icons[0], TMsgIcon::Warning) << c.name;
        }
    }
}

TEST(EtiketteLoad, UnreadableSourcesFail)
{
    const QString folder = tvtest::TestHome() + QStringLiteral("/a-folder.tv");
    QDir().mkpath(folder);
    const QString fifo = tvtest::TestHome() + QStringLiteral("/fifo.tv");
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString empty = WriteUtf16File(QStringLiteral("empty.tv"), QString());
    const QString latin1 = tvtest::TestHome() + QStringLiteral("/latin1.tv");
    ASSERT_TRUE(tvtest::WriteFileBytes(latin1, "<labeldata><label bemerkung=\"K\xe4se\"/></labeldata>"));
    // Beyond the size bound without taking the disk space: a file with a hole.
    const QString large = tvtest::TestHome() + QStringLiteral("/large.tv");
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(TXMLDocument::kMaxFileBytes + 1));
    }
    const QString notFile = GetTranslatedText("IDT_LOADREASON_NOTFILE");
    struct Case {
        QString path;
        QString reason;
    };
    const Case cases[] = {
        {tvtest::TestHome() + QStringLiteral("/missing.tv"),
         FormatTranslatedText(QStringLiteral("IDT_LOADREASON_READ"), {QString::fromLocal8Bit(std::strerror(ENOENT))})},
        {folder, notFile},
        {fifo, notFile},
        {QStringLiteral("/dev/zero"), notFile},
        {empty, GetTranslatedText("IDT_LOADREASON_EMPTY")},
        {latin1, GetTranslatedText("IDT_LOADREASON_ENCODING")},
        {large, FormatTranslatedText(QStringLiteral("IDT_LOADREASON_TOOLARGE"),
                                     {QString::number(TXMLDocument::kMaxFileBytes)})},
    };
    for (const Case& c : cases) {
        const std::string what = c.path.toStdString();
        MessageCapture capture;
        TEtikette doc;
        std::uint8_t result = 0;
        EXPECT_FALSE(doc.LoadFromFile(c.path, result)) << what;
        EXPECT_EQ(result, C_LoadErrorResult) << what;
        ExpectNewEmptyLabel(doc, what);
        ASSERT_EQ(capture.texts.size(), 1) << what;
        EXPECT_EQ(capture.texts[0].toStdString(), (GetTranslatedText("IDT_LOADERROR") + QLatin1Char('\n') + c.reason).toStdString()) << what;
    }
    QFile::remove(large);
    TEtikette doc;
    EXPECT_FALSE(doc.LoadFromXmlText(QString()));
    ExpectNewEmptyLabel(doc, "empty text");
}

TEST(EtiketteLoad, EntitiesAreNotExpanded)
{
    const QString bomb = QStringLiteral(
        "<!DOCTYPE labeldata [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
        "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>");
    TEtikette doc;
    const bool loaded = doc.LoadFromXmlText(bomb + LabelData(kLabel + kSync + Barcode(QStringLiteral("&e;"))));
    if (loaded) {
        ASSERT_EQ(doc.GetObjectCount(), 1);
        EXPECT_LT(doc.GetObject(0)->GetName().size(), 100);
    } else {
        ExpectNewEmptyLabel(doc, "entities");
    }
}
