// Damaged and hostile label files through the same reader the fuzz target uses: they
// fail with an error text or load, and never crash; what loads saves and loads again.

#include "LabelFileWalk.h"
#include "SampleLabel.h"

#include "common/TestUtil.h"
#include "labelfile/LabelFile.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Two bytes per UTF-16 unit after a two-byte mark, so the length is even; the cuts in the tests
// rely on that.
QByteArray SampleBytes()
{
    return ToUtf16LeWithBom(SampleLabelText());
}

}  // namespace

TEST(LabelFileHostile, SeedCorpusLoadsAndRoundTrips)
{
    const QDir dir(tvtest::FixtureDir() + "/labelfile/corpus");
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    // A missing folder gives an empty list, and the loop would then pass without a single check.
    ASSERT_GE(files.size(), 3);
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const TLabelFileWalkResult r = WalkLabelFile(tvtest::ReadFileBytes(dir.filePath(name)));
        EXPECT_TRUE(r.loaded) << r.error.toStdString();
        EXPECT_TRUE(r.saved);
        EXPECT_TRUE(r.roundTripOk) << r.roundTripError.toStdString();
        // Guards against a walk that loads the file and then sees next to nothing of it.
        EXPECT_GT(r.visited, 5);
    }
}

TEST(LabelFileHostile, DamagedAndHostileInputsAreRefused)
{
    // Without its mark the sample is taken for UTF-8 and fails on its non-ASCII letters, while
    // pure ASCII in UTF-16 is valid UTF-8 apart from the NUL in each character; hence the two
    // different errors below. A UTF-32 mark begins with the UTF-16 one, and the zeros behind it
    // read as a NUL.
    const QByteArray sample = SampleBytes();
    struct Case {
        const char* name;
        QByteArray bytes;
        // Tells which check refused the file, so a case cannot pass because of some other fault in
        // its input. Just a part is compared, leaving the rest of the wording free.
        const char* errorPart;  // a part of the error text
    };
    // The two cuts in the middle differ in the lowest bit: with half the size at 501, | 1 leaves
    // 501 bytes, which splits a character, and & ~1 gives 500, which breaks only the XML. Taking
    // two bytes off the end drops one whole character. Literals holding a NUL are given with their
    // length, as a plain C string would end there: 11 + 1 + 12 = 24 bytes.
    const Case cases[] = {
        {"empty", QByteArray(), "No document element"},
        {"byte-order mark only", QByteArray("\xFF\xFE", 2), "No document element"},
        {"truncated in a character", sample.left((sample.size() / 2) | 1), "odd number of bytes"},
        {"truncated", sample.left(sample.size() / 2 & ~1), "XML error"},
        {"last byte missing", sample.left(sample.size() - 2), "XML error"},
        {"not XML", "hello world", "XML error"},
        {"mismatched tags", "<labeldata><label></object></labeldata>", "XML error"},
        {"unclosed attribute", "<labeldata><label width=\"1/></labeldata>", "XML error"},
        {"Latin-1 without declaration", "<labeldata><label folie=\"\xE4\"/></labeldata>", "UTF-8"},
        {"UTF-8 encoded surrogate", "<labeldata a=\"\xED\xA0\x80\"/>", "UTF-8"},
        {"overlong UTF-8", "<labeldata a=\"\xC0\xAF\"/>", "UTF-8"},
        {"UTF-16 without byte-order mark", sample.mid(2), "UTF-8"},
        {"ASCII UTF-16 without byte-order mark", ToUtf16LeWithBom("<labeldata/>").mid(2), "NUL"},
        {"UTF-32 with byte-order mark", QByteArray("\xFF\xFE\0\0<\0\0\0", 8), "NUL"},
        {"unpaired surrogate", ToUtf16LeWithBom(QStringLiteral("<labeldata a=\"")) + QByteArray("\x00\xD8", 2)
                                   + ToUtf16LeWithBom(QStringLiteral("\"/>")).mid(2),
         "invalid UTF-16"},
        {"NUL in UTF-8", QByteArray("<labeldata>\0</labeldata>", 24), "NUL"},
        {"two document elements", "<labeldata/><labeldata/>", "more than one document element"},
        {"declaration after the root", "<labeldata/><?xml version=\"1.0\"?>", "declaration"},
        {"duplicate attribute", "<labeldata><label width=\"1\" width=\"2\"/></labeldata>", "given twice"},
        {"duplicate among many attributes",
         "<labeldata><label " + [] {
             // The names a0 to a39 are distinct; the a7 added behind them is the one repetition.
             QByteArray attrs;
             for (int i = 0; i < 40; ++i)
                 attrs += "a" + QByteArray::number(i) + "=\"x\" ";
             return attrs + "a7=\"y\"";
         }() + "/></labeldata>",
         "given twice"},
        {"deeply nested",
         "<labeldata>" + QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000) + "</labeldata>",
         "nested"},
        {"10 MB attribute", "<labeldata><label folie=\"" + QByteArray(10 * 1024 * 1024, 'x') + "\"/></labeldata>",
         "longer than"},
        {"10 MB text", "<labeldata><object><graphbarcode><bar_aztec>" + QByteArray(10 * 1024 * 1024, 'x')
                           + "</bar_aztec></graphbarcode></object></labeldata>",
         "longer than"},
        {"billion laughs",
         "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
         "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
         "<!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">"
         "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]>"
         "<labeldata><label folie=\"&lol3;\">&lol3;</label></labeldata>",
         "document type"},
        {"external entity", "<!DOCTYPE l [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><labeldata><label folie=\"&x;\"/>"
                            "</labeldata>",
         "document type"},
        {"more elements than the limit",
         "<labeldata>" + QByteArray("<a/>").repeated(TXMLDocument::kMaxElements) + "</labeldata>", "elements"},
        {"more attributes than the limit",
         "<labeldata a=\"" + QByteArray(TXMLDocument::kMaxAttributes, '=') + "\"/>", "attributes"},
        {"larger than the file limit",
         [] {
             // Filled once and marked up in place: the input is large, its making should not be slow.
             const QByteArray head = "<labeldata><label folie=\"", tail = "\"/></labeldata>";
             // The value alone takes up the limit, so with the markup around it the file is over
             // by the length of head and tail.
             QByteArray bytes(TXMLDocument::kMaxFileBytes + head.size() + tail.size(), 'x');
             std::memcpy(bytes.data(), head.constData(), size_t(head.size()));
             std::memcpy(bytes.data() + bytes.size() - tail.size(), tail.constData(), size_t(tail.size()));
             return bytes;
         }(),
         "larger than"},
    };
    // The two count limits above are passed by one: kMaxElements children plus the root, and
    // kMaxAttributes equals signs in a value plus the one before it. That second file has a single
    // attribute, so the limit goes by equals signs and not by attributes read.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TLabelFileWalkResult r = WalkLabelFile(c.bytes);
        EXPECT_FALSE(r.loaded);
        EXPECT_TRUE(r.error.contains(QLatin1String(c.errorPart))) << r.error.toStdString();
    }
}

