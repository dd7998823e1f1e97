/*
 * Checks what TGraphText sends to a Zebra printer and which messages it leaves in the job. A text
 * is built by the fixture and written through a Job, which bundles a print job with a printer and
 * returns the ZPL lines of one label column. Printer fonts become text fields in ZPL, counters are
 * left to the printer, and a missing kit, an unknown font or an unprintable character ends up as a
 * job message. Screen fonts are drawn line by line into graphics that the ZPL recalls by name; a
 * fixed text keeps them for the whole job, a changing one gets new ones per label. NextLabel moves
 * the job on, which is what the cache and repeated-warning tests depend on.
 */
#include <gtest/gtest.h>

#include "common/TestLabelContext.h"
#include "common/TestServices.h"
#include "core/ZwEinstellungen.h"
#include "core/TranslatedText.h"
#include "core/Units.h"
#include "model/GraphText.h"
#include "model/TextMeasure.h"
#include "model/TextSizeInfoHelper.h"
#include "model/ZebraFonts.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "printing/ZebraGraphic.h"
#include "ShapesTestUtil.h"

#include <QRegularExpression>

#include <map>
#include <memory>

using namespace shapes;

namespace {

// One text in a printer font, x 10 mm, y 5 mm, 40 mm along and 8 mm across the text,
// written for column 1 of a label 100 mm wide with a 2 mm margin.
struct TPrinterFontCase {
    const char* font;
    int dpi;
    int align;
    // The direction of the text on the label. For 2 and 4 the 40 mm lie vertically, so the test
    // swaps the box sides.
    int orientation;
    int jobOrientation;
    // False adds ^FR, which stands once ahead of the first field, also when the text has two
    // lines.
    bool blackCovering;
    const char* text;
    double height;
    double width;
    // The first case traced: 2 mm margin plus 10 mm are 12 mm, at 203 dpi 95.9 dots, cut to 95; 5
    // mm are 39.96 dots, cut to 39. In a two-line text of font A the second field lies one font
    // height lower, at 39 + 18 = 57.
    const char* expected;
};

// Worked out from the layout rules outside the program (field positions in
// millimetres, then dots by truncation); the scalable fonts' lengths are Tessmet's.
const TPrinterFontCase kPrinterFontCases[] = {
    {"$ZebraFontA$", 203, 0, 1, 1, true, "AB12", 2.25, 1.25,
     "^CFA,18,10^FO95,39^FWN^FDAB12^FS"},
    {"$ZebraFontA$", 203, 1, 1, 1, true, "AB12", 2.25, 1.25,
     "^CFA,18,10^FO368,39^FWN^FDAB12^FS"},
    {"$ZebraFontA$", 203, 6, 1, 1, true, "AB12", 2.25, 1.25,
     "^CFA,18,10^FO232,39^FWN^FDAB12^FS"},
    {"$ZebraFontA$", 203, 0, 2, 1, true, "AB12", 2.25, 1.25,
     "^CFA,18,10^FO142,39^FWR^FDAB12^FS"},
    {"$ZebraFontA$", 203, 1, 3, 1, true, "AB12", 2.25, 1.25,
     "^CFA,18,10^FO95,86^FWI^FDAB12^FS"},
    {"$ZebraFontA$", 203, 6, 4, 1, true, "AB12", 2.25, 1.25,
     "^CFA,18,10^FO95,176^FWB^FDAB12^FS"},
    {"$ZebraFontA$", 203, 0, 1, 4, true, "AB12", 2.25, 1.25,
     "^CFA,18,10^FO55,672^FWB^FDAB12^FS"},
    {"$ZebraFontA$", 203, 1, 2, 4, true, "AB12", 2.25, 1.25,
     "^CFA,18,10^FO328,655^FWN^FDAB12^FS"},
    {"$ZebraFontA$", 203, 6, 3, 4, true, "AB12", 2.25, 1.25,
     "^CFA,18,10^FO102,535^FWR^FDAB12^FS"},
    {"$ZebraFontA$", 203, 0, 4, 4, true, "AB12", 2.25, 1.25,
     "^CFA,18,10^FO328,701^FWI^FDAB12^FS"},
    {"$ZebraFontA$", 300, 6, 1, 1, true, "AB12", 1.5, 0.85,
     "^CFA,18,10^FO354,59^FWN^FDAB12^FS"},
    {"$ZebraFontA$", 300, 1, 4, 1, true, "AB12", 1.5, 0.85,
     "^CFA,18,10^FO141,59^FWB^FDAB12^FS"},
    {"$ZebraFontA$", 203, 0, 1, 1, false, "AB12", 2.25, 1.25,
     "^CFA,18,10^FR^FO95,39^FWN^FDAB12^FS"},
    {"$ZebraFontA$", 203, 0, 1, 1, true, "AB\nCDE", 2.25, 1.25,
     "^CFA,18,10^FO95,39^FWN^FDAB^FS^FO95,57^FWN^FDCDE^FS"},
    {"$ZebraFontH$", 203, 0, 1, 1, true, "ab", 2.25, 1.25,
     "^CFH,21,13^FO95,39^FWN^FDAB^FS"},
    {"$ZebraFontE$", 300, 1, 1, 1, true, "E5", 3.5, 1.7,
     "^CFE,42,20^FO561,59^FWN^FDE5^FS"},
    {"$ZebraFont0$", 203, 0, 1, 1, true, "AB12", 3.0, 2.5,
     "^CF0,19,16^FO95,44^FWN^FDAB12^FS"},
    {"$ZebraFont0$", 203, 6, 2, 1, true, "AB12", 3.0, 2.5,
     "^CF0,19,16^FO136,182^FWR^FDAB12^FS"},
    {"$ZebraFont0$", 203, 1, 3, 1, true, "AB12", 3.0, 2.5,
     "^CF0,19,16^FO95,80^FWI^FDAB12^FS"},
    {"$ZebraFont0$", 203, 0, 4, 1, true, "AB12", 3.0, 2.5,
     "^CF0,19,16^FO100,325^FWB^FDAB12^FS"},
    {"$ZebraFont0$", 300, 1, 1, 1, true, "AB12", 3.0, 2.5,
     "^CF0,29,24^FO564,65^FWN^FDAB12^FS"},
    {"$ZebraFont0$", 300, 6, 2, 4, true, "AB12", 3.0, 2.5,
     "^CF0,29,24^FO293,974^FWN^FDAB12^FS"},
    {"$ZebraFont0$", 300, 0, 3, 4, true, "AB12", 3.0, 2.5,
     "^CF0,29,24^FO142,590^FWR^FDAB12^FS"},
    {"$ZebraFont0$", 300, 1, 4, 4, true, "AB12", 3.0, 2.5,
     "^CF0,29,24^FO82,1027^FWI^FDAB12^FS"},
    {"$ZebraFont0$", 300, 0, 1, 1, false, "AB\nCD", 3.0, 2.5,
     "^CF0,29,24^FR^FO141,65^FWN^FDAB^FS^FO141,100^FWN^FDCD^FS"},
    {"$ZebraFontGS$", 203, 0, 1, 1, true, "AB", 3.0, 2.5,
     "^CFG,19,16^FO95,44^FWN^FDAB^FS"},
    {"$ZebraFont_TRIN$", 300, 0, 1, 1, true, "Ä1", 4.0, 4.0,
     "^CF1,38,38^FO141,67^FWN^FD\x8E""1^FS"},
    {"$ZebraFont_TRIN$", 203, 1, 2, 1, true, "AB12", 4.0, 4.0,
     "^CF1,26,26^FO128,307^FWR^FDAB12^FS"},
    {"$ZebraFont_UNIB$", 300, 6, 3, 1, true, "AB12", 4.0, 4.0,
     "^CF7,38,38^FO338,107^FWI^FDAB12^FS"},
    {"$ZebraFont_CYRI_UN", 300, 0, 1, 1, true, "Жук", 4.0, 4.0,
     "^CF0,38,38^FO141,67^FWN^FD\x86""\xE3""\xAA""^FS"},
};

class GraphTextZplTest : public ::testing::Test {
protected:
    void SetUp() override { PrepareLabel(doc); }

