// Sizes of the two square symbologies: the Data Matrix codeword estimate and the Aztec
// bit search, each through its pure function and through its descriptor.
#include <gtest/gtest.h>

#include "barcode/BarcodeAztec.h"
#include "barcode/BarcodeDataMatrix.h"
#include "barcode/GraphBarcode.h"
#include "barcode/symbologies/AztecSize.h"
#include "barcode/symbologies/DataMatrixSize.h"
#include "common/TestLabelContext.h"
#include "common/TestServices.h"
#include "common/TestUtil.h"
#include "core/TraceThread.h"
#include "model/GraphLabel.h"

#include <QFile>

namespace {

// Takes the character first, the reverse of the QByteArray constructor.
QByteArray Repeat(char c, int n) { return QByteArray(n, c); }

// A barcode of the code at 300 dpi, module width 3 (0.254 mm).
struct TSquare {
    // Must stay ahead of barcode: members are built in declaration order, and the initializer of
    // barcode uses the document.
    tvtest::TTestLabelContext doc;
    TGraphBarcode* barcode;
    explicit TSquare(TBarcodeType code) : barcode(doc.Add(new TGraphBarcode(&doc)))
    {
        // Side() converts with the same 300 dpi, so the two must change together.
        doc.GetGraphLabel()->SetDefaultDpi(300);
        barcode->SetBarcodeType(code);
    }
    // The side in modules (0 when no symbol), and whether the descriptor answered true.
    int Side(const QString& data, bool* result = nullptr, const std::optional<QString>& addInfo1 = std::nullopt,
             const std::optional<QString>& addInfo2 = std::nullopt)
    {
        // Starting at -1 exposes a call that leaves the sizes alone: the side would come out as
        // -4, not as the 0 that means no symbol.
        double length = -1, height = -1;
        // An add info left at nullopt makes the descriptor use the barcode's stored setting.
        const bool ok = barcode->GetBarcodeInfo()->CalcSymbolSize(3, 2.0, data, std::nullopt, std::nullopt, addInfo1,
                                                                  addInfo2, length, height);
        if (result)
            *result = ok;
        EXPECT_EQ(length, height);
        // One module is 3 dots of 25.4 / 300 mm, that is 0.254 mm, so 3.556 mm is 14 modules.
        // Rounding matters: cutting 13.9999 would give 13.
        return int(std::lround(length / (3 * 25.4 / 300)));
    }
};

}  // namespace

TEST(DataMatrixSize, Estimates)
{
    struct Row {
        QByteArray data;
        int codewords;
        int side;
        const char* why;
    };
    // Both alphabets leave two letters over after the groups of three. For a to z the latch and 8
    // groups at two codewords make 17, and the last two letters bring it to 19. For A to T it is 1
    // + 12 + 2 = 15.
    QByteArray az, at;
    for (char c = 'a'; c <= 'z'; ++c)
        az += c;
    for (char c = 'A'; c <= 'T'; ++c)
        at += c;
    // Base 256 costs a latch, a length and the bytes: 1 + 1 + 4 = 6. With an upper shift before
    // each byte, ASCII costs 4 x 2 = 8. In Batch 42 the digit pair shares one codeword: 5 + 1 + 1
    // = 7.
    const Row rows[] = {
        {"", 0, 10, "nothing to encode"},
        {"12345678", 4, 12, "four digit pairs"},
        {at, 15, 18, "twenty capitals in C40"},
        {az, 19, 20, "the lowercase alphabet in Text"},
        {"Batch 42", 7, 14, "a short mixed text"},
        {"ABCDEFGHI", 7, 14, "a C40 latch and nine thirds of two: exactly 7, not one more"},
        {"AB", 2, 10, "three codewords fit 10 x 10"},
        {"ABCD", 4, 12, "four need 12 x 12"},
        {Repeat('!', 16) + "a" + Repeat('!', 15), 28, 22,
         "EDIFACT cannot encode the letter: it goes out in ASCII and the estimate ends"},
        {"ABCDE" + Repeat('*', 4) + "a" + Repeat('*', 40), 38, 26,
         "X12 meets a lowercase letter before a long run of asterisks and ends"},
        {QByteArray(4, char(0xE4)), 6, 14, "extended bytes: Base 256 with its length field"},
        {QByteArray(4, char(0xE9)), 8, 14, "bytes 232..234 cost Base 256 four: ASCII with upper shifts"},
    };
    for (const Row& r : rows) {
        const int codewords = EstimateDataMatrixCodewords(r.data);
        EXPECT_EQ(codewords, r.codewords) << r.why;
        int rows2 = -1, columns = -1;
        // Squares are allowed and rectangles are not, so rows and columns must both equal the
        // side.
        EXPECT_TRUE(FindDataMatrixSymbolSize(codewords, true, false, rows2, columns)) << r.why;
        EXPECT_EQ(rows2, r.side) << r.why;
        EXPECT_EQ(columns, r.side) << r.why;
    }
}

