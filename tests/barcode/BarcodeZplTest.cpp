/*
 * Checks the ZPL field lines that barcode objects write into print jobs, and the serial number and
 * user input entries they add to a job. The table test loads a label file, lets each named object
 * write into an upright or a turned job, sends both jobs to files and compares the field lines
 * read back, in order. The smaller tests build objects in a test label context and look at the job
 * directly, without a port or a file. Test services and locales act on the code through shared
 * state, so a test that sets them limits them to a scope or puts them back.
 */
#include <gtest/gtest.h>

#include "barcode/GraphBarcode.h"
#include "common/TestLabelContext.h"
#include "common/TestServices.h"
#include "common/TestUtil.h"
#include "document/Etikette.h"
#include "printing/PrintJob.h"
#include "printing/ZwPrinter.h"
#include "common/MissingPackage.h"

#include <QDir>
#include <QLocale>

#include <clocale>
#include <map>
#include <memory>
#include <string>

namespace {

// A job that prints to a file in the test's temporary folder, on a printer of the
// given resolution.
struct TFileJob {
    // Members are destroyed in reverse order, so the job goes before the description and the
    // printer it was set up with. Keep the printer first.
    TZwPrinter printer;
    TPrintJobDescription description;
    std::unique_ptr<TPrintJob> job;
    QString path;

    // Leaves the job with an item already begun, so an object can call WriteZpl at once. The port
    // is opened later, in SendAndReadFields, when the objects have written their lines.
    TFileJob(TEtikette* doc, const QString& name, std::uint8_t orientation, int dpi = 300)
    {
        path = tvtest::TestHome() + QLatin1Char('/') + name;
        printer.SetDpi(dpi);
        description.SetPrinter(&printer);
        description.SetFileName(path);
        description.SetNumLabels(1);
        description.SetNumCopies(1);
        description.SetOrientation(orientation);
        job = std::make_unique<TPrintJob>(doc, description);
        job->BeginItem();
    }

    // Sends the job and gives the field lines of the file, in the order written.
    std::vector<QByteArray> SendAndReadFields()
    {
        // EXPECT and not ASSERT: the fatal form returns without a value, which does not compile in
        // a function that returns a vector. After a failure the reading goes on, and the size
        // check in the caller catches missing lines.
        EXPECT_TRUE(printer.OpenPort(path, false));
        EXPECT_TRUE(job->Send());
        // The port is closed before the file is read, so that the read sees the finished output.
        EXPECT_TRUE(printer.ClosePort());
        std::vector<QByteArray> fields;
        // Keeps just the lines that begin with a field origin; whatever else the job puts into the
        // file is dropped and does not count in the comparison. A field must therefore stay on one
        // line.
        for (const QByteArray& line : tvtest::ReadFileBytes(path).split('\n'))
            if (line.startsWith("^FO"))
                fields.push_back(line);
        return fields;
    }
};

// The one field line an object writes for the first column of an unturned 300 dpi job.
QByteArray FieldOf(TGraphBarcode& barcode, int dpi = 300)
{
    // A new printer and job for each call, so one object can be written again after a change
    // without lines left over from the call before.
    TZwPrinter printer;
    printer.SetDpi(dpi);
    TPrintJobDescription description;
    TPrintJob job(nullptr, description);
    job.BeginItem();
    // The item may hold lines before the object writes, so the count taken here is also the index
    // of the first line the object adds.
    const int before = job.GetItem(0).GetLineCount();
    barcode.WriteZpl(&job, &printer, 1);
    const TPrintJobItem& item = job.GetItem(0);
    EXPECT_EQ(item.GetLineCount(), before + 1);
    // An object that wrote nothing gives an empty array instead of a read past the last line; the
    // check above has then already failed.
    return item.GetLineCount() > before ? item.GetLine(before) : QByteArray();
}

// Sets no position, so the origin comes from the label's left margin alone. The height of 30 mm
// gives the 325 dots of bars that the expected lines below contain.
TGraphBarcode* NewBarcode(tvtest::TTestLabelContext& doc, TBarcodeType code, const QString& data)
{
    auto* b = doc.Add(new TGraphBarcode(&doc));
    b->SetBarcodeType(code);
    b->SetData(data);
    b->SetWidth(40);
    b->SetHeight(30);
    // Without black covering the line would carry an extra ^FR after ^FWN, as the BLACK_OFF row of
    // the table shows.
    b->SetBlackCovering(true);
    return b;
}

}  // namespace