    // A text with its box set after the content (the box does not depend on the
    // measuring at the design resolution then).
    std::unique_ptr<TGraphText> Text(const QString& font, const QString& content, double x = 10, double y = 5,
                                     double w = 40, double h = 8)
    {
        auto text = std::make_unique<TGraphText>(&doc);
        text->SetName(QStringLiteral("TXT 0001"));
        text->StoreFontName(font);
        text->SetData(content);
        text->SetXPos(x);
        text->SetYPos(y);
        text->SetWidth(w);
        text->SetHeight(h);
        // Keeps ^FR out of the output; tests that want the reversed form clear the flag again.
        text->SetBlackCovering(true);
        return text;
    }

    // A printer that cannot report its status: the configured kits count.
    static void InstallKits(Job& job)
    {
        // Any non-zero number marks a kit as present; the test of missing characters passes 0 for
        // a printer without one.
        job.printer.SetTriumvirateKit(1);
        job.printer.SetUniversKit(2);
        job.printer.SetCyrillicKit(3);
    }

    // Picks the texts of one kind in the order the job holds them, so a warning test is not
    // disturbed by errors and the other way round.
    static QStringList Messages(const TPrintJob& job, int kind)
    {
        QStringList texts;
        for (int i = 0; i < job.GetMessageCount(); ++i) {
            TPrintJobMessage m;
            job.GetMessage(i, m);
            if (m.GetKind() == kind)
                texts << m.GetText();
        }
        return texts;
    }

    tvtest::TTestLabelContext doc;
};

}  // namespace

TEST_F(GraphTextZplTest, PrinterFontFieldGroups)
{
    for (const TPrinterFontCase& c : kPrinterFontCases) {
        SCOPED_TRACE(testing::Message() << c.font << " " << c.dpi << " dpi, align " << c.align << ", orientation "
                                        << c.orientation << ", job " << c.jobOrientation << ", text " << c.text);
        const bool vertical = c.orientation == 2 || c.orientation == 4;
        // The box is turned with the text, so 40 mm lie along it and 8 mm across it in all four
        // directions.
        auto text = Text(QString::fromLatin1(c.font), QString::fromUtf8(c.text), 10, 5, vertical ? 8 : 40,
                         vertical ? 40 : 8);
        // The sizes are stored and not set, so the box chosen above survives and the conversion to
        // whole dots is left to the writing.
        text->StoreFontSize(c.height);
        text->StoreFontSizeX(c.width);
        text->SetAlign(std::uint8_t(c.align));
        text->StoreOrientation(std::uint8_t(c.orientation));
        text->SetBlackCovering(c.blackCovering);
        // The firmware text stands for a printer that cannot report its status, which makes the
        // kits installed in the next line count.
        Job job(&doc, c.dpi, std::uint8_t(c.jobOrientation), false, QStringLiteral("V60.13.0"));
        InstallKits(job);
        // Read as Latin-1 so that each byte above 127, such as \x8E for Ä, stays one character and
        // compares with the code page byte that is sent.
        QStringList expected{QString::fromLatin1(c.expected)};
        // Scalable fonts ask the format for font cache first (bitmap fonts need none).
        if (!IsZebraBitmapFontDefined(ZebraFontNameToType(QString::fromLatin1(c.font))))
            expected.prepend(QStringLiteral("^COY,50,0"));
        EXPECT_EQ(job.Write(*text, 1), expected);
        // A correct layout alone is not enough: a warning or an error for an ordinary text would
        // fail here too.
        EXPECT_EQ(job.job->GetMessageCount(), 0);
    }
}