TEST(DataMatrixSize, SymbolTable)
{
    // The two flags say which shapes may be chosen. Zero rows in the table stand for no fit, and
    // the expected return value is derived from that.
    const struct {
        int count;
        bool square;
        bool rectangle;
        int rows;
        int columns;
    } rows[] = {
        {3, true, false, 10, 10},   {4, true, false, 12, 12},    {1558, true, false, 144, 144},
        {1559, true, false, 0, 0},  {5, true, true, 12, 12},     {5, false, true, 8, 18},
        {49, false, true, 16, 48},  {50, false, true, 0, 0},
        {20, true, true, 20, 20},   // equal excess: the earlier row
        {21, false, true, 12, 36},
    };
    for (const auto& r : rows) {
        int rowsOut = -1, columnsOut = -1;
        EXPECT_EQ(FindDataMatrixSymbolSize(r.count, r.square, r.rectangle, rowsOut, columnsOut), r.rows != 0)
            << r.count;
        // Without a fit the outputs must be set to 0; left alone they would still be -1.
        EXPECT_EQ(rowsOut, r.rows) << r.count;
        EXPECT_EQ(columnsOut, r.columns) << r.count;
    }
}

TEST(DataMatrixSize, DescriptorMeasuresOnceAndStopsAtTheLargestSymbol)
{
    TSquare dm(10);
    // The estimate counter belongs to the concrete descriptor, hence the cast. It gives null if
    // code 10 ever maps to another class.
    auto* info = dynamic_cast<TBarcodeDataMatrix*>(dm.barcode->GetBarcodeInfo());
    ASSERT_NE(info, nullptr);
    double length = 0, height = 0;
    // Empty data: 10 x 10 modules of 0.254 mm.
    info->CalcSymbolSize(3, 2.0, QString(), length, height);
    EXPECT_NEAR(length, 2.54, 1e-9);
    EXPECT_NEAR(height, 2.54, 1e-9);
    EXPECT_EQ(info->GetEstimateCount(), 0);  // the empty text is what the cache starts with

    EXPECT_EQ(dm.Side(QStringLiteral("Batch 42")), 14);
    EXPECT_EQ(dm.Side(QStringLiteral("Batch 42")), 14);
    EXPECT_EQ(info->GetEstimateCount(), 1);
    // The size is the same as for the text before, so only the counter shows that the new text was
    // measured.
    EXPECT_EQ(dm.Side(QStringLiteral("Batch 43")), 14);
    EXPECT_EQ(info->GetEstimateCount(), 2);

    // More than 1558 codewords: no size, still true. 3116 digits are exactly 1558.
    bool ok = false;
    EXPECT_EQ(dm.Side(QString(3116, QLatin1Char('7')), &ok), 144);
    // The odd digit needs a codeword of its own: 1558 pairs and one make 1559, one more than the
    // largest symbol holds.
    EXPECT_EQ(dm.Side(QString(3117, QLatin1Char('7')), &ok), 0);
    // True goes with a size of zero here, whereas the Aztec descriptor answers false when nothing
    // fits. The return value alone does not tell that a symbol exists.
    EXPECT_TRUE(ok);
    EXPECT_EQ(dm.Side(QString(2400, QLatin1Char('x')), &ok), 0);  // Text: 1600 and the latch
    EXPECT_TRUE(ok);
}