// Every symbology and the variants that change its line, from a hand-written label file.
// Label: left margin 2 mm, 100 mm wide, 300 dpi. Every object stands at x 8, y 5 and
// is 40 x 30 mm unless its row says otherwise, module width 3, ratio 2.0, line below,
// covering in black. At 300 dpi a millimetre is 11.811 dots (MmToDots truncates):
//   origin x = 2 + 8 = 10 mm -> 118, y = 5 mm -> 59;
//   bar height 30 mm -> 354 less the 2.5 mm line (3 x 0.5 + 1.0) -> 29, so 325.
// A job turned to orientation 4 swaps the axes: x = 2 + 5 = 7 mm -> 82, y = 100 - 8 -
// width: 52 mm -> 614 for a 40 mm box, 62 mm -> 732 for a 30 mm one.
TEST(BarcodeZpl, EveryCodeAndVariantFromALabelFile)
{
    // Declared before the document, so the services are there while it loads and writes and are
    // destroyed after it.
    tvtest::TTestServices services;
    TEtikette doc;
    std::uint8_t result = 0;
    ASSERT_TRUE(doc.LoadFromFile(tvtest::FixtureDir() + QStringLiteral("/barcode/fixtures/barcodes.tv"), result));

    struct Row {
        const char* name;
        // Picks the job: false for orientation 1, true for orientation 4, where the axes are
        // swapped and the letter for the object's own turn changes too.
        bool turnedJob;
        const char* line;  // null: the object writes nothing
        const char* why;
    };
    // Row order matters within each job, because lines are compared by position. In the counter
    // rows the ^SF mask has a letter for every character of the field data: in CNT_B the data
    // >:AB007 gives four % for >:AB and three D for 007, and the step 001 is filled up with four %
    // to the same length.
    const Row rows[] = {
        {"CODABAR", false, "^FO118,59^FWN^BY3,2.0,10^BKN,N,325,Y,N,A,B^FD123456^FS", "start and stop characters"},
        {"AZTEC", false, "^FO118,59^FWN^BY3,2.0,10^B0N,3,N,103,N,1,^FDHello^FS", "size 3: compact 3 layers"},
        {"AZTEC_AUTO50", false, "^FO118,59^FWN^BY3,2.0,10^B0N,3,N,50,N,1,^FDHello^FS",
         "automatic size sends the percentage"},
        {"AZTEC_BAD", false, "^FO118,59^FWN^BY3,2.0,10^B0N,3,N,23,N,1,^FDHello^FS",
         "size 38 reads as automatic, 0 % as 23"},
        {"CODE11", false, "^FO118,59^FWN^BY3,2.0,10^B1N,N,325,Y,N^FD0123^FS", "option text, not the flag"},
        {"CODE11_EMPTY", false, "^FO118,59^FWN^BY3,2.0,10^B1N,,325,Y,N^FD0123^FS",
         "empty option text: empty parameter although the flag is set"},
        {"CODE39", false, "^FO118,59^FWN^BY3,2.0,10^B3N,N,325,Y,N^FDABC^FS", "the worked example"},
        {"CODE39_CD", false, "^FO118,59^FWN^BY3,2.0,10^B3N,Y,325,Y,N^FDABC^FS", "check-digit flag"},
        {"CODE93", false, "^FO118,59^FWN^BY3,2.0,10^BAN,325,Y,N,N^FDABC^FS", "flag last"},
        {"CODE128", false, "^FO118,59^FWN^BY3,2.0,10^BCN,325,Y,N,N,A^FDAB12345C^FS", "automatic: data unchanged"},
        {"CODE128A", false, "^FO118,59^FWN^BY3,2.0,10^BCN,325,Y,N,N,N^FD>93334>61^FS",
         "subset A values, the switch kept"},
        {"CODE128B", false, "^FO118,59^FWN^BY3,2.0,10^BCN,325,Y,N,N,N^FD>:Ab12^FS", "start in B"},
        {"CODE128C", false, "^FO118,59^FWN^BY3,2.0,10^BCN,325,Y,N,N,N^FD>;123456^FS", "start in C"},
        {"DATAMATRIX", false, "^FO118,59^FWN^BY3,2.0,10^BXN,3,200,,,,^FDBatch 42^FS", "quality 200"},
        {"EAN8", false, "^FO118,59^FWN^BY3,2.0,10^B8N,325,Y,N^FD1234567^FS", ""},
        {"EAN13", false, "^FO118,59^FWN^BY3,2.0,10^BEN,325,Y,N^FD400638133393^FS", ""},
        {"EAN128A", false, "^FO118,59^FWN^BY3,2.0,10^BCN,325,Y,N,N,N^FD>9>81718^FS", "FNC1 after the start"},
        {"EAN128B", false, "^FO118,59^FWN^BY3,2.0,10^BCN,325,Y,N,N,N^FD>:>8Ab^FS", ""},
        {"EAN128C", false, "^FO118,59^FWN^BY3,2.0,10^BCN,325,Y,N,N,N^FD>;>81234^FS", ""},
        {"INDUSTRIAL", false, "^FO118,59^FWN^BY3,2.0,10^BIN,325,Y,N^FD1234^FS", ""},
        {"INTERLEAVED", false, "^FO118,59^FWN^BY3,2.0,10^B2N,325,Y,N,Y^FD1234^FS", "flag last"},
        {"LOGMARS", false, "^FO118,59^FWN^BY3,2.0,10^BLN,325,N^FDABC^FS", "only the above flag"},
        {"MSI", false, "^FO118,59^FWN^BY3,2.0,10^BMN,B,325,Y,N,N^FD1234^FS", "option text"},
        {"PLESSEY", false, "^FO118,59^FWN^BY3,2.0,10^BPN,Y,325,Y,N^FD12AB^FS", "option text"},
        {"POSTNET", false, "^FO118,59^FWN^BY3,2.0,10^BZN,325,Y,N^FD12345^FS", ""},
        {"STANDARD", false, "^FO118,59^FWN^BY3,2.0,10^BJN,325,Y,N^FD1234^FS", ""},
        {"UPCA", false, "^FO118,59^FWN^BY3,2.0,10^BUN,325,Y,N,Y^FD01234567890^FS", "option text last"},
        {"UPCA_EMPTY", false, "^FO118,59^FWN^BY3,2.0,10^BUN,325,Y,N,^FD01234567890^FS", "empty option text"},
        {"UPCE", false, "^FO118,59^FWN^BY3,2.0,10^B9N,325,Y,N,N^FD0123456789^FS", "flag last"},
        {"UPCEANEXT", false, "^FO118,59^FWN^BY3,2.0,10^BSN,325,Y,N,N^FD12^FS", ""},
        {"IL_NONE", false, "^FO118,59^FWN^BY3,2.0,10^B3N,N,354,N,N^FDABC^FS", "no line: the whole height"},
        {"IL_ABOVE", false, "^FO118,88^FWN^BY3,2.0,10^B3N,N,325,Y,Y^FDABC^FS", "line above: y 59 + 29"},
        {"ORIENT2_BELOW", false, "^FO147,59^FWN^BY3,2.0,10^B3R,N,325,Y,N^FDABC^FS",
         "turned: height from the 30 mm width; line below: x 118 + 29"},
        {"ORIENT3_BELOW", false, "^FO118,88^FWN^BY3,2.0,10^B3I,N,325,Y,N^FDABC^FS", "line below: y + 29"},
        {"ORIENT3_ABOVE", false, "^FO118,59^FWN^BY3,2.0,10^B3I,N,325,Y,Y^FDABC^FS", "no offset"},
        {"ORIENT4_ABOVE", false, "^FO147,59^FWN^BY3,2.0,10^B3B,N,325,Y,Y^FDABC^FS", "line above: x + 29"},
        {"ORIENT4_BELOW", false, "^FO118,59^FWN^BY3,2.0,10^B3B,N,325,Y,N^FDABC^FS", "no offset"},
        {"BLACK_OFF", false, "^FO118,59^FWN^FR^BY3,2.0,10^B3N,N,325,Y,N^FDABC^FS", "^FR after ^FWN"},
        {"FLAT", false, "^FO118,59^FWN^BY3,2.0,10^B3N,N,0,Y,N^FDABC^FS", "2 mm -> 23 dots, less 29: kept at 0"},
        {"MW4", false, "^FO118,59^FWN^BY4,2.5,10^B3N,N,319,Y,N^FDABC^FS", "line 3.0 mm -> 35 dots: 354 - 35"},
        {"CARET", false, "^FO118,59^FWN^BY3,2.0,10^B3N,N,325,Y,N^CC  FDA^B CC^^FS",
         "a caret switches the format prefix (to the blank) around the field data"},
        {"CNT_AUTO_SN", false, "^FO118,59^FWN^BY3,2.0,10^BCN,325,Y,N,N,A^SN001,1,Y^FS", "plain printer counter"},
        {"CNT_AUTO_SF", false, "^FO118,59^FWN^BY3,2.0,10^BCN,325,Y,N,N,A^FDA1-001^SF%%%DDD,%%%001^FS",
         "a digit in the mask needs the mask form; automatic keeps the mask"},
        {"CNT_A", false, "^FO118,59^FWN^BY3,2.0,10^BCN,325,Y,N,N,N^FD>93334>6005^SF%%%%%%%%DDD,%%%%%%001^FS",
         "two letters per subset A character and per switch"},
        {"CNT_B", false, "^FO118,59^FWN^BY3,2.0,10^BCN,325,Y,N,N,N^FD>:AB007^SF%%%%DDD,%%%%001^FS",
         "a start code always needs the mask form"},
        {"CNT_C", false, "^FO118,59^FWN^BY3,2.0,10^BCN,325,Y,N,N,N^FD>;0012^SF%%DDDD,%%0002^FS", "step 2"},
        {"CNT_EANC", false, "^FO118,59^FWN^BY3,2.0,10^BCN,325,Y,N,N,N^FD>;>80012^SF%%%%DDDD,%%%%0001^FS",
         "FNC1 letters"},
        {"CNT_BAD", false, nullptr, "a counter value that is no number: job error, no line"},
        {"NOT_PRINTED", false, nullptr, "not printable"},
        {"TURN_O1", true, "^FO82,614^FWN^BY3,2.0,10^B3B,N,325,Y,N^FDABC^FS", "1 prints as B; below: no offset"},
        {"TURN_O2", true, "^FO82,732^FWN^BY3,2.0,10^B3N,N,325,Y,N^FDABC^FS", "2 prints as N"},
        {"TURN_O3_ABOVE", true, "^FO82,614^FWN^BY3,2.0,10^B3R,N,325,Y,Y^FDABC^FS", "3 prints as R; above: no offset"},
    };

    // Both jobs are filled side by side from the same document, so each needs its own file name.
    TFileJob plain(&doc, QStringLiteral("plain.zpl"), 1);
    TFileJob turned(&doc, QStringLiteral("turned.zpl"), 4);
    std::vector<std::string> expectPlain, expectTurned;
    // Filled in step with the expected lines, so index i in the comparison also finds the name of
    // the failing row.
    std::vector<const char*> whyPlain, whyTurned;
    for (const Row& row : rows) {
        TGraphAtom* atom = doc.FindObjectByName(QString::fromLatin1(row.name));
        // Fatal, because the pointer is used right below; a name missing from the label file ends
        // the test here.
        ASSERT_NE(atom, nullptr) << row.name;
        TFileJob& job = row.turnedJob ? turned : plain;
        atom->WriteZpl(job.job.get(), &job.printer, 1);
        // A row with a null line adds no expectation. If its object writes a line after all, the
        // job has one line too many and the size check fails.
        if (row.line) {
            (row.turnedJob ? expectTurned : expectPlain).push_back(row.line);
            (row.turnedJob ? whyTurned : whyPlain).push_back(row.name);
        }
    }
    // The error does not block the job: it is still expected to send below, with the lines of the
    // other rows.
    EXPECT_TRUE(plain.job->HasErrorMessages());  // CNT_BAD
    EXPECT_FALSE(turned.job->HasErrorMessages());

    const auto plainLines = plain.SendAndReadFields();
    const auto turnedLines = turned.SendAndReadFields();
    // Fatal, since the loops below index the expected lines by the position of the lines read.
    ASSERT_EQ(plainLines.size(), expectPlain.size());
    ASSERT_EQ(turnedLines.size(), expectTurned.size());
    for (std::size_t i = 0; i < plainLines.size(); ++i)
        EXPECT_EQ(plainLines[i].toStdString(), expectPlain[i]) << whyPlain[i];
    for (std::size_t i = 0; i < turnedLines.size(); ++i)
        EXPECT_EQ(turnedLines[i].toStdString(), expectTurned[i]) << whyTurned[i];
}