TEST_F(GraphTextZplTest, ScalableFontsAskForFontCache)
{
    auto text = Text(QStringLiteral("$ZebraFont0$"), QStringLiteral("AB"));
    text->StoreFontSize(100.0);  // 968 dots high at 300 dpi: cache level 3
    text->StoreFontSizeX(3.0);
    Job job(&doc, 300, 1, false);
    const QStringList lines = job.Write(*text, 1);
    // The cache request is a line of its own and has to come before the first use of the font.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("^COY,200,0"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("^CF0,968,29^FO")));

    auto bitmap = Text(QStringLiteral("$ZebraFontG$"), QStringLiteral("AB"));
    // Very large on purpose: 600 x 360 dots still bring no cache request, so the kind of font
    // decides and not its size.
    bitmap->StoreFontSize(50.0);
    bitmap->StoreFontSizeX(30.0);
    Job job2(&doc, 300, 1, false);
    const QStringList lines2 = job2.Write(*bitmap, 1);
    ASSERT_EQ(lines2.size(), 1);  // a bitmap font needs no cache
    EXPECT_TRUE(lines2[0].startsWith(QStringLiteral("^CFG,600,360^FO")));
}

TEST_F(GraphTextZplTest, CountersAreCountedByThePrinter)
{
    struct Case {
        const char* mask;
        const char* start;
        // Labels side by side. The printer counts once per row, so the increment it gets equals
        // this number: 1 in the first case, 02 in the second.
        int multiLabels;
        // Digits in one run go out as ^SN with the start value and the increment. With a separator
        // between the digits ^SF is used, where D marks a decimal digit and % a place that is left
        // alone: start 12 in the mask "#-##" is 0-12, raised by 0%02 to 0-14.
        const char* expected;
    } cases[] = {
        {"ABC ###", "12", 1, "^CFA,18,10^FO95,39^FWN^SNABC 012,1,Y^FS"},
        {"#-##", "12", 2, "^CFA,18,10^FO95,39^FWN^FD0-12^SFD%DD,0%02^FS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        auto text = std::make_unique<TGraphText>(&doc);
        text->SetName(QStringLiteral("TXT 0001"));
        text->StoreFontName(QStringLiteral("$ZebraFontA$"));
        text->SetDataFieldTyp(dftSerienummer);
        // The base class setter stores the mask without the refit that TGraphText::SetMask does;
        // no font size is stored yet at this point.
        text->TDataField::SetMask(QString::fromLatin1(c.mask));
        text->SetData(QString::fromLatin1(c.start));
        EXPECT_EQ(text->GetSerialNumberStart(), QString::fromLatin1(c.start));
        text->StoreFontSize(2.25);
        text->StoreFontSizeX(1.25);
        text->SetXPos(10);
        text->SetYPos(5);
        text->SetBlackCovering(true);
        Job job(&doc, 203, 1, false);
        // Must be set before writing, since the increment of the counter is taken from it.
        job.job->GetDescription().SetMultiLabels(c.multiLabels);
        EXPECT_EQ(job.Write(*text, 1), QStringList{QString::fromLatin1(c.expected)});
    }
}

TEST_F(GraphTextZplTest, CounterMaskWithALineBreakStopsTheJob)
{
    // Two text lines from the mask: the counter must not go out once per line.
    auto text = std::make_unique<TGraphText>(&doc);
    text->SetName(QStringLiteral("TXT 0001"));
    text->StoreFontName(QStringLiteral("$ZebraFontA$"));
    text->SetDataFieldTyp(dftSerienummer);
    // The line break splits the masked text into "AB" and "012", and with one counter field per
    // line the printer would count the same number twice.
    text->TDataField::SetMask(QStringLiteral("AB\n###"));
    text->SetData(QStringLiteral("12"));
    text->StoreFontSize(2.25);
    text->StoreFontSizeX(1.25);
    text->SetXPos(10);
    text->SetYPos(5);
    Job job(&doc, 203, 1, false);
    // The job gets a single error instead of fields, and not one for each of the two lines.
    EXPECT_EQ(job.Write(*text, 1), QStringList());
    ASSERT_EQ(job.job->GetMessageCount(), 1);
    EXPECT_TRUE(job.job->HasErrorMessages());
}

TEST_F(GraphTextZplTest, MissingKitStopsTheJob)
{
    const QString first = GetTranslatedText("IDT_MISSINGFONTS1");
    // The expected messages are made by replacing %s. If a translation lacked it, the replacement
    // would do nothing and the kit name would go unchecked.
    ASSERT_TRUE(first.contains(QLatin1String("%s")));
    struct Case {
        // One font from each group that needs a kit. The two Cyrillic fonts come in different kits
        // and must be named as such.
        const char* font;
        const char* kitName;
    } cases[] = {{"$ZebraFont_TRIB$", "Triumvirate"}, {"$ZebraFont_UNIN$", "Univers"},
                 {"$ZebraFont_CYRI_CGT", "Times (Cyrillic)"}, {"$ZebraFont_CYRI_UN", "Univers (Cyrillic)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        QString expected = first;
        expected.replace(QLatin1String("%s"), QString::fromLatin1(c.kitName));
        auto text = Text(QString::fromLatin1(c.font), QStringLiteral("AB"));
        text->StoreFontSize(4.0);
        text->StoreFontSizeX(4.0);

        // A printer that reports its status but has not (yet) reported the kit.
        Job answering(&doc, 300, 1, false);
        const QStringList lines = answering.Write(*text, 1);
        // Other lines may be written, but no font selection: the printer would not have the font
        // behind it.
        for (const QString& line : lines)
            EXPECT_FALSE(line.startsWith(QLatin1String("^CF"))) << line.toStdString();
        EXPECT_EQ(Messages(*answering.job, TPrintJobMessage::pmError), QStringList{expected});
        EXPECT_TRUE(answering.job->HasErrorMessages());

        // One that cannot: the user must configure the kits, and is told so.
        Job silent(&doc, 300, 1, false, QStringLiteral("V60.13.0"));
        silent.Write(*text, 1);
        // For a printer that cannot answer, a second sentence about configuring the kits is joined
        // to the same message, so there is still only one error.
        EXPECT_EQ(Messages(*silent.job, TPrintJobMessage::pmError),
                  QStringList{expected + QLatin1Char('\n') + GetTranslatedText("IDT_MISSINGFONTS2")});

        // Printing to a file needs no kit: the fields use the kit's identifier.
        TPrintJobDescription toFile;
        toFile.SetFileName(QStringLiteral("out.zpl"));
        // Set up by hand and not with Job, because the file name in the description has to be
        // there when the job is made. No kits are installed on this printer.
        TPrintJob fileJob(nullptr, toFile);
        TZwPrinter printer;
        printer.SetDpi(300);
        // Opens the item that WriteZpl writes its lines to and that is read back below as item 0.
        fileJob.BeginItem();
        text->WriteZpl(&fileJob, &printer, 1);
        EXPECT_FALSE(fileJob.HasErrorMessages());
        const TPrintJobItem& item = fileJob.GetItem(0);
        // Guards the index of the last line: without lines it would be -1.
        ASSERT_GE(item.GetLineCount(), 1);
        EXPECT_TRUE(QString::fromLatin1(item.GetLine(item.GetLineCount() - 1)).contains(QLatin1String("^FS")));
    }
}

// Characters a printer font's code page lacks still go out (as the printer makes them),
// but the job warns, naming the object, the font and the characters, and says what
// helps: a Cyrillic printer font only where it prints them all and the printer holds
// it (with where to switch it on in the font list), else a screen font.
TEST_F(GraphTextZplTest, CharactersThePrinterFontLacksAreWarnedWithTheWayOut)
{
    struct Case {
        const char* why;
        const char* font;
        QString text;
        // Whether the printer holds the kit. Without it no Cyrillic printer font may be suggested.
        bool cyrillicKit;
        // Whether the program's font list offers the Cyrillic fonts. If only the printer has them,
        // the advice also says where to switch them on.
        bool cyrillicInSettings;
        QString missing;  // empty: no warning
        // The key of the sentence that tells the user what helps; a null pointer where no warning
        // is expected.
        const char* fix;
        // Lacking characters are sent as a question mark, the others as code page bytes. The
        // literal for "Größe" is split before its last letter because a hex escape takes in all
        // hex digits that follow, and e is one.
        const char* field;  // the field data sent
    };
    const Case cases[] = {
        {"Cyrillic in font A, no kit: a screen font", "$ZebraFontA$", QStringLiteral("Привет"), false, false,
         QStringLiteral("Привет"), "IDT_PRINTERFONTCHARS_SCREENFONT", "^FD??????"},
        {"the printer holds the kit, the list does not offer it", "$ZebraFontA$", QStringLiteral("Привет"), true,
         false, QStringLiteral("Привет"), "IDT_PRINTERFONTCHARS_CYRILLICLIST", "^FD??????"},
        {"the printer holds the kit and the list offers it", "$ZebraFont0$", QStringLiteral("Привет"), true, true,
         QStringLiteral("Привет"), "IDT_PRINTERFONTCHARS_CYRILLIC", "^FD??????"},
        {"a Cyrillic font cannot help with Latin letters", "$ZebraFontA$", QStringLiteral("Жé"), true, true,
         QStringLiteral("Ж"), "IDT_PRINTERFONTCHARS_SCREENFONT", "^FD?\x82"},
        {"Latin letters the Cyrillic font lacks", "$ZebraFont_CYRI_UN", QStringLiteral("Жé"), true, true,
         QStringLiteral("é"), "IDT_PRINTERFONTCHARS_SCREENFONT", "^FD\x86?"},
        {"font H prints capitals: the capitals are named", "$ZebraFontH$", QStringLiteral("ab ж"), false, false,
         QStringLiteral("Ж"), "IDT_PRINTERFONTCHARS_SCREENFONT", "^FDAB ?"},
        {"German in font A prints", "$ZebraFontA$", QStringLiteral("Größe"), false, false, QString(), nullptr,
         "^FDGr\x94\xE1" "e"},
        {"Cyrillic in a Cyrillic font prints", "$ZebraFont_CYRI_UN", QStringLiteral("Привет"), true, true, QString(),
         nullptr, "^FD\x8F\xE0\xA8\xA2\xA5\xE2"},
    };
    // Supplies the settings the advice is based on and has to exist for the whole loop; the font
    // list switch is therefore set anew for each case.
    tvtest::TTestServices services;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        services.GetEinstellungen()->SetSchriftCyrillicInstalliert(c.cyrillicInSettings);
        auto text = Text(QString::fromLatin1(c.font), c.text);
        text->StoreFontSize(3.0);
        text->StoreFontSizeX(3.0);
        // A printer that cannot answer: its configured kits count.
        Job job(&doc, 203, 1, false, QStringLiteral("V60.13.0"));
        // Overrides whatever the printer starts with, so the cases without the kit state it
        // explicitly.
        job.printer.SetCyrillicKit(c.cyrillicKit ? 3 : 0);
        const QStringList lines = job.Write(*text, 1);
        ASSERT_FALSE(lines.isEmpty());
        // A scalable font puts its cache request first, so the field data is looked for in the
        // last line.
        EXPECT_TRUE(lines.last().contains(QString::fromLatin1(c.field))) << lines.last().toStdString();
        EXPECT_EQ(text->GetUnprintableCharacters(), c.missing);
        const QStringList warnings = Messages(*job.job, TPrintJobMessage::pmWarning);
        if (c.missing.isEmpty()) {
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
            continue;
        }
        // Built from the same translated texts as the warning, so the check holds in any language:
        // object name, displayed font name and missing characters, then the advice.
        const QString expected = FormatTranslatedText(QStringLiteral("IDT_PRINTERFONTCHARS"),
                                                      {QStringLiteral("TXT 0001"),
                                                       ZebraFontDisplayName(QString::fromLatin1(c.font)), c.missing}) +
                                 QLatin1Char(' ') + GetTranslatedText(c.fix);
        EXPECT_EQ(warnings, QStringList{expected});
        // A silent run tells it too; a second label of the job does not repeat it.
        TPrintJobMessage message;
        ASSERT_TRUE(job.job->GetMessage(0, message));
        EXPECT_TRUE(message.IsToldWhenSilent());
        // The text is fixed and was checked on the first label, so writing it again must leave the
        // count of messages at one.
        job.NextLabel();
        job.Write(*text, 1);
        EXPECT_EQ(job.job->GetMessageCount(), 1);
    }
}

// A fixed text is checked on a job's first label; a database value may differ on every
// label, so a later label that brings characters the font lacks is warned of.
TEST_F(GraphTextZplTest, AChangingTextIsCheckedOnEveryLabel)
{
    tvtest::TTestServices services;
    auto text = Text(QStringLiteral("$ZebraFontA$"), QStringLiteral("AB"));
    text->SetDataFieldTyp(dftDatenbank);
    // Set once more after the change of type, so that the text counts as the database value and
    // not just as the fixed text stored before.
    text->SetData(QStringLiteral("AB"));
    Job job(&doc, 203, 1, false);
    job.Write(*text, 1);
    EXPECT_TRUE(Messages(*job.job, TPrintJobMessage::pmWarning).isEmpty());
    job.NextLabel();
    // The first label was in order, so a check made only once per job would miss these characters.
    text->SetData(QStringLiteral("Привет"));
    EXPECT_TRUE(job.Write(*text, 1).last().contains(QLatin1String("^FD??????")));
    const QStringList warnings = Messages(*job.job, TPrintJobMessage::pmWarning);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("Привет"))) << warnings[0].toStdString();
}

