// The label file as bytes: the exact saved form, round trips, the encodings read, the
// version wherever "system" stands, and loads that fail without changing anything.

#include "SampleLabel.h"

#include "common/TestUtil.h"
#include "core/XmlAttribute.h"
#include "labelfile/LabelFile.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace {

// EXPECT and not ASSERT, as ASSERT needs a function without a return value. After a failure the
// test goes on with whatever bytes holds, so the cause is the first message printed.
QByteArray Saved(const IXMLDocument& doc)
{
    QByteArray bytes;
    QString error;
    EXPECT_TRUE(SaveLabelFile(doc, bytes, &error)) << error.toStdString();
    return bytes;
}

// Reads the tree itself and not the binding, so the order is that of the file. A text node would
// show up as an empty name.
QStringList RootChildNames(const IXMLDocument& doc)
{
    QStringList names;
    for (pugi::xml_node n = doc->Dom().document_element().first_child(); n; n = n.next_sibling())
        names << QString::fromUtf8(n.name());
    return names;
}

// Without the flag no mark is written, whatever the encoding. encode() gives a lazy result that is
// turned into bytes on return, while the encoder still exists.
QByteArray Encode(const QString& text, QStringConverter::Encoding encoding, bool bom)
{
    QStringEncoder encoder(encoding, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

}  // namespace

TEST(LabelFile, SavesAsUtf16WithBomDeclarationAndNoIndentation)
{
    const QByteArray bytes = Saved(BuildSampleLabel());
    ASSERT_GE(bytes.size(), 2);
    EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xFE", 2));
    // Byte for byte: attribute orders as set, escaping, surrogate pair, no line breaks.
    const QByteArray expected = ToUtf16LeWithBom(SampleLabelText());
    EXPECT_EQ(bytes, expected);
    // A failed comparison of raw bytes is hard to read, so both sides are shown as text from the
    // first difference on. The mark is cut off before decoding. If one text is the beginning of
    // the other, i ends at the shorter length and that side prints nothing.
    if (bytes != expected) {
        QStringDecoder decoder(QStringConverter::Utf16LE);
        const QString got = decoder.decode(bytes.mid(2));
        const QString want = SampleLabelText();
        qsizetype i = 0;
        while (i < got.size() && i < want.size() && got[i] == want[i])
            ++i;
        ADD_FAILURE() << "first difference at " << i << ":\n got: " << got.mid(i, 80).toStdString()
                      << "\nwant: " << want.mid(i, 80).toStdString();
    }
}

TEST(LabelFile, SaveLoadSaveIsByteIdentical)
{
    const QByteArray first = Saved(BuildSampleLabel());
    QString error;
    const IXMLDocument loaded = LoadLabelFile(first, &error);
    ASSERT_NE(loaded, nullptr) << error.toStdString();
    EXPECT_EQ(loaded->Version(), "1.0");
    EXPECT_EQ(loaded->Encoding(), "UTF-16");
    EXPECT_EQ(Saved(loaded), first);

    // Also after the loaded tree was changed through the binding.
    const IXMLlabeldataType root = GetLabelData(loaded);
    ASSERT_NE(root, nullptr);
    // The position counts the root's children, not its objects: with label as child 0, the new
    // object lands right behind it and ahead of the others.
    root->Get_object()->Insert(1)->Set_type("line");
    root->Get_label()->Set_darknes("25");
    const QByteArray changed = Saved(loaded);
    const IXMLDocument again = LoadLabelFile(changed, &error);
    ASSERT_NE(again, nullptr) << error.toStdString();
    EXPECT_EQ(Saved(again), changed);
}

TEST(LabelFile, LoadedValuesReadBackByName)
{
    QString error;
    const IXMLDocument doc = LoadLabelFile(Saved(BuildSampleLabel()), &error);
    ASSERT_NE(doc, nullptr) << error.toStdString();
    // Goes past the binding to the stored names, so a getter and a setter that share the same
    // wrong name cannot hide it.
    const pugi::xml_node root = doc->Dom().document_element();
    const pugi::xml_node label = root.child("label");
    EXPECT_EQ(ReadXmlAttribute(label, "folie"), "A&B <x> \"y\" 'z'");
    EXPECT_EQ(ReadXmlAttribute(label, "farbband"), QString::fromUtf8("Größe"));
    // The backslash and "0a" are three plain characters here. The file layer does not turn them
    // into a line break.
    EXPECT_EQ(ReadXmlAttribute(label, "bemerkung"), "Zeile 1\\0aZeile 2");
    // Misspelt names are other attributes.
    EXPECT_EQ(ReadXmlAttribute(label, "darknes"), "20");
    EXPECT_EQ(ReadXmlAttribute(label, "darkness"), "");
    const pugi::xml_node text = root.find_child_by_attribute("object", "type", "text").child("graphtext");
    EXPECT_EQ(ReadXmlAttribute(text.child("datafield"), "data"), QString::fromUtf8("Größe 😀\\0aZeile 2"));
    const pugi::xml_node image = root.find_child_by_attribute("object", "type", "graphic").child("graphimage");
    EXPECT_EQ(ReadXmlAttribute(image, "filename"), "C:\\Bilder\\logo & co.png");

    // The typed getters give the same texts.
    const IXMLlabeldataType data = GetLabelData(doc);
    EXPECT_EQ(data->Get_label()->Get_folie(), "A&B <x> \"y\" 'z'");
    EXPECT_EQ(data->Get_database()->Get_Item(0)->Get_databaseselkrit()->Get_Item(0)->Get_kriterium(), ">=");
    EXPECT_EQ(data->Get_printhist()->Get_Item(0)->Get_printhistitem(0)->Get_printhistitemfielddata(0)->Get_value(),
              "4711");
    EXPECT_EQ(data->Get_object()->Count(), 7);
}

TEST(LabelFile, ValuesWithAnyCharacterSurviveSaveAndLoad)
{
    // The writers escape what they must; the binding itself keeps every text it is given,
    // blanks, line breaks and tabs included.
    const QString values[] = {
        QString(), QStringLiteral(" "), QStringLiteral("  lead and trail  "), QStringLiteral("a\r\nb\tc\rd\ne"),
        QStringLiteral("<&>\"'"), QStringLiteral("\\5c\\0d"), QString::fromUtf8("€ ÄÖÜ ß 日本 😀"),
        QStringLiteral("\x01\x1f"),
    };
    // XML turns a raw tab or line break inside an attribute into a blank on reading, so these must
    // be written as character references. The null QString at the front may come back as an empty
    // one; QString compares the two as equal.
    const IXMLDocument doc = NewXMLDocument();
    doc->SetEncoding("UTF-16");
    const IXMLlabelType label = GetLabelData(doc)->Get_label();
    int i = 0;
    for (const QString& v : values)
        label->SetAttribute(QStringLiteral("v%1").arg(i++), v);
    const QByteArray first = Saved(doc);
    QString error;
    const IXMLDocument loaded = LoadLabelFile(first, &error);
    ASSERT_NE(loaded, nullptr) << error.toStdString();
    // Back to zero, so that v0 to v7 are read in the order they were written.
    i = 0;
    for (const QString& v : values) {
        SCOPED_TRACE(i);
        EXPECT_EQ(GetLabelData(loaded)->Get_label()->GetAttribute(QStringLiteral("v%1").arg(i++)), v);
    }
    EXPECT_EQ(Saved(loaded), first);
}

TEST(LabelFile, TextChildElementsSurviveSaveAndLoad)
{
    // In element text a reader turns "\r\n" and a lone "\r" into "\n" unless they are written as
    // references, and "]]>" may not stand there unescaped. The single blank must not be dropped as
    // indentation.
    const QString values[] = {QStringLiteral("plain"), QStringLiteral(" "), QStringLiteral("a\r\nb\rc"),
                              QStringLiteral("]]> <&>")};
    for (const QString& v : values) {
        const IXMLDocument doc = NewXMLDocument();
        doc->SetEncoding("UTF-16");
        GetLabelData(doc)->Get_object()->Add()->Get_graphbarcode()->Set_bar_code128(v);
        const QByteArray first = Saved(doc);
        const IXMLDocument loaded = LoadLabelFile(first);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(GetLabelData(loaded)->Get_object()->Get_Item(0)->Get_graphbarcode()->Get_bar_code128(), v);
        EXPECT_EQ(Saved(loaded), first);
    }
}

TEST(LabelFile, RootChildrenKeepTheOrderTheyWereWrittenIn)
{
    QString error;
    const IXMLDocument doc = LoadLabelFile(Saved(BuildSampleLabel()), &error);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(RootChildNames(doc), (QStringList{"label", "object", "object", "object", "object", "object", "object",
                                                "object", "printlist", "printhist", "database", "system"}));
}

TEST(LabelFile, VersionIsReadFromSystemWhereverItStands)
{
    struct Case {
        const char* body;
        const char* version;
    };
    // The last system element counts, even when it has no version: after 1.2 and 1.4 the answer is
    // 1.4, and after 1.2 and an empty one it is the empty text, not 1.2. Names are case-sensitive,
    // so "System" is another element.
    const Case cases[] = {
        {R"(<system version="1.8"/><label/><object type="box"/>)", "1.8"},
        {R"(<label/><object type="box"/><object type="line"/><system version="1.1"/>)", "1.1"},
        {R"(<label/><object type="box"/>)", ""},
        {R"(<system version="1.2"/><object/><system version="1.4"/>)", "1.4"},
        {R"(<system version="1.2"/><object/><system/>)", ""},
        {R"(<System version="1.8"/><unknown version="2"/>)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const IXMLDocument doc = LoadLabelFile(QByteArray("<labeldata>") + c.body + "</labeldata>");
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(ReadLabelFileVersion(doc->Dom().document_element()), c.version);
    }
}

TEST(LabelFile, ReadsUtf16EitherEndianAndUtf8WithOrWithoutBom)
{
    // The text declares UTF-16 in all four cases, also where the bytes are UTF-8. The mark at the
    // front, or its absence, settles the encoding, and Encoding() then reports what was found
    // instead of what was declared. The emoji needs a surrogate pair in UTF-16 and four bytes in
    // UTF-8.
    const QString text = QString::fromUtf8(
        R"(<?xml version="1.0" encoding="UTF-16"?><labeldata><label farbband="Größe 😀"/></labeldata>)");
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* encoding;
    };
    const Case cases[] = {
        {"UTF-16 LE", Encode(text, QStringConverter::Utf16LE, true), "UTF-16"},
        {"UTF-16 BE", Encode(text, QStringConverter::Utf16BE, true), "UTF-16"},
        {"UTF-8 with BOM", Encode(text, QStringConverter::Utf8, true), "UTF-8"},
        {"UTF-8", text.toUtf8(), "UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const IXMLDocument doc = LoadLabelFile(c.bytes, &error);
        ASSERT_NE(doc, nullptr) << error.toStdString();
        EXPECT_EQ(GetLabelData(doc)->Get_label()->Get_farbband(), QString::fromUtf8("Größe 😀"));
        // Saved again, the declaration names what the bytes are.
        EXPECT_EQ(doc->Encoding(), c.encoding);
    }
}

TEST(LabelFile, HandWrittenIndentedFileLoadsWithoutBlankTexts)
{
    const QByteArray bytes = "<?xml version=\"1.0\"?>\r\n<labeldata>\r\n  <label width=\"10.000\"\r\n"
                             "         height=\"5.000\"/>\r\n  <!-- comment -->\r\n  <object type=\"box\">\r\n"
                             "    <graphbox solidfilled=\"TRUE\"/>\r\n  </object>\r\n</labeldata>\r\n";
    QString error;
    const IXMLDocument doc = LoadLabelFile(bytes, &error);
    ASSERT_NE(doc, nullptr) << error.toStdString();
    const IXMLlabeldataType root = GetLabelData(doc);
    EXPECT_EQ(root->ChildCount(), 2);
    // Position 1 is taken among the root's children, so the new object goes between label and the
    // box. The box thereby moves from item 0 to item 1 of the object list, where it is looked up
    // below.
    EXPECT_EQ(root->Get_object()->Insert(1)->Node().previous_sibling().name(), std::string("label"));
    EXPECT_EQ(root->Get_label()->Get_height(), "5.000");
    EXPECT_EQ(root->Get_object()->Get_Item(1)->Get_graphbox()->Get_solidfilled(), "TRUE");
    EXPECT_EQ(doc->Version(), "1.0");
    // The declaration names no encoding; UTF-8 is filled in from the bytes.
    EXPECT_EQ(doc->Encoding(), "UTF-8");
}

TEST(LabelFile, RootOfAnotherNameLoadsButIsNotLabelData)
{
    const IXMLDocument doc = LoadLabelFile("<etikett><label/></etikett>");
    ASSERT_NE(doc, nullptr);
    // The loader accepts a root of another name. It is GetLabelData that turns it down with a
    // null, so callers have to check its result even after a successful load.
    EXPECT_EQ(GetLabelData(doc), nullptr);
    EXPECT_EQ(doc->DocumentElement()->ChildCount(), 1);
}

TEST(LabelFile, XmlTextLoadsWhateverItsDeclarationSays)
{
    QString error;
    // The text is already decoded, so the UTF-16 in its declaration has nothing left to say;
    // converting by it would spoil the umlaut.
    const IXMLDocument doc
        = LoadLabelXmlText(QString::fromUtf8(R"(<?xml version="1.0" encoding="UTF-16"?><labeldata><label )"
                                             R"(folie="ä"/></labeldata>)"),
                           &error);
    ASSERT_NE(doc, nullptr) << error.toStdString();
    EXPECT_EQ(GetLabelData(doc)->Get_label()->Get_folie(), QString::fromUtf8("ä"));
    EXPECT_EQ(LoadLabelXmlText("<labeldata><label></labeldata>", &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
}

TEST(LabelFile, FailedLoadLeavesTheDocumentAsItWas)
{
    const IXMLDocument doc = BuildSampleLabel();
    const QByteArray before = Saved(doc);
    const IXMLlabelType label = GetLabelData(doc)->Get_label();
    QString error;
    EXPECT_FALSE(doc->LoadFromBytes("<labeldata><label darknes=\"1\"></labeldata>", &error));
    EXPECT_FALSE(error.isEmpty());
    // One whole UTF-16 character, "<", behind the mark: the encoding is right and the XML breaks
    // off. The length is given because the last byte is a NUL.
    EXPECT_FALSE(doc->LoadFromBytes(QByteArray("\xFF\xFE<\0", 4), &error));
    EXPECT_EQ(Saved(doc), before);
    EXPECT_TRUE(label->IsAttached());
    EXPECT_EQ(label->Get_darknes(), "20");

    // A successful load replaces the content and detaches what callers held.
    EXPECT_TRUE(doc->LoadFromBytes("<labeldata><label darknes=\"1\"/></labeldata>", &error));
    EXPECT_FALSE(label->IsAttached());
    EXPECT_EQ(GetLabelData(doc)->Get_label()->Get_darknes(), "1");
}

TEST(LabelFile, SaveRefusesAnEncodingItCannotWrite)
{
    const IXMLDocument doc = BuildSampleLabel();
    doc->SetEncoding("ISO-8859-1");
    QByteArray bytes;
    QString error;
    EXPECT_FALSE(SaveLabelFile(doc, bytes, &error));
    EXPECT_FALSE(error.isEmpty());
    // The name is put into the declaration between quotes. Written as it stands, this one would
    // close the declaration and begin an element, so it must be refused.
    doc->SetEncoding("UTF-8\"?><x");
    EXPECT_FALSE(SaveLabelFile(doc, bytes, &error));
    // UTF-8 and no declaration at all are written as such.
    doc->SetEncoding("UTF-8");
    ASSERT_TRUE(SaveLabelFile(doc, bytes, &error));
    EXPECT_TRUE(bytes.startsWith(R"(<?xml version="1.0" encoding="UTF-8"?><labeldata><label )"));
    // With version and encoding both empty the declaration is left out, and the file starts with
    // the root.
    doc->SetEncoding("");
    doc->SetVersion("");
    ASSERT_TRUE(SaveLabelFile(doc, bytes, &error));
    EXPECT_TRUE(bytes.startsWith("<labeldata><label "));
    EXPECT_FALSE(SaveLabelFile(nullptr, bytes, &error));
}

TEST(LabelFile, SavesToAndLoadsFromFiles)
{
    const QString dir = tvtest::TestHome() + "/labels";
    QDir().mkpath(dir);
    const QString path = dir + "/sample.tv";
    QString error;
    ASSERT_EQ(SaveLabelFileToPath(BuildSampleLabel(), path, &error), tvfile::TSaveStatus::Saved) << error.toStdString();
    EXPECT_EQ(tvtest::ReadFileBytes(path), ToUtf16LeWithBom(SampleLabelText()));
    const IXMLDocument doc = LoadLabelFileFromPath(path, &error);
    ASSERT_NE(doc, nullptr) << error.toStdString();
    EXPECT_EQ(Saved(doc), ToUtf16LeWithBom(SampleLabelText()));

    EXPECT_EQ(LoadLabelFileFromPath(dir + "/missing.tv", &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(LoadLabelFileFromPath(dir, &error), nullptr);  // a folder
    // A device that has no end: the loader must give up by itself, since reading until the end
    // would not return.
    EXPECT_EQ(LoadLabelFileFromPath("/dev/zero", &error), nullptr);
    // A missing folder has a status of its own, apart from Failed.
    EXPECT_EQ(SaveLabelFileToPath(BuildSampleLabel(), dir + "/no/such/folder/x.tv", &error),
              tvfile::TSaveStatus::FolderMissing);
}

// A label the program saves must load again: what the loader would refuse is not
// written at all, and the file it would have replaced stays.
TEST(LabelFile, SaveRefusesWhatCouldNotBeLoadedAgain)
{
    const QString dir = tvtest::TestHome() + "/limits";
    QDir().mkpath(dir);
    const QString path = dir + "/label.tv";
    // Something to lose: its survival shows that a refused save does not touch the file in place.
    ASSERT_TRUE(tvtest::WriteFileBytes(path, "old"));
    struct Case {
        const char* name;
        std::function<void(const IXMLDocument&)> spoil;
        const char* errorPart;
    };
    const Case cases[] = {
        {"value beyond the length limit",
         [](const IXMLDocument& doc) {
             // One character past the limit; an x is one byte in UTF-8, so characters and bytes
             // agree.
             GetLabelData(doc)->Get_label()->Set_bemerkung(QString(qsizetype(TXMLDocument::kMaxValueBytes) + 1, 'x'));
         },
         "longer than"},
        {"nesting beyond the limit",
         [](const IXMLDocument& doc) {
             pugi::xml_node node = doc->Dom().document_element();
             // Goes one level down per turn. kMaxDepth elements below the root make kMaxDepth + 1
             // levels, one too many.
             for (int i = 0; i < TXMLDocument::kMaxDepth; ++i)
                 node = node.append_child("a");
         },
         "nested"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IXMLDocument doc = BuildSampleLabel();
        c.spoil(doc);
        QString error;
        EXPECT_EQ(SaveLabelFileToPath(doc, path, &error), tvfile::TSaveStatus::Failed);
        EXPECT_TRUE(error.contains(QLatin1String(c.errorPart))) << error.toStdString();
        EXPECT_EQ(tvtest::ReadFileBytes(path), "old");
        // Hidden files are listed too, so a temporary file left behind by the failed save would be
        // noticed.
        EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"label.tv"});
    }
}