// The same object is written three times and only the services change, so the code page must be
// chosen at the time of writing. Letters the code page lacks come out as a question mark. Only the
// end of the line is compared, which leaves position and size out of it.
TEST(BarcodeZpl, FieldDataCodePageFollowsTheRussianFlag)
{
    tvtest::TTestLabelContext doc;
    TGraphBarcode* b = NewBarcode(doc, 6, QStringLiteral("\u00c4 \u0416"));  // A umlaut, blank, Cyrillic Zhe
    {
        // Lives to the end of this block, so the last check runs with no services at all.
        tvtest::TTestServices services;
        // Code page 850: the umlaut is 0x8E; 850 has no Cyrillic letter.
        EXPECT_TRUE(FieldOf(*b).endsWith(QByteArray("^FD\x8E ?^FS")));
        services.SetRussianLocale(true);
        // Code page 866 (through cp1251): the Zhe is 0x86; cp1251 has no umlaut.
        EXPECT_TRUE(FieldOf(*b).endsWith(QByteArray("^FD? \x86^FS")));
    }
    // Without services the flag is off.
    EXPECT_TRUE(FieldOf(*b).endsWith(QByteArray("^FD\x8E ?^FS")));

    // The language part decides, in upper or lower case and with or without a region: RU_UA counts
    // as Russian. An empty name does not.
    EXPECT_TRUE(IsRussianLocaleName(QStringLiteral("ru_RU")));
    EXPECT_TRUE(IsRussianLocaleName(QStringLiteral("ru")));
    EXPECT_TRUE(IsRussianLocaleName(QStringLiteral("RU_UA")));
    EXPECT_FALSE(IsRussianLocaleName(QStringLiteral("de_DE")));
    EXPECT_FALSE(IsRussianLocaleName(QStringLiteral("C")));
    EXPECT_FALSE(IsRussianLocaleName(QString()));
}