// A counter whose mask holds nothing visible prints nothing, in either kind of font,
// and the job says so.
TEST_F(GraphTextZplTest, ACounterWithAnEmptyMaskWritesNothingAndIsWarned)
{
    // One printer font and one screen font, since the two are written along different paths and
    // both have to stop.
    for (const char* font : {"$ZebraFontA$", "DejaVu Sans"}) {
        // A mask of blanks counts as empty too: it would print nothing that can be seen.
        for (const char* mask : {"", "   "}) {
            SCOPED_TRACE(testing::Message() << font << " mask '" << mask << "'");
            auto text = std::make_unique<TGraphText>(&doc);
            text->SetName(QStringLiteral("Nummer"));
            text->StoreFontName(QString::fromLatin1(font));
            text->SetDataFieldTyp(dftSerienummer);
            text->TDataField::SetMask(QString::fromLatin1(mask));
            text->SetData(QStringLiteral("1"));
            text->StoreFontSize(3.0);
            text->StoreFontSizeX(3.0);
            Job job(&doc, 203, 1, false);
            EXPECT_TRUE(job.Write(*text, 1).isEmpty());
            // For the screen font, empty output is not enough: an unused picture left in the job
            // would still be a leftover.
            EXPECT_EQ(job.job->GetJobGraphicCount(), 0);
            EXPECT_EQ(Messages(*job.job, TPrintJobMessage::pmWarning),
                      QStringList{FormatTranslatedText(QStringLiteral("IDT_COUNTERMASKEMPTYPRINT"),
                                                       {QStringLiteral("Nummer")})});
        }
    }
}

