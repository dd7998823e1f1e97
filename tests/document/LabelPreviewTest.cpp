// The label preview of the file dialogs: the text taken from a UTF-16 label file, the
// picture of a label file, the files that give none, and the counted registration.

#include "common/TestServices.h"
#include "common/TestUtil.h"
#include "document/LabelPreview.h"
#include "document/ViewFixture.h"
#include "platform/PictureFormats.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tvtest;

namespace {

// Writes each unit low byte first and adds no byte-order mark, so callers put kBom in front where
// they want one. U+0422 becomes the bytes 22 04; a character outside the BMP is two QChars and
// gives four bytes.
QByteArray Utf16Le(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// The length is passed explicitly, so the array holds exactly these two bytes.
const QByteArray kBom("\xFF\xFE", 2);

// The text of a UTF-16 little-endian file after its byte-order mark.
QString Utf16Text(const QByteArray& bytes)
{
    // Needs at least the two bytes of the mark. The halving turns bytes into units: a 10-byte file
    // gives (10 - 2) / 2 = 4 units, and an odd last byte is left out.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
}

// Units are judged as whole 16-bit values. The low bytes of U+0422, U+0426, U+043C and U+043E are
// the ASCII codes of a double quote, &, < and >, so a filter that looked at low bytes alone would
// put markup into the text.
TEST(LabelPreviewTextTest, KeepsPrintableUnitsAndDropsEveryOtherUnitWhole)
{
    struct TCase {
        const char* reason;
        QByteArray bytes;
        QByteArray text;
    } const cases[] = {
        {"byte-order mark and ASCII", kBom + Utf16Le(QStringLiteral("<a x=\"1\"/>")), "<a x=\"1\"/>"},
        {"the first two bytes are skipped whatever they are", QByteArray("ab") + Utf16Le(QStringLiteral("c")), "c"},
        {"a trailing odd byte is ignored", kBom + Utf16Le(QStringLiteral("ab")) + 'c', "ab"},
        {"CR and LF kept, TAB dropped", kBom + Utf16Le(QStringLiteral("a\r\n\tb")), "a\r\nb"},
        {"DEL is the last kept unit", kBom + Utf16Le(QString(QChar(127))), "\x7f"},
        {"a umlaut is dropped", kBom + Utf16Le(QStringLiteral("Gr\u00fc\u00dfe")), "Gre"},
        {"Cyrillic letters whose low byte is printable are dropped, not turned into quotes and brackets",
         kBom + Utf16Le(QStringLiteral("\u0422\u0426\u043c\u043eX")), "X"},
        {"a surrogate pair is dropped", kBom + Utf16Le(QStringLiteral("a\U0001F600b")), "ab"},
        {"empty", QByteArray(), ""},
        {"one byte", QByteArray("\xFF", 1), ""},
        {"only the mark", kBom, ""},
        {"the mark and an odd byte", kBom + 'a', ""},
        {"no labeldata element: everything stays", kBom + Utf16Le(QStringLiteral("<?xml?><root/>")), "<?xml?><root/>"},
        {"everything before labeldata goes",
         kBom + Utf16Le(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<labeldata><x/></labeldata>")),
         "<labeldata><x/></labeldata>"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(LabelPreviewText(c.bytes), c.text) << c.reason;
}

class LabelPreviewTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test writes to paths in a
    // folder that was not created.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString Path(const QString& name) const { return dir.filePath(name); }

    // A saved label of 100 x 60 mm with one text.
    QString SaveLabel(const QString& name, const QString& text)
    {
        TEtikette doc;
        doc.SetLabelWidth(100);
        doc.SetLabelHeight(60);
        doc.SetLabelLeft(10);
        AddText(doc, 10, 10, text);
        AddBox(doc, 5, 40, 60, 10, true);
        const QString path = Path(name);
        // EXPECT rather than ASSERT, because the fatal form returns without a value and does not
        // compile in a function that returns a QString.
        EXPECT_TRUE(doc.SaveToFile(path));
        return path;
    }

    // Hands the bytes straight to PictureOf, so neither the registration nor the file name plays a
    // part.
    static QImage PreviewOf(const QString& path) { return TLabelPreview::PictureOf(ReadFileBytes(path)); }

    TTestServices services;
    QTemporaryDir dir;
};

TEST_F(LabelPreviewTest, ExampleLabelPreviewsAsItsTextModeDrawing)
{
    const QString example = FixtureDir() + QStringLiteral("/../data/examples/example.tv");
    const QByteArray bytes = ReadFileBytes(example);
    const QImage preview = TLabelPreview::PictureOf(bytes);
    ASSERT_EQ(preview.size(), QSize(150, 340));

    // The oracle: the whole file as UTF-16 text, loaded in text mode and drawn.
    const QString text = Utf16Text(bytes);
    TEtikette doc;
    // The XML declaration in front of the root element is cut off before loading. Nothing else is
    // filtered here, so a drawn character that the preview leaves out would make the two pictures
    // differ.
    ASSERT_TRUE(doc.LoadFromXmlText(text.mid(text.indexOf(QStringLiteral("<labeldata>")))));
    TBitmap expected(150, 340);
    doc.DrawToBitmap(expected);
    EXPECT_EQ(preview, expected.Image());

    // The bitmap class loads the same picture; a file that does not load empties it.
    TLabelPreview bitmap;
    // This load has to come first: the bitmap must hold a picture for the failed load below to
    // show that it gets emptied.
    bitmap.LoadFromStream(bytes);
    EXPECT_EQ(bitmap.Image(), expected.Image());
    bitmap.LoadFromStream(Utf16Le(QStringLiteral("<root/>")));
    EXPECT_TRUE(bitmap.Empty());
}

TEST_F(LabelPreviewTest, UmlautsAndCyrillicLettersAreLeftOutOfThePreview)
{
    struct TCase {
        const char* reason;
        QString text;
        // The same text with the dropped characters taken out by hand; both spaces of the Cyrillic
        // text stay.
        QString twin;
    } const cases[] = {
        {"German", QStringLiteral("Gr\u00fc\u00dfe"), QStringLiteral("Gre")},
        {"Cyrillic", QStringLiteral("\u0422\u0435\u0441\u0442 \u043c\u043e A"), QStringLiteral("  A")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.reason);
        const QImage preview = PreviewOf(SaveLabel(QStringLiteral("label.tv"), c.text));
        const QImage twin = PreviewOf(SaveLabel(QStringLiteral("twin.tv"), c.twin));
        // Two null images compare equal, so without this check two failed previews would pass.
        ASSERT_FALSE(twin.isNull());
        EXPECT_EQ(preview, twin);
    }
    // Keeping each unit's low byte instead would break the Cyrillic label's XML.
    QByteArray lowBytes;
    // label.tv is rewritten in each round, so this reads the last case; the Cyrillic one must stay
    // at the end of the table.
    const QByteArray file = ReadFileBytes(Path(QStringLiteral("label.tv")));
    // Starts behind the mark and takes every second byte. The Cyrillic text turns into "5AB <> A
    // with a leading quote, and the empty <> is not well-formed XML.
    for (qsizetype i = 2; i + 1 < file.size(); i += 2)
        lowBytes.append(file[i]);
    TEtikette doc;
    EXPECT_FALSE(doc.LoadFromXmlText(QString::fromLatin1(lowBytes.mid(lowBytes.indexOf("<labeldata>")))));
}

TEST_F(LabelPreviewTest, FilesThatGiveNoPreviewGiveNoneAtOnce)
{
    RegisterLabelPreviewFormat();
    const QString example = FixtureDir() + QStringLiteral("/../data/examples/example.tv");
    const QByteArray bytes = ReadFileBytes(example);
    ASSERT_TRUE(WriteFileBytes(Path(QStringLiteral("label.tv")), bytes));
    // The control: these bytes do load under a .tv name, so the copies below fail because of their
    // name, size or encoding.
    ASSERT_FALSE(LoadRegisteredPicture(Path(QStringLiteral("label.tv"))).isNull());

    ASSERT_TRUE(WriteFileBytes(Path(QStringLiteral("transfer.tvx")), bytes));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path(QStringLiteral("pipe.tv"))).constData(), 0600), 0);
    // A valid label padded with 17 MiB of spaces, which puts it over the format's limit of 16 MiB.
    ASSERT_TRUE(WriteFileBytes(Path(QStringLiteral("big.tv")),
                               bytes + QByteArray(qsizetype(17) << 20, ' ')));
    ASSERT_TRUE(WriteFileBytes(Path(QStringLiteral("other.tv")), kBom + Utf16Le(QStringLiteral("<root><a/></root>"))));
    // The same label in one-byte characters: read as UTF-16, a pair such as <l becomes the single
    // unit 0x6C3C, which is not kept.
    ASSERT_TRUE(WriteFileBytes(Path(QStringLiteral("utf8.tv")), Utf16Text(bytes).toUtf8()));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.tv")));

    // A FIFO without writer would block a plain open: the test would hang.
    for (const char* name : {"transfer.tvx", "pipe.tv", "big.tv", "other.tv", "utf8.tv", "folder.tv", "missing.tv"})
        EXPECT_TRUE(LoadRegisteredPicture(Path(QString::fromLatin1(name))).isNull()) << name;
    // Balances the registration above, since the registration test expects to start with none in
    // the same process.
    UnregisterLabelPreviewFormat();
}

TEST(LabelPreviewFormatTest, RegistrationIsCounted)
{
    EXPECT_FALSE(FindPictureFormat(QStringLiteral("tv")));
    RegisterLabelPreviewFormat();
    RegisterLabelPreviewFormat();
    UnregisterLabelPreviewFormat();
    TPictureFormat format;
    // Two registrations less one leave a count of 1, so the format is still found. The upper-case
    // name shows that the lookup ignores case.
    ASSERT_TRUE(FindPictureFormat(QStringLiteral("TV"), &format));
    EXPECT_EQ(format.description, QStringLiteral("Trivanta Etiketten"));
    EXPECT_EQ(format.maxFileBytes, qint64(16) << 20);
    EXPECT_FALSE(FindPictureFormat(QStringLiteral("tvx")));
    UnregisterLabelPreviewFormat();
    EXPECT_FALSE(FindPictureFormat(QStringLiteral("tv")));
    // One unregistration too many leaves the count at zero.
    UnregisterLabelPreviewFormat();
    // Had the surplus call taken the count to -1, this registration would only bring it back to 0
    // and the lookup would fail.
    RegisterLabelPreviewFormat();
    EXPECT_TRUE(FindPictureFormat(QStringLiteral("tv")));
    UnregisterLabelPreviewFormat();
}

}  // namespace