// A comma separates parameters in ZPL, so a ratio written the German way as 2,0 would split into
// two parameters and push the bar height out of its place.
TEST(BarcodeZpl, RatioKeepsItsPointUnderAGermanLocale)
{
    tvtest::TTestLabelContext doc;
    TGraphBarcode* b = NewBarcode(doc, 4, QStringLiteral("ABC"));
    b->SetPrintRatio(2.0);
    // A null locale only asks for the current one. The text is copied because a later setlocale
    // call may overwrite the returned buffer.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const QLocale savedDefault;
    // A failed setlocale changes nothing, and the Qt default is not yet touched, so the skip has
    // nothing to restore.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        TV_SKIP_MISSING("locale de_DE.UTF-8 is not installed");
    // The C locale and Qt's default locale are separate settings, and number formatting can follow
    // either, so both are switched.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QByteArray line = FieldOf(*b);
    // 2.75 has an exact binary form, so this is a true tie: rounding to one decimal gives 2.8,
    // cutting off would give 2.7.
    b->SetPrintRatio(2.75);
    const QByteArray rounded = FieldOf(*b);
    // Both lines are already made, so the locales go back before the checks and later tests in the
    // process do not run in German.
    std::setlocale(LC_ALL, saved.c_str());
    QLocale::setDefault(savedDefault);
    EXPECT_TRUE(line.contains("^BY3,2.0,10^")) << line.toStdString();
    EXPECT_TRUE(rounded.contains("^BY3,2.8,10^")) << rounded.toStdString();
}