TEST_F(GraphTextZplTest, UnknownPlaceholderIsAJobErrorNotAnInventedFont)
{
    // An unknown letter, a name cut short, an unknown member of a font family, and a Cyrillic name
    // with a $ at the end that the valid name does not have. A loose comparison of names would let
    // some of these through.
    for (const char* font : {"$ZebraFontX$", "$ZebraFont", "$ZebraFont_TRIX$", "$ZebraFont_CYRI_UN$"}) {
        SCOPED_TRACE(font);
        auto text = Text(QString::fromLatin1(font), QStringLiteral("AB"));
        text->StoreFontSize(3.0);
        Job job(&doc, 203, 1, false);
        // Nothing is sent in a substitute font. The one error names the object and the
        // placeholder, so the user can find the text.
        EXPECT_TRUE(job.Write(*text, 1).isEmpty());
        const QStringList errors = Messages(*job.job, TPrintJobMessage::pmError);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains(QLatin1String("TXT 0001")));
        EXPECT_TRUE(errors[0].contains(QString::fromLatin1(font)));
    }
}

TEST_F(GraphTextZplTest, NotPrintableWritesNothing)
{
    // Both kinds of font again: one would write fields, the other would add a graphic to the job.
    for (const char* font : {"$ZebraFontA$", "Arial"}) {
        auto text = Text(QString::fromLatin1(font), QStringLiteral("AB"));
        text->StoreFontSize(3.0);
        text->SetPrintable(false);
        Job job(&doc, 203, 1, false);
        EXPECT_TRUE(job.Write(*text, 1).isEmpty()) << font;
        EXPECT_EQ(job.job->GetJobGraphicCount(), 0);
    }
}