TEST(LabelFileHostile, OddButWellFormedFilesLoadAndRoundTrip)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // CDATA cannot hold "]]>", so that text is split over two sections, "a]]" and ">b". With the
    // root, kMaxDepth - 1 nested elements reach exactly kMaxDepth. A declaration naming UTF-16
    // over UTF-8 bytes does not stop the load, as the bytes decide. An entity without a
    // declaration and &#1;, which XML 1.0 forbids, are taken too.
    const Case cases[] = {
        {"unknown elements and attributes",
         "<labeldata x=\"1\"><label darkness=\"20\"/><thing><object type=\"box\"/></thing><system version=\"9\"/>"
         "</labeldata>"},
        {"elements in place of attributes", "<labeldata><label><width>10</width></label></labeldata>"},
        {"text child elements holding elements",
         "<labeldata><object type=\"barcode\"><graphbarcode><bar_aztec><x/></bar_aztec><bar_msi>a<b/>c</bar_msi>"
         "</graphbarcode></object></labeldata>"},
        {"text and CDATA in elements",
         "<labeldata>text<label>x<![CDATA[<y>]]>z</label><object><![CDATA[a]]]]><![CDATA[>b]]></object></labeldata>"},
        {"blank texts given as references", "<labeldata>&#32;<label/>&#10;<system>&#9;</system></labeldata>"},
        {"character references", "<labeldata><label folie=\"&#x1F600;&#13;&#10;&#9;&#1;\"/></labeldata>"},
        {"undeclared entity reference", "<labeldata><label folie=\"&unknown;\"/></labeldata>"},
        {"second graphbase and datafield",
         "<labeldata><object type=\"text\"><graphbase name=\"1\"/><graphbase name=\"2\"/><graphtext><datafield/>"
         "<datafield/><datafield data=\"3\"/></graphtext></object></labeldata>"},
        {"thousand attributes", "<labeldata><label " + [] {
             // The names differ, since one given twice would be refused.
             QByteArray attrs;
             for (int i = 0; i < 1000; ++i)
                 attrs += "a" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + "\" ";
             return attrs;
         }() + "/></labeldata>"},
        {"nested to the limit", "<labeldata>" + QByteArray("<a>").repeated(TXMLDocument::kMaxDepth - 1)
                                    + QByteArray("</a>").repeated(TXMLDocument::kMaxDepth - 1) + "</labeldata>"},
        {"declaration without a version",
         ToUtf16LeWithBom(QStringLiteral("<?xml versSion=\"1.0\" encoding=\"UTF-16\"?><labeldata/>"))},
        {"declaration naming another encoding", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><labeldata/>"},
        {"other root", "<etikett><label/></etikett>"},
        {"empty root", "<labeldata/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TLabelFileWalkResult r = WalkLabelFile(c.bytes);
        EXPECT_TRUE(r.loaded) << r.error.toStdString();
        // A save failure is reported in roundTripError as well; error belongs to the load.
        EXPECT_TRUE(r.saved) << r.roundTripError.toStdString();
        EXPECT_TRUE(r.roundTripOk) << r.roundTripError.toStdString();
    }
}