TEST(BarcodeZpl, JobInformationEntries)
{
    tvtest::TTestLabelContext doc;
    TGraphBarcode* counter = NewBarcode(doc, 6, QString());
    counter->SetName(QStringLiteral("BAR 0001"));
    counter->SetDataFieldTyp(dftSerienummer);
    counter->SetMask(QStringLiteral("###"));
    counter->SetSerialNumberStart(QStringLiteral("17"));
    counter->SetSerialNumberInc(-3);
    TGraphBarcode* input = NewBarcode(doc, 4, QStringLiteral("typed"));
    input->SetName(QStringLiteral("BAR 0002"));
    input->SetDataFieldTyp(dftDialogeingabe);
    // Gets no special field type, so it must add neither kind of entry.
    TGraphBarcode* fixed = NewBarcode(doc, 4, QStringLiteral("fixed"));

    TPrintJobDescription description;
    TPrintJob job(nullptr, description);
    // Every object is asked for both entries and its field type decides which it adds: the counter
    // one serial number, the input one user input, the fixed text none. Hence a count of one each
    // from six calls.
    for (TGraphBarcode* b : {counter, input, fixed}) {
        b->AddSerialNrInfo(&job);
        b->AddUserInputInfo(&job);
    }
    // Fatal, so that entry 0 is read only when it exists.
    ASSERT_EQ(job.GetSerialNrInfoCount(), 1);
    ASSERT_EQ(job.GetUserInputInfoCount(), 1);
    TSerialNrInfo serial;
    job.GetSerialNrInfo(0, serial);
    EXPECT_EQ(serial.GetName(), QStringLiteral("BAR 0001"));
    EXPECT_EQ(serial.GetSerialNumberStart(), QStringLiteral("17"));
    EXPECT_EQ(serial.GetSerialNumberInc(), -3);
    TUserInputInfo typed;
    job.GetUserInputInfo(0, typed);
    EXPECT_EQ(typed.GetName(), QStringLiteral("BAR 0002"));
    EXPECT_EQ(typed.GetData(), QStringLiteral("typed"));
}