TEST_F(GraphTextZplTest, PrintJobEntries)
{
    TPrintJobDescription description;
    TPrintJob job(nullptr, description);
    auto fixed = Text(QStringLiteral("Arial"), QStringLiteral("fix"));
    // A fixed text may be asked for both kinds of entry and adds neither, so a caller need not
    // look at the field type first.
    fixed->AddSerialNrInfo(&job);
    fixed->AddUserInputInfo(&job);
    EXPECT_EQ(job.GetSerialNrInfoCount(), 0);
    EXPECT_EQ(job.GetUserInputInfoCount(), 0);

    auto counter = Text(QStringLiteral("Arial"), QString());
    counter->SetDataFieldTyp(dftSerienummer);
    counter->TDataField::SetMask(QStringLiteral("###"));
    counter->SetSerialNumberStart(QStringLiteral("7"));
    counter->SetSerialNumberInc(5);
    // A counter is no user input: this call must add nothing, while the next one adds its entry
    // with name, start value and increment.
    counter->AddUserInputInfo(&job);
    counter->AddSerialNrInfo(&job);
    EXPECT_EQ(job.GetUserInputInfoCount(), 0);
    ASSERT_EQ(job.GetSerialNrInfoCount(), 1);
    TSerialNrInfo serial;
    job.GetSerialNrInfo(0, serial);
    EXPECT_EQ(serial.GetName(), QStringLiteral("TXT 0001"));
    EXPECT_EQ(serial.GetSerialNumberStart(), QStringLiteral("7"));
    EXPECT_EQ(serial.GetSerialNumberInc(), 5);

    auto input = Text(QStringLiteral("Arial"), QStringLiteral("typed"));
    input->SetDataFieldTyp(dftDialogeingabe);
    // The text set before the change of type is handed over as the data of the entry.
    input->AddUserInputInfo(&job);
    ASSERT_EQ(job.GetUserInputInfoCount(), 1);
    TUserInputInfo info;
    job.GetUserInputInfo(0, info);
    EXPECT_EQ(info.GetName(), QStringLiteral("TXT 0001"));
    EXPECT_EQ(info.GetData(), QStringLiteral("typed"));
}

// -------------------------------------------------------------------------------
// Screen fonts: line graphics

namespace {

// The "^FO" of a line and the name of the graphic it recalls.
struct TRecall {
    int x = 0;
    int y = 0;
    QString name;
    bool reverse = false;
};

// The pattern covers the whole line, so any extra command fails the check. The direction is fixed
// to ^FWN, because the picture itself is already turned. On a mismatch the result keeps its
// defaults, and the empty name then finds no graphic.
TRecall ParseRecall(const QString& line)
{
    static const QRegularExpression re(
        QStringLiteral("^\\^FO(-?\\d+),(-?\\d+)\\^FWN(\\^FR)?\\^XGR:(TXT\\d{5})\\.GRF,1,1\\^FS$"));
    const auto m = re.match(line);
    EXPECT_TRUE(m.hasMatch()) << line.toStdString();
    TRecall r;
    if (m.hasMatch()) {
        r.x = m.captured(1).toInt();
        r.y = m.captured(2).toInt();
        // The group for ^FR is optional and reads as empty when the command is absent.
        r.reverse = !m.captured(3).isEmpty();
        r.name = m.captured(4);
    }
    return r;
}

// Graphics of fixed texts belong to the job, those of changing texts to the item of their label,
// so both places are searched. The pointer refers into the job, which must outlive it; null means
// the name is unknown.
const TZebraGraphic* FindGraphic(const TPrintJob& job, const QString& name)
{
    for (int i = 0; i < job.GetJobGraphicCount(); ++i)
        if (job.GetJobGraphic(i).GetName() == name)
            return &job.GetJobGraphic(i);
    for (int k = 0; k < job.GetItemCount(); ++k)
        for (int i = 0; i < job.GetItem(k).GetGraphicCount(); ++i)
            if (job.GetItem(k).GetGraphic(i).GetName() == name)
                return &job.GetItem(k).GetGraphic(i);
    return nullptr;
}

// The decoded picture cut to its real size (rows are padded to whole bytes).
QImage Picture(const TPrintJob& job, const QString& name, int width)
{
    const TZebraGraphic* graphic = FindGraphic(job, name);
    EXPECT_NE(graphic, nullptr) << name.toStdString();
    if (!graphic)
        return QImage();
    const QImage decoded = DecodeGraphic(*graphic);
    for (int y = 0; y < decoded.height(); ++y)
        for (int x = width; x < decoded.width(); ++x)
            EXPECT_EQ(decoded.pixel(x, y), qRgb(255, 255, 255)) << "padding ink at " << x << "," << y;
    return decoded.copy(0, 0, width, decoded.height());
}

// Which columns hold ink.
std::vector<bool> ColumnProfile(const QImage& image)
{
    // One entry per column, set as soon as one dark pixel is found. Blank rows above or below do
    // not change the result, so pictures of different height can be compared.
    std::vector<bool> profile(std::size_t(image.width()), false);
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qRed(image.pixel(x, y)) < 128)
                profile[std::size_t(x)] = true;
    return profile;
}

}  // namespace