TEST(DataMatrixSize, MeasuresTheBytesThePrinterReceives)
{
    // Cyrillic letters: "?" in code page 850 (ASCII, 12 x 12), extended bytes in 866
    // (Base 256, 14 x 14).
    TSquare dm(10);
    const QString cyrillic = QStringLiteral("\u0416\u0416\u0416\u0416");
    // Has to run before the Russian locale is set below, since the same text is measured under
    // both code pages.
    EXPECT_EQ(dm.Side(cyrillic), 12);
    tvtest::TTestServices services;
    services.SetRussianLocale(true);
    // A new object, so no size measured under the other code page can be reused.
    TSquare russian(10);
    EXPECT_EQ(russian.Side(cyrillic), 14);
}

TEST(AztecSize, BitCounts)
{
    struct Row {
        QByteArray data;
        int bits;
        const char* why;
    };
    // Kept as a separate piece because in one literal the C, D or 1 that follows would be read as
    // part of the hex escape.
    const QByteArray e9(1, char(0xE9));
    // A binary run pays 10 bits ahead of its bytes up to 31 of them, and 21 from 32 on: 10 + 31 x
    // 8 = 258, but 21 + 32 x 8 = 277. The sums in the rows count the first byte with that head,
    // hence 18 and 29.
    const Row rows[] = {
        {"", 0, "nothing"},
        {"ABC", 15, "Upper, 5 each"},
        {"abc", 20, "latch to Lower 10, then 5 each"},
        {"12345", 25, "latch to Digit with the first digit 9, then 4 each"},
        {"Good Day", 50, "the D by an Upper shift from Lower"},
        {"a. b", 30, "the . by a Punct shift from Lower, the blank in Lower"},
        {"!?. ", 25, "Mixed and Punct latches with the !, ? and . 5 each, the blank ending the pair free"},
        {"AB" + e9 + e9 + "CD", 46, "10 + a run of two bytes 18 + 8 + 10: Upper again after the run"},
        {Repeat(char(0xE9), 31), 18 + 30 * 8, "a run of 31 bytes"},
        {Repeat(char(0xE9), 32), 29 + 31 * 8, "a run of 32 needs the long length"},
        {"1" + e9 + e9 + "1", 43, "Digit latch 9, the run from Digit 22 + 8, the 1 in Digit 4"},
        {Repeat('a', 20), 105, "twenty lowercase letters"},
        {"\r\n", 15, "CR LF: one Punct codeword after the latch, the LF free"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(CountAztecBits(r.data), r.bits) << r.why;
    // One character past the limit gives the marker value instead of a count.
    EXPECT_EQ(CountAztecBits(Repeat('A', int(kAztecMaxSearched) + 1)), kAztecTooManyBits);
}

TEST(AztecSize, SymbolChoice)
{
    // Capacities at 23 %: compact 1..4 79, 185, 315, 469; full range 4 543, 5 740, 32 15376.
    const struct {
        // Many rows sit on both sides of a capacity, such as 79 and 80. Compact 1 has 102 bits, of
        // which 23 % is 23.46, cut to 23, which leaves 79. At 0 % and at 100 % alike it still
        // takes all 102.
        int bits;
        int percent;
        int side;
    } rows[] = {
        {0, 23, 15},      {79, 23, 15},     {80, 23, 19},  {105, 23, 19}, {185, 23, 19}, {186, 23, 23},
        {469, 23, 27},    {470, 23, 31},    {543, 23, 31}, {544, 23, 37}, {740, 23, 37}, {15376, 23, 151},
        {15377, 23, 0},   {19769, 1, 151},  {19770, 1, 0}, {102, 0, 15},  {103, 0, 19},  {102, 100, 15},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ChooseAztecSymbolSize(r.bits, r.percent), r.side) << r.bits << " at " << r.percent;
    // Integers, not doubles: full range 14, 19 and 21 layers at 23 %.
    EXPECT_EQ(AztecCapacity(AztecSymbol(17), 23), 3619);
    // The argument is the layer count plus 3, so 22 means 19 layers. Of its 7900 bits 23 % is
    // exactly 1817, leaving 6083; a double just under 1817 would be cut to 1816 and give one bit
    // too many.
    EXPECT_EQ(AztecCapacity(AztecSymbol(22), 23), 6083);
    EXPECT_EQ(AztecCapacity(AztecSymbol(24), 23), 7238);
    // These numbers are those of the size setting and run one higher than for AztecSymbol: full
    // range layers plus 4, so 36 is 32 layers. 37 is the rune, and 0, the automatic choice, has no
    // side of its own.
    EXPECT_EQ(AztecSideOfIndex(37), 11);
    EXPECT_EQ(AztecSideOfIndex(5), 19);
    EXPECT_EQ(AztecSideOfIndex(1), 15);
    EXPECT_EQ(AztecSideOfIndex(36), 151);
    EXPECT_EQ(AztecSideOfIndex(0), 0);
}

TEST(AztecSize, DescriptorSettingsAndCache)
{
    TSquare aztec(2);
    auto* info = dynamic_cast<TBarcodeAztec*>(aztec.barcode->GetBarcodeInfo());
    ASSERT_NE(info, nullptr);
    const QString twenty(20, QLatin1Char('a'));  // 105 bits
    EXPECT_EQ(aztec.Side(twenty), 19);
    EXPECT_EQ(aztec.Side(twenty), 19);
    EXPECT_EQ(info->GetSearchCount(), 1);

    // Stored settings, then texts that stand for them when they hold a value in range.
    aztec.barcode->SetAddInfo1(QStringLiteral("37"));
    EXPECT_EQ(aztec.Side(twenty), 11);  // the rune, whatever the data
    aztec.barcode->SetAddInfo1(QStringLiteral("5"));
    // A single x would fit compact 1 with side 15, so 19 proves that the setting was used.
    EXPECT_EQ(aztec.Side(QStringLiteral("x")), 19);  // full range 1 layer
    // Back to automatic, which the rows marked as stored below depend on.
    aztec.barcode->SetAddInfo1(QStringLiteral("0"));
    const QString sixteen(16, QLatin1Char('a'));  // 85 bits
    const struct {
        // References, so both texts must outlive the table.
        const QString& data;
        const char* size;
        // At 60 % compact 2 loses 144 of its 240 bits and keeps 96, too few for 105. Compact 3
        // loses 244 of 408 and keeps 164.
        const char* percent;
        int side;
        const char* why;
    } rows[] = {
        {twenty, "", "", 19, "stored: automatic at 23 %"},
        {twenty, "3", "", 23, "size 3 given"},
        {twenty, "abc", "", 19, "not a number: the stored size"},
        {twenty, "38", "", 19, "out of range: the stored size"},
        {twenty, "", "60", 23, "60 %: compact 2 holds 96 bits, compact 3 164"},
        {twenty, "", "0", 19, "0 % is no percentage: the stored 23"},
        {sixteen, "", "", 19, "85 bits are more than compact 1's 79 at 23 %"},
        {sixteen, "0", "1", 15, "at 1 % compact 1 holds 101"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(aztec.Side(r.data, nullptr, QString::fromLatin1(r.size), QString::fromLatin1(r.percent)), r.side)
            << r.why;
    // The bit count does not depend on size or percentage, so rows that change only these reuse
    // the earlier search.
    EXPECT_EQ(info->GetSearchCount(), 2);  // twenty, then sixteen; fixed sizes search nothing

    // No symbol holds the data: false, no size.
    bool ok = true;
    // 2000 x 8 is 16000 bits before any run heads. Setting ok to true beforehand makes the false
    // visible.
    EXPECT_EQ(aztec.Side(QString(2000, QChar(0xE9)), &ok), 0);  // 8 bits each: beyond 15376
    EXPECT_FALSE(ok);
    // Capitals cost 5 bits each, so this would be 40000 bits.
    EXPECT_EQ(aztec.Side(QString(8000, QLatin1Char('A')), &ok), 0);
    EXPECT_FALSE(ok);
}

TEST(AztecSize, TraceOfTheBestPathAtLevelSeven)
{
    const QString log = TTraceThread::LogFilePath();
    for (int level : {6, 7}) {
        // Removed before each level, so lines from an earlier run cannot satisfy or spoil the
        // checks.
        QFile::remove(log);
        {
            // The inner block ends the services before the log is read below.
            tvtest::TTestServices services;
            services.FormCreate();
            services.GetTraceThread()->SetLevel(level);
            TSquare aztec(2);
            // The side is of no interest; the call is made for the trace it writes.
            aztec.Side(QStringLiteral("Good Day"));
        }
        const QString text = QString::fromUtf8(tvtest::ReadFileBytes(log));
        if (level == 6) {
            EXPECT_FALSE(text.contains(QStringLiteral("Cost Data"))) << text.toStdString();
            continue;
        }
        // The line break in front makes the header match at the start of a line only.
        const qsizetype header = text.indexOf(QStringLiteral("\nA F C Num Rem Cost Data...\n"));
        ASSERT_GE(header, 0) << text.toStdString();
        // The bits add up along the path. The o after G costs 10, a latch and the letter, going
        // from 5 to 15. The D costs 10 too, but as a shift, so its return mode is still L.
        const QString path = text.mid(header);
        // Mode, return mode and encoded mode, eight blanks, the bits so far, the text.
        const char* const lines[] = {
            "U   U         0005 G\n",      "L   L         0015 [L/L]o\n", "L   L         0020 o\n",
            "L   L         0025 d\n",      "L   L         0030  \n",      "L   U         0040 [U/S]D\n",
            "L   L         0045 a\n",      "L   L         0050 y\n",
        };
        qsizetype at = 0;
        for (const char* line : lines) {
            // Searching from the last hit checks the order as well as the presence of the lines. A
            // missing line gives -1 and fails below.
            const qsizetype found = path.indexOf(QString::fromLatin1(line), at);
            EXPECT_GT(found, at) << line;
            // Keeps the last good place when a line is missing, so the lines after it are still
            // looked for from there.
            at = std::max(at, found);
        }
    }
    QFile::remove(log);
}

TEST(AztecSize, TraceShowsBinaryRuns)
{
    QString trace;
    const QByteArray data = "A" + QByteArray(2, char(0xE9)) + "B";
    EXPECT_EQ(CountAztecBits(data, &trace), 5 + 18 + 8 + 5);
    // The bits stand at 5 + 18 = 23 after the first byte of the run and at 31 after the second,
    // while the count of bytes still to come falls from 1 to 0.
    EXPECT_TRUE(trace.contains(QStringLiteral("E U E 002 001 0023 [B/S]<2>\u00e9\n"))) << trace.toStdString();
    EXPECT_TRUE(trace.contains(QStringLiteral("E U E 002 000 0031 \u00e9\n"))) << trace.toStdString();
    // One line for each of the four bytes and two more, the rule RunSizeEstimators applies to its
    // inputs.
    EXPECT_EQ(trace.count(QLatin1Char('\n')), 4 + 2);
}