TEST(BarcodeZpl, LabelFileParametersCannotAddPrinterCommands)
{
    // Start and stop characters and the check-digit option come from the label file;
    // the program writes list entries only, a hand-edited file must not reach the printer.
    tvtest::TTestLabelContext doc;
    doc.SetLabelLeft(2.0);  // origin 2 mm -> 23 dots, 0
    TGraphBarcode* codabar = NewBarcode(doc, 1, QStringLiteral("12"));
    // The marks ^ and ~ open ZPL commands. They are dropped while the letters stay, so A^XZ~JA
    // arrives as the plain parameter text AXZJA.
    codabar->SetStartChar(QStringLiteral("A^XZ~JA"));
    // A line break would cut the field line in two; both characters vanish and B is left.
    codabar->SetStopChar(QStringLiteral("B\r\n"));
    EXPECT_EQ(FieldOf(*codabar).toStdString(), "^FO23,0^FWN^BY3,2.0,10^BKN,N,325,Y,N,AXZJA,B^FD12^FS");
    TGraphBarcode* msi = NewBarcode(doc, 19, QStringLiteral("12"));
    // This text goes into another place, the parameter before the bar height, and gets the same
    // treatment: ^PQ99 becomes PQ99.
    msi->SetCheckDigitChar(QStringLiteral("^PQ99"));
    EXPECT_EQ(FieldOf(*msi).toStdString(), "^FO23,0^FWN^BY3,2.0,10^BMN,PQ99,325,Y,N,N^FD12^FS");
}