TEST_F(GraphTextZplTest, FixedScreenFontTextIsRenderedOncePerJob)
{
    auto text = Text(QStringLiteral("Arial"), QStringLiteral("Hello\nWorld"), 10, 5, 30, 12);
    text->StoreFontSize(4.0);
    text->SetBlackCovering(false);
    Job job(&doc, 203, 1, false);
    const QStringList first = job.Write(*text, 1);
    // Each text line has its own picture and its own recall.
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(job.job->GetJobGraphicCount(), 2);
    for (const QString& line : first)
        EXPECT_TRUE(ParseRecall(line).reverse);
    for (int label = 2; label <= 10; ++label) {
        job.NextLabel();
        // From the second label on, the stored output comes back as one line: the two recalls
        // joined without a separator. The pictures are not drawn again, so the item of that label
        // has no graphics.
        EXPECT_EQ(job.Write(*text, 1), QStringList{first.join(QString())}) << "label " << label;
        EXPECT_EQ(job.job->GetItem(label - 1).GetGraphicCount(), 0);
    }
    EXPECT_EQ(job.job->GetJobGraphicCount(), 2);

    // The next job starts its cache anew: new pictures, new names.
    Job next(&doc, 203, 1, false);
    const QStringList again = next.Write(*text, 1);
    ASSERT_EQ(again.size(), 2);
    EXPECT_NE(ParseRecall(again[0]).name, ParseRecall(first[0]).name);
    EXPECT_EQ(next.job->GetJobGraphicCount(), 2);
}

TEST_F(GraphTextZplTest, ChangingScreenFontTextIsRenderedForEveryLabel)
{
    // A counter shows a different number on each label, so neither its picture nor its output may
    // be kept.
    auto text = Text(QStringLiteral("Arial"), QString());
    text->SetDataFieldTyp(dftSerienummer);
    text->TDataField::SetMask(QStringLiteral("Nr ###"));
    text->SetData(QStringLiteral("1"));
    text->StoreFontSize(4.0);
    Job job(&doc, 203, 1, false);
    QStringList names;
    for (int label = 1; label <= 3; ++label) {
        if (label > 1)
            job.NextLabel();
        const QStringList lines = job.Write(*text, 1);
        ASSERT_EQ(lines.size(), 1);
        names << ParseRecall(lines[0]).name;
        EXPECT_EQ(job.job->GetItem(label - 1).GetGraphicCount(), 1);
        // Moves the counter on, 001 to 002 to 003; the drawn line differs for the next label.
        text->AdvanceCounter(1);
    }
    EXPECT_EQ(job.job->GetJobGraphicCount(), 0);
    // removeDuplicates returns how many entries it took out, so 0 means that all three names
    // differ.
    EXPECT_EQ(names.removeDuplicates(), 0);
}

TEST_F(GraphTextZplTest, ScreenFontLinesShareTheBoxEvenly)
{
    // 9 mm at 203 dpi are 71 dots: the lines start 0, 23 and 47 dots below the top.
    auto text = Text(QStringLiteral("Arial"), QStringLiteral("A\nB\nC"), 10, 5, 20, 9);
    text->StoreFontSize(2.5);
    Job job(&doc, 203, 1, false);
    const QStringList lines = job.Write(*text, 1);
    ASSERT_EQ(lines.size(), 3);
    const int top = MmToDots(5, 203);
    // 10 mm of the text plus the label's margin of 2 mm.
    const int left = MmToDots(12, 203);
    // The offsets come from the whole height, i * 71 / 3 cut to dots: 23.67 gives 23 and 47.33
    // gives 47. Adding up a line height already cut to 23 would put the third line at 46.
    const int offsets[] = {0, 23, 47};
    for (int i = 0; i < 3; ++i) {
        const TRecall r = ParseRecall(lines[i]);
        EXPECT_EQ(r.y, top + offsets[i]) << i;
        EXPECT_EQ(r.x, left) << i;
    }

    // An empty line gets no picture, the others keep their places.
    auto gap = Text(QStringLiteral("Arial"), QStringLiteral("A\n\nC"), 10, 5, 20, 9);
    gap->StoreFontSize(2.5);
    Job job2(&doc, 203, 1, false);
    const QStringList two = job2.Write(*gap, 1);
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(ParseRecall(two[0]).y, top);
    EXPECT_EQ(ParseRecall(two[1]).y, top + 47);
    EXPECT_EQ(job2.job->GetJobGraphicCount(), 2);
}

TEST_F(GraphTextZplTest, EveryColumnKeepsItsOwnCache)
{
    // Twelve labels side by side: the second row must repeat each column's own
    // positions, also beyond the ninth column.
    doc.SetLabelWidth(20.0);
    auto text = Text(QStringLiteral("Arial"), QStringLiteral("Col"), 2, 3, 10, 5);
    text->StoreFontSize(3.0);
    Job job(&doc, 203, 1, false);
    job.job->GetDescription().SetMultiLabels(12);
    std::vector<QString> firstRow;
    // Columns count from 1, the vector from 0. All twelve are written before NextLabel, as in a
    // real row.
    for (int column = 1; column <= 12; ++column) {
        const QStringList lines = job.Write(*text, column);
        ASSERT_EQ(lines.size(), 1);
        firstRow.push_back(lines[0]);
    }
    // All twelve recalls differ, so a column that returned the output of another one would be
    // noticed in the second row.
    EXPECT_EQ(QStringList(firstRow.begin(), firstRow.end()).removeDuplicates(), 0);
    job.NextLabel();
    for (int column = 1; column <= 12; ++column)
        EXPECT_EQ(job.Write(*text, column), QStringList{firstRow[std::size_t(column - 1)]}) << column;
    // One picture per column from the first row and none from the second.
    EXPECT_EQ(job.job->GetJobGraphicCount(), 12);
    EXPECT_EQ(text->GetColumnCache(11), firstRow[10]);
}

TEST_F(GraphTextZplTest, ScreenFontLineGraphicIsTheCanvasRendering)
{
    const QString font = QStringLiteral("DejaVu Sans");
    const QString content = QStringLiteral("Hg");
    const int dpi = 300;
    // The cell that makes the ink of the font's characters 5 mm high.
    double top = 0, body = 0, bottom = 0, e = 0;
    std::uint8_t bc = 0, tc = 0;
    // The body is the share of the cell that the ink takes up. For a share of 0.8, 5 mm of ink
    // need a cell of 6.25 mm, which at 300 dpi is 73 dots.
    TGraphText::GetTextSizeInfo(font, top, body, bottom, e, bc, tc);
    // Keeps the division below away from zero and from an implausibly large cell.
    ASSERT_GT(body, 0.5);
    const int cell = MmToDots(5.0 / body, dpi);

    // The same line drawn by the canvas on its own.
    TBitmap reference;
    TCanvas* canvas = reference.Canvas();
    canvas->Font.Name = font;
    canvas->Font.Height = cell;
    const TSize extent = canvas->TextExtent(content);
    // The extent has to be measured first and the bitmap sized before drawing, as the ink would
    // otherwise fall outside it.
    reference.SetSize(extent.cx, extent.cy);
    canvas->TextOut(0, 0, content);
    const QImage drawn = reference.Image().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb p = drawn.pixel(x, y);
            // Only pure black and white are allowed: the printer has no grey, and the comparison
            // by columns needs a clear edge.
            ASSERT_TRUE(p == qRgb(0, 0, 0) || p == qRgb(255, 255, 255)) << "antialiased pixel at " << x << "," << y;
        }

    // Keyed by orientation. The upright picture has to be made first, because the turned ones take
    // their expected sizes from it.
    std::map<int, QImage> pictures;
    for (int orientation = 1; orientation <= 4; ++orientation) {
        const bool vertical = orientation == 2 || orientation == 4;
        auto text = Text(font, content, 10, 5, vertical ? 8 : 30, vertical ? 30 : 8);
        text->StoreFontSize(5.0);
        text->StoreOrientation(std::uint8_t(orientation));
        Job job(&doc, dpi, 1, false);
        const QStringList lines = job.Write(*text, 1);
        ASSERT_EQ(lines.size(), 1);
        // A turned line is as wide as the upright one is high.
        const int width = vertical ? pictures[1].height() : extent.cx;
        pictures[orientation] =
            Picture(*job.job, ParseRecall(lines[0]).name, width).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(pictures[orientation].height(), vertical ? extent.cx : pictures[1].height()) << orientation;
    }
    const QImage& upright = pictures[1];
    // Cropped to the ink band: every column of the canvas rendering keeps its ink.
    EXPECT_EQ(upright.width(), extent.cx);
    EXPECT_LE(upright.height(), extent.cy);
    // Cropping may not cut into the body of the characters; one dot is allowed for rounding.
    EXPECT_GE(upright.height(), int(extent.cy * body) - 1);
    // The upright picture is cropped in height, so it cannot be compared with the canvas drawing
    // pixel by pixel; the columns with ink can.
    EXPECT_EQ(ColumnProfile(upright), ColumnProfile(drawn));
    // The other directions are the same picture turned.
    for (const int orientation : {2, 3, 4}) {
        QTransform turn;
        // Orientation 2 is a turn by 90 degrees, 3 by 180 and 4 by 270.
        turn.rotate(90.0 * (orientation - 1));  // clockwise: y runs downwards
        EXPECT_EQ(pictures[orientation], upright.transformed(turn).convertToFormat(QImage::Format_RGB32))
            << orientation;
    }
}

TEST_F(GraphTextZplTest, TurnedJobTurnsTheLinePicture)
{
    // Printed turned a quarter, a left-to-right line is drawn like one that runs
    // bottom to top on an upright label.
    const QString font = QStringLiteral("DejaVu Sans");
    auto upright = Text(font, QStringLiteral("Turn"), 10, 5, 8, 30);
    upright->StoreFontSize(4.0);
    // Runs from bottom to top on an upright job, which gives the picture the turned job has to
    // match.
    upright->StoreOrientation(4);
    Job plain(&doc, 203, 1, false);
    const QStringList a = plain.Write(*upright, 1);

    auto turned = Text(font, QStringLiteral("Turn"), 10, 5, 30, 8);
    turned->StoreFontSize(4.0);
    // The text itself keeps the default orientation 1; here the quarter turn comes from the job
    // orientation 4 alone.
    Job rotated(&doc, 203, 4, false);
    const QStringList b = rotated.Write(*turned, 1);
    ASSERT_EQ(a.size(), 1);
    ASSERT_EQ(b.size(), 1);
    const TZebraGraphic* ga = FindGraphic(*plain.job, ParseRecall(a[0]).name);
    const TZebraGraphic* gb = FindGraphic(*rotated.job, ParseRecall(b[0]).name);
    ASSERT_TRUE(ga && gb);
    // Names and positions differ between the jobs, so only the encoded picture data is compared.
    EXPECT_EQ(ga->GetEncodedText(true), gb->GetEncodedText(true));
}
