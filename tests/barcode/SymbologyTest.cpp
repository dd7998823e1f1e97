/*
 * Checks the barcode descriptors, the TBarcodeBase objects a TGraphBarcode hands out for its
 * numeric code, mostly against tables of expected values. A fixture puts one barcode into a test
 * label; the tests set properties on the barcode and then ask its descriptor, which looks back at
 * the barcode and the label for what the caller leaves out. The later tests follow the Aztec
 * settings, the life of a descriptor across type changes and copies, and the info texts. A new
 * code discards the descriptor, so a pointer to it must be fetched again after such a change.
 */
#include <gtest/gtest.h>

#include "barcode/BarcodeAztec.h"
#include "barcode/BarcodeBase.h"
#include "barcode/GraphBarcode.h"
#include "common/TestLabelContext.h"
#include "core/TranslatedText.h"
#include "model/GraphLabel.h"

#include <cmath>
#include <memory>

namespace {

// A barcode of the code in a label of the given resolution.
struct TFixture {
    // Must stay declared before barcode: members are initialised in this order, and the
    // initialiser of barcode already adds to doc.
    tvtest::TTestLabelContext doc;
    TGraphBarcode* barcode;
    explicit TFixture(TBarcodeType code, int dpi = 300) : barcode(doc.Add(new TGraphBarcode(&doc)))
    {
        doc.GetGraphLabel()->SetDefaultDpi(dpi);
        barcode->SetBarcodeType(code);
    }
    // Makes the descriptor on first use. The pointer holds until the barcode gets another code, so
    // the tests call this again rather than keep it for long.
    TBarcodeBase* Info() const { return barcode->GetBarcodeInfo(); }
};

// Turns one of the range getters, chosen by member pointer, into text such as "7..7", so that a
// table column can hold both the limits and the case without a range. The returned bool alone
// decides on "none"; min and max are then ignored. The start value 99 would show up in the text if
// a getter returned true without writing its limits.
QString Range(bool (TBarcodeBase::*get)(int&, int&) const, const TBarcodeBase* info)
{
    int min = 99, max = 99;
    const bool has = (info->*get)(min, max);
    return has ? QStringLiteral("%1..%2").arg(min).arg(max) : QStringLiteral("none");
}

}  // namespace

// Compares the fixed answers of the codes 1 to 25 with one table. The barcodes are freshly made,
// so answers that depend on options appear with their defaults: MSI shows "1..13" here, while its
// other options are covered by MsiLengthFollowsTheCheckDigitOption.
TEST(Symbology, EveryClassAnswers)
{
    struct Row {
        int code;
        const char* name;
        int picture;
        bool ratio;
        bool cdOptional;
        bool cdDefault;
        // Semicolon lists run in parallel with cdNames where both are given: for MSI, "B" is the
        // second code and "Mod 10" the second name.
        const char* cdCodes;
        const char* cdNames;
        // The text shown to describe the characters, not the character set itself, which
        // AcceptedCharacters checks.
        const char* charsText;
        // Both lengths are in the form Range() returns. Only the UPC EAN Extension has a second
        // one: it takes 2 or 5 digits and nothing between, which a single range could not express.
        const char* length;
        const char* length2;
        // Also selects the expected bar height range: "10..32000" when true, "none" for the two
        // matrix codes.
        bool linear;
        bool lineOptional;
        bool linePlace;
        bool lineDefault;
        int maxWidth;
        bool square;  // fixed height and fixed relation
    };
    const Row rows[] = {
        {1, "ANSI Codabar", 501, true, false, false, "", "", "0..9", "1..-1", "none", true, true, true, false, 50,
         false},
        {2, "Aztec", 528, false, false, false, "", "", "", "1..-1", "none", false, false, false, false, 10, true},
        {3, "Code 11", 503, true, false, true, "Y;N", "1 Check Digit;2 Check Digit", "0..9", "1..-1", "none", true,
         true, true, false, 50, false},
        {4, "Code 39", 505, true, true, false, "YN", "", "ASCII 128", "1..-1", "none", true, true, true, false, 50,
         false},
        {5, "Code 93", 507, false, true, false, "YN", "", "ASCII 128", "1..-1", "none", true, true, true, false, 50,
         false},
        {6, "Code 128", 504, false, false, true, "", "", "ASCII 128", "1..-1", "none", true, true, true, false, 50,
         false},
        {7, "Code 128 A", 504, false, false, true, "", "", "ASCII 128", "1..-1", "none", true, true, true, false, 50,
         false},
        {8, "Code 128 B", 504, false, false, true, "", "", "ASCII 128", "1..-1", "none", true, true, true, false, 50,
         false},
        {9, "Code 128 C", 504, false, false, true, "", "", "ASCII 128", "1..-1", "none", true, true, true, false, 50,
         false},
        {10, "Data Matrix", 508, false, false, false, "", "", "", "1..-1", "none", false, false, false, false, 200,
         true},
        {11, "EAN 8", 510, false, false, true, "", "", "0..9", "7..7", "none", true, true, true, false, 50, false},
        {12, "EAN 13", 509, false, false, true, "", "", "0..9", "12..12", "none", true, true, true, false, 50, false},
        {13, "EAN 128 A", 504, false, false, true, "", "", "ASCII 128", "1..-1", "none", true, true, true, false, 50,
         false},
        {14, "EAN 128 B", 504, false, false, true, "", "", "ASCII 128", "1..-1", "none", true, true, true, false, 50,
         false},
        {15, "EAN 128 C", 504, false, false, true, "", "", "ASCII 128", "1..-1", "none", true, true, true, false, 50,
         false},
        {16, "Industrial 2 of 5", 511, true, false, false, "", "", "0..9", "1..-1", "none", true, true, true, false, 50,
         false},
        {17, "Interleaved 2 of 5", 512, true, true, false, "YN", "", "0..9", "1..-1", "none", true, true, true, false,
         50, false},
        {18, "LOGMARS", 513, true, false, true, "", "", "0..9, A..Z, .*$/+%%", "1..-1", "none", true, false, true, true,
         50, false},
        {19, "MSI", 515, true, false, true, "A;B;C;D", "---;Mod 10;2*Mod 10;Mod 10+Mod 11", "0..9", "1..13", "none",
         true, true, true, false, 50, false},
        {20, "Plessey", 517, true, true, false, "YN", "", "0..9, A..F", "1..-1", "none", true, true, true, false, 50,
         false},
        {21, "PostNet", 518, false, false, true, "", "", "0..9", "1..-1", "none", true, true, true, false, 50, false},
        {22, "Standard 2 of 5", 520, true, false, false, "", "", "0..9", "1..-1", "none", true, true, true, false, 50,
         false},
        {23, "UPC A", 521, false, true, false, "YN", "", "0..9", "11..11", "none", true, true, true, false, 50, false},
        {24, "UPC E", 522, false, true, false, "YN", "", "0..9", "10..10", "none", true, true, true, false, 50, false},
        {25, "UPC EAN Extension", 523, false, false, false, "", "", "0..9", "2..2", "5..5", true, true, true, false, 50,
         false},
    };
    for (const Row& r : rows) {
        TFixture f(TBarcodeType(r.code));
        const TBarcodeBase* info = f.Info();
        // The checks below carry no message of their own, so this adds the name of the symbology
        // to a failure.
        SCOPED_TRACE(r.name);
        EXPECT_EQ(info->GetName(), QString::fromLatin1(r.name));
        EXPECT_EQ(info->GetPreviewBitmapId(), r.picture);
        EXPECT_EQ(info->HasPrintRatio(), r.ratio);
        EXPECT_TRUE(info->CanRotate());
        EXPECT_EQ(info->IsCheckDigitOptional(), r.cdOptional);
        EXPECT_EQ(info->GetCheckDigitDefault(), r.cdDefault);
        EXPECT_EQ(info->GetCheckDigitCodes(), QString::fromLatin1(r.cdCodes));
        EXPECT_EQ(info->GetCheckDigitNames(), QString::fromLatin1(r.cdNames));
        EXPECT_EQ(info->GetValidCharsText(), QString::fromLatin1(r.charsText));
        EXPECT_EQ(Range(&TBarcodeBase::GetDataLength, info), QString::fromLatin1(r.length));
        EXPECT_EQ(Range(&TBarcodeBase::GetDataLength2, info), QString::fromLatin1(r.length2));
        EXPECT_EQ(Range(&TBarcodeBase::GetBarHeightRange, info),
                  r.linear ? QStringLiteral("10..32000") : QStringLiteral("none"));
        EXPECT_EQ(info->IsLinear(), r.linear);
        EXPECT_EQ(info->IsInterpretationLineOptional(), r.lineOptional);
        EXPECT_EQ(info->CanPlaceInterpretationLine(), r.linePlace);
        EXPECT_EQ(info->GetInterpretationLineDefault(), r.lineDefault);
        EXPECT_EQ(info->GetMaxModuleWidth(), r.maxWidth);
        EXPECT_EQ(info->HasFixedHeight(), r.square);
        EXPECT_EQ(info->HasFixedRelation(), r.square);
        // Asked of the barcode, not the descriptor: the object reports the fixed relation of its
        // symbology although the test never sets one.
        EXPECT_EQ(f.barcode->GetFixedRelation(), r.square);
        // Start and stop characters belong to Codabar alone, the additional settings to Aztec
        // alone, so the code itself serves as the expected value and needs no table column.
        EXPECT_EQ(info->HasStartChar(), r.code == 1);
        EXPECT_EQ(info->HasStopChar(), r.code == 1);
        EXPECT_EQ(info->HasAddInfo1(), r.code == 2);
        EXPECT_EQ(info->HasAddInfo2(), r.code == 2);
        EXPECT_FALSE(info->CanTranslateData());
        // Without translation the data must come back as it went in.
        EXPECT_EQ(info->TranslateData(QStringLiteral("x")), QStringLiteral("x"));
        // The codes 6 to 9 and 13 to 15 are the Code 128 family. In ZPL a > in their field data
        // starts an invocation code, so a text with ">6" need not pass unchanged there. The other
        // symbologies must leave the text and the serial mask as they are.
        if (r.code != 6 && !(r.code >= 7 && r.code <= 9) && !(r.code >= 13 && r.code <= 15)) {
            EXPECT_EQ(info->GetEncodedText(QStringLiteral("a>6b")), QStringLiteral("a>6b"));
            EXPECT_EQ(info->GetZplFieldData(QStringLiteral("a>6b")), QStringLiteral("a>6b"));
            EXPECT_EQ(info->GetZplSerialMask(QStringLiteral("%%D,%%1"), QStringLiteral("AB#")),
                      QStringLiteral("%%D,%%1"));
        }
    }
}

// Compares whole strings, so the order of the characters counts as well as their presence.
TEST(Symbology, AcceptedCharacters)
{
    for (int code : {4, 5, 6, 9, 13}) {
        // The fixture is a temporary that dies at the end of this statement; the string is kept in
        // a variable of its own for the loop below.
        const QString chars = TFixture(TBarcodeType(code)).Info()->GetValidChars();
        // Stops the test before the loop could index past the end. The set starts with the NUL
        // character at index 0, so it must be built with an explicit length and not from a
        // zero-terminated literal.
        ASSERT_EQ(chars.size(), 128) << code;
        for (int c = 0; c < 128; ++c)
            EXPECT_EQ(chars[c].unicode(), c) << code;
    }
    EXPECT_EQ(TFixture(18).Info()->GetValidChars(), QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-.*$/+% "));
    EXPECT_EQ(TFixture(20).Info()->GetValidChars(), QStringLiteral("0123456789ABCDEF"));
    for (int code : {1, 3, 11, 12, 16, 17, 19, 21, 22, 23, 24, 25})
        EXPECT_EQ(TFixture(TBarcodeType(code)).Info()->GetValidChars(), QStringLiteral("0123456789")) << code;
    // The matrix codes name no characters, which agrees with their empty text in the table of
    // EveryClassAnswers.
    EXPECT_TRUE(TFixture(2).Info()->GetValidChars().isEmpty());
    EXPECT_TRUE(TFixture(10).Info()->GetValidChars().isEmpty());
    EXPECT_EQ(TFixture(1).Info()->GetStartChars(), QStringLiteral("A;B;C;D;E;N;T;*"));
    EXPECT_EQ(TFixture(1).Info()->GetStopChars(), QStringLiteral("A;B;C;D;E;N;T;*"));
}

// The descriptor works out the limit from the option of its barcode when asked. "A" is no check
// digit and allows 13 digits, the others 14; an empty or unknown option counts as "A".
TEST(Symbology, MsiLengthFollowsTheCheckDigitOption)
{
    const struct {
        const char* option;
        int max;
    } rows[] = {{"A", 13}, {"", 13}, {"B", 14}, {"C", 14}, {"D", 14}, {"X", 13} /* edited file: as "A" */};
    for (const auto& r : rows) {
        TFixture f(19);
        f.barcode->SetCheckDigitChar(QString::fromLatin1(r.option));
        // Zero is not a valid answer for either limit, so a getter that wrote nothing would fail
        // below.
        int min = 0, max = 0;
        EXPECT_TRUE(f.Info()->GetDataLength(min, max));
        EXPECT_EQ(min, 1);
        EXPECT_EQ(max, r.max) << r.option;
    }
}

// Lengths in modules worked from the formulas; the symbol is modules x module width x
// 25.4 / dpi mm. r is the ratio the printer realises: width 2 at 2.6 gives 2.5.
TEST(Symbology, LinearLengthsAt203And300Dpi)
{
    // The inputs are handed to CalcSymbolSize as they stand; modules is the expected length before
    // the conversion to mm, and why is printed with a failure.
    struct Row {
        int code;
        const char* data;
        // Module width in printer dots; one dot is 25.4 / dpi mm.
        int mw;
        // The ratio asked for, which may differ from the one realised, since a wide bar has to be
        // a whole number of dots.
        double ratio;
        bool cd;
        const char* option;
        double modules;
        const char* why;
    };
    // Code 39 with "ABC" shows the ratio at work. At width 2 and ratio 2.6 a wide bar would be 5.2
    // dots and becomes 5, so r is 2.5 and the length 27 + 40.5 + 4 = 71.5 modules, or 143 dots:
    // 17.89 mm at 203 dpi. At width 1 the 2.6 dots become 2, so r is 2.0 and the length 64
    // modules.
    const Row rows[] = {
        {1, "123456", 3, 2.0, false, "", 81, "(8)(9) + 2(1) + 7"},
        {1, "", 3, 2.0, false, "", 21, "empty: 2(2r + 5) + 2(r - 1) + 1"},
        {1, "AB", 3, 2.0, true, "", 41, "every character counts; the flag does not: 4 x 9 + 2 + 3"},
        {3, "0123", 3, 2.0, false, "Y", 55, "k = 5: 8 x 7 - 1"},
        {3, "0123", 3, 2.0, true, "N", 63, "two check characters: k = 6"},
        {3, "0123", 3, 2.0, true, "", 55, "empty option: one"},
        {4, "ABC", 3, 2.0, false, "", 64, "24 + 3 x 12 + 4"},
        {4, "ABC", 3, 2.0, true, "", 77, "g = 4: 24 + 48 + 5"},
        {4, "ABC", 2, 2.6, false, "", 71.5, "r = 2.5: 27 + 3 x 13.5 + 4"},
        {4, "ABC", 1, 2.6, false, "", 64, "width 1 keeps 2.0 below 3.0"},
        {5, "ABC", 3, 2.0, false, "", 64, "9 x 7 + 1"},
        {5, "ABC", 3, 2.8, true, "", 73, "9 x 8 + 1; no ratio"},
        {11, "1", 3, 2.0, false, "", 67, "fixed"},
        {12, "", 3, 2.0, true, "", 95, "fixed"},
        {16, "1234", 3, 2.0, true, "", 63, "4 x 11 + 14 + 5"},
        {17, "123", 3, 2.0, false, "", 36, "odd sized as 4: 8 + 2 x 14"},
        {17, "1234", 3, 2.0, false, "", 36, "8 + 2 x 14"},
        {17, "1234", 3, 2.0, true, "", 50, "the check digit makes 5 digits, sized as 6: 8 + 3 x 14"},
        {17, "123", 3, 2.0, true, "", 36, "the check digit makes 4 digits: 8 + 2 x 14"},
        {18, "ABC", 3, 2.0, true, "", 77, "as Code 39 with the flag"},
        {19, "1234", 3, 2.0, false, "A", 55, "4 x 4 x 3 + 7"},
        {19, "1234", 3, 2.0, false, "B", 67, "k = 5"},
        {19, "1234", 3, 2.0, false, "C", 79, "k = 6"},
        {19, "1234", 3, 2.0, false, "D", 79, "k = 6"},
        {19, "1234", 3, 2.0, false, "", 55, "k = 4"},
        {20, "12AB", 3, 2.0, true, "", 100, "4 x 8 x 3 + 4"},
        {21, "12345", 3, 2.5, false, "", 75, "6 x 5 x 2.4 + 3"},
        {22, "1234", 3, 2.0, false, "", 56, "44 + 7 + 5"},
        {23, "0123456789", 3, 2.0, false, "", 96, "96, not 95"},
        {24, "1", 3, 2.0, false, "", 51, "fixed"},
        {25, "12", 3, 2.0, false, "", 20, "two digits"},
        {25, "12345", 3, 2.0, false, "", 46, "five digits"},
        {6, "12345", 3, 2.0, false, "", 79, "Code 128 by its subsets"},
    };
    // The module count must not depend on the resolution; only the conversion to mm does.
    for (int dpi : {203, 300}) {
        for (const Row& r : rows) {
            TFixture f(TBarcodeType(r.code), dpi);
            // Values no result can have, so that both outputs are seen to be written, the height
            // as 0 too.
            double length = -1, height = -1;
            EXPECT_TRUE(f.Info()->CalcSymbolSize(r.mw, r.ratio, QString::fromLatin1(r.data), r.cd,
                                                 QString::fromLatin1(r.option), std::nullopt, std::nullopt, length,
                                                 height));
            EXPECT_NEAR(length, r.modules * r.mw * 25.4 / dpi, 1e-9) << r.code << " " << dpi << ": " << r.why;
            EXPECT_EQ(height, 0.0) << "a linear symbol has no height";
        }
    }
    // The worked example: EAN 13, module width 3 at 203 dpi, is 35.66 mm long.
    TFixture ean(12, 203);
    double length = 0, height = 0;
    // The short overload without check digit and option. 95 modules x 3 dots are 285 dots, and 285
    // x 25.4 / 203 gives 35.66; the tolerance is half of the last digit.
    ean.Info()->CalcSymbolSize(3, 2.0, QStringLiteral("400638133393"), length, height);
    EXPECT_NEAR(length, 35.66, 0.005);
}

// A width of 0, a ratio of 0.0, an empty text and an absent flag each mean "take it from the
// barcode". The steps build on one another: the properties set on b stay in force until a later
// line changes them.
TEST(Symbology, CalcSymbolSizeTakesWhatTheCallerLeaves)
{
    TFixture f(4);
    TGraphBarcode& b = *f.barcode;
    b.SetModuleWidth(2);
    b.SetPrintRatio(3.0);
    b.SetCheckDigit(true);
    b.SetData(QStringLiteral("AB"));
    const double mm = 25.4 / 300;
    // The height starts at 7 so that the check for 0.0 proves it was written.
    double length = 0, height = 7;
    // Width, ratio, data and flag from the object: r 3.0, g = 3: 30 + 3 x 15 + 4.
    EXPECT_TRUE(f.Info()->CalcSymbolSize(0, 0.0, QString(), length, height));
    EXPECT_NEAR(length, 79 * 2 * mm, 1e-9);
    EXPECT_EQ(height, 0.0);
    // Given values win; the check digit given as off.
    f.Info()->CalcSymbolSize(3, 2.0, QStringLiteral("ABC"), false, std::nullopt, std::nullopt, std::nullopt, length,
                             height);
    // The object still has width 2, ratio 3.0 and the check digit on; with the arguments in their
    // place it is 24 + 3 x 12 + 4 = 64 modules of 3 dots.
    EXPECT_NEAR(length, 64 * 3 * mm, 1e-9);

    // A counter measures its value laid into the mask: "No 0042" is 7 characters.
    b.SetDataFieldTyp(dftSerienummer);
    b.SetMask(QStringLiteral("No ####"));
    // The number fills the four # from the right with leading zeros, so 42 is measured as 0042 and
    // not as two digits.
    b.SetSerialNumberStart(QStringLiteral("42"));
    // Needed because the flag is still on from above and the next call leaves it to the object; it
    // would add an eighth character to the 7.
    b.SetCheckDigit(false);
    f.Info()->CalcSymbolSize(1, 2.0, QString(), length, height);
    // 24 + 84 + 8 = 116 modules of one dot, 9.82 mm at 300 dpi.
    EXPECT_NEAR(length, (24 + 7 * 12 + 8) * 1 * mm, 1e-9);

    // The resolution is the label page's; a page without a usable value and an object
    // without a document measure at 300 dpi.
    f.doc.GetGraphLabel()->SetDefaultDpi(600);
    f.Info()->CalcSymbolSize(1, 2.0, QStringLiteral("ABC"), false, std::nullopt, std::nullopt, std::nullopt, length,
                             height);
    EXPECT_NEAR(length, 64 * 25.4 / 600, 1e-9);
    // Zero would divide by zero and a negative value would give a negative length, so both must
    // fall back to 300.
    for (int dpi : {0, -203}) {
        f.doc.GetGraphLabel()->SetDefaultDpi(dpi);
        f.Info()->CalcSymbolSize(1, 2.0, QStringLiteral("ABC"), false, std::nullopt, std::nullopt, std::nullopt,
                                 length, height);
        EXPECT_NEAR(length, 64 * mm, 1e-9) << dpi;
        EXPECT_TRUE(std::isfinite(length));
    }
    // The descriptor reaches the resolution through its barcode and must cope with a missing
    // document on the way.
    TGraphBarcode orphan(nullptr);
    orphan.SetBarcodeType(4);
    orphan.GetBarcodeInfo()->CalcSymbolSize(1, 2.0, QStringLiteral("ABC"), length, height);
    EXPECT_NEAR(length, 64 * mm, 1e-9);

    // A static function, so it needs no descriptor. The exact comparison is fine because 2.5 and
    // 1.5 have exact binary forms.
    EXPECT_EQ(TBarcodeBase::CalcTextHeight(3), 2.5);
    EXPECT_EQ(TBarcodeBase::CalcTextHeight(1), 1.5);
}

// Covers the two Aztec settings: the first is chosen from a list, the second is a number from a
// range. Both are stored as text and normalised when set.
TEST(Symbology, AztecSettings)
{
    TFixture f(2);
    auto* aztec = dynamic_cast<TBarcodeAztec*>(f.Info());
    // The lines below use the pointer, so a wrong type has to end the test here.
    ASSERT_NE(aztec, nullptr);
    EXPECT_EQ(aztec->GetAddInfo1(), QStringLiteral("0"));
    EXPECT_EQ(aztec->GetAddInfo2(), QStringLiteral("23"));
    EXPECT_TRUE(aztec->HasAddInfo1List());
    EXPECT_FALSE(aztec->HasAddInfo2List());
    EXPECT_FALSE(aztec->HasAddInfo1Range());
    EXPECT_TRUE(aztec->HasAddInfo2Range());
    EXPECT_EQ(aztec->GetAddInfo1Caption(), GetTranslatedText("IDT_SYMBOLSIZE"));
    EXPECT_EQ(aztec->GetAddInfo2Caption(), GetTranslatedText("IDT_ERRORCORRVAL"));
    // Guards the two comparisons above: if the text were missing and the key came back, both sides
    // would be equal and still wrong.
    EXPECT_NE(aztec->GetAddInfo1Caption(), QStringLiteral("IDT_SYMBOLSIZE"));
    const QStringList list = aztec->GetAddInfo1List().split(QLatin1Char(';'));
    // The position in the list is the number stored in the setting: 0 is auto, 1 to 4 are compact,
    // 5 to 36 full with 1 to 32 layers, and 37 is the rune. Reordering the entries would change
    // the meaning of stored values.
    ASSERT_EQ(list.size(), 38);
    EXPECT_EQ(list[0], QStringLiteral("auto"));
    EXPECT_EQ(list[4], QStringLiteral("compact 4 layer"));
    EXPECT_EQ(list[5], QStringLiteral("full 1 layer"));
    EXPECT_EQ(list[36], QStringLiteral("full 32 layer"));
    EXPECT_EQ(list[37], QStringLiteral("simple rune"));
    double min = 0, max = 0, step = 0;
    aztec->GetAddInfo2Range(min, max, step);
    EXPECT_EQ(min, 1.0);
    EXPECT_EQ(max, 99.0);
    EXPECT_EQ(step, 1.0);

    // The same text goes into both settings. The leading number counts and what follows is
    // dropped, so " 12abc" gives 12 and "50%" gives 50. Outside 0 to 37 the size falls back to 0,
    // outside 1 to 99 the percentage falls back to 23: "38" is thus refused as a size but kept as
    // a percentage, and "0" the other way round.
    const struct {
        const char* text;
        const char* size;
        const char* percent;
    } rows[] = {
        {"3", "3", "3"},     {"37", "37", "37"}, {"38", "0", "38"}, {"-1", "0", "23"}, {"x", "0", "23"},
        {" 12abc", "12", "12"}, {"0", "0", "23"},   {"100", "0", "23"}, {"", "0", "23"},   {"99", "0", "99"},
        {"1", "1", "1"},     {"50%", "0", "50"},
    };
    for (const auto& r : rows) {
        f.barcode->SetAddInfo1(QString::fromLatin1(r.text));
        f.barcode->SetAddInfo2(QString::fromLatin1(r.text));
        EXPECT_EQ(f.barcode->GetAddInfo1(), QString::fromLatin1(r.size)) << r.text;
        EXPECT_EQ(f.barcode->GetAddInfo2(), QString::fromLatin1(r.percent)) << r.text;
    }
    // Other symbologies keep nothing.
    TFixture code39(4);
    code39.barcode->SetAddInfo1(QStringLiteral("5"));
    EXPECT_EQ(code39.barcode->GetAddInfo1(), QString());
    EXPECT_EQ(code39.barcode->GetAddInfo2(), QString());
}

// Follows the descriptor from its lazy creation through type changes and copies. The Aztec
// settings go with the descriptor, so each way of copying a barcode has to carry them over.
TEST(Symbology, DescriptorLife)
{
    tvtest::TTestLabelContext doc;
    TGraphBarcode b(&doc);
    // Has to come before the first GetBarcodeInfo(), which makes the descriptor; HasBarcodeInfo()
    // only looks.
    EXPECT_FALSE(b.HasBarcodeInfo());
    TBarcodeBase* first = b.GetBarcodeInfo();  // made on first use
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetParent(), &b);
    EXPECT_EQ(b.GetBarcodeInfo(), first);
    b.SetBarcodeType(1);  // the same code keeps it
    EXPECT_TRUE(b.HasBarcodeInfo());
    EXPECT_EQ(b.GetBarcodeInfo(), first);

    b.SetBarcodeType(2);  // a new code drops it; the next use makes Aztec's
    EXPECT_FALSE(b.HasBarcodeInfo());
    EXPECT_EQ(b.GetBarcodeInfo()->GetName(), QStringLiteral("Aztec"));
    b.SetAddInfo1(QStringLiteral("7"));
    b.SetAddInfo2(QStringLiteral("40"));

    // Copies keep the Aztec settings: constructor, assignment, clone.
    TGraphBarcode copy(b);
    EXPECT_EQ(copy.GetAddInfo1(), QStringLiteral("7"));
    EXPECT_EQ(copy.GetAddInfo2(), QStringLiteral("40"));
    // The copy needs a descriptor of its own with itself as parent. A shared one would measure
    // with the properties of b and be left with a dangling parent once b is gone.
    EXPECT_NE(copy.GetBarcodeInfo(), b.GetBarcodeInfo());
    EXPECT_EQ(copy.GetBarcodeInfo()->GetParent(), &copy);
    TGraphBarcode assigned(&doc);
    assigned.SetBarcodeType(2);
    // A value different from that of b, so that the assignment has to replace an existing
    // descriptor's settings and not merely fill in defaults.
    assigned.SetAddInfo1(QStringLiteral("3"));
    assigned = b;
    EXPECT_EQ(assigned.GetAddInfo1(), QStringLiteral("7"));
    EXPECT_EQ(assigned.GetAddInfo2(), QStringLiteral("40"));
    EXPECT_EQ(assigned.GetBarcodeInfo()->GetParent(), &assigned);
    TGraphObjPtrVectType target;
    // The caller owns the clone; unique_ptr deletes it at the end of the test.
    std::unique_ptr<TGraphAtom> clone(b.Clone(target, nullptr));
    EXPECT_EQ(dynamic_cast<TGraphBarcode*>(clone.get())->GetAddInfo1(), QStringLiteral("7"));
    // Assigning an original without a descriptor resets the settings.
    TGraphBarcode fresh(&doc);
    fresh.SetBarcodeType(2);
    // Nothing has asked fresh for its descriptor yet. The target must not keep its old "7" and
    // "40" but return to the defaults.
    assigned = fresh;
    EXPECT_EQ(assigned.GetAddInfo1(), QStringLiteral("0"));
    EXPECT_EQ(assigned.GetAddInfo2(), QStringLiteral("23"));

    // A code without a descriptor is an internal error, not a crash.
    for (int code : {0, 26, 255}) {
        // The codes lie just below and just above the known 1 to 25, and far beyond them. Setting
        // such a code is accepted; only the request for the descriptor throws.
        TGraphBarcode none(&doc);
        none.SetBarcodeType(TBarcodeType(code));
        try {
            none.GetBarcodeInfo();
            // Reached only when the call returns without throwing, which counts as a failure.
            ADD_FAILURE() << code;
        } catch (const EInternalError& e) {
            EXPECT_EQ(e.Member(), "m_pBarcodeInfo");
        }
        // The getter of the setting must stay usable on the same object: it gives an empty text
        // where GetBarcodeInfo() throws.
        EXPECT_EQ(none.GetAddInfo1(), QString());
    }
}

// The texts come as four captions with four values: position, size, type and data. The last
// argument selects the position shown, false for the real one and true for the tracked one.
TEST(Symbology, InfoTexts)
{
    tvtest::TTestLabelContext doc;
    TGraphBarcode b(&doc);
    b.SetBarcodeType(25);
    b.SetData(QStringLiteral("12"));
    b.SetXPos(10);
    b.SetYPos(5.5);
    b.SetWidth(40);
    b.SetHeight(12.25);
    b.BeginTracking();
    // Moves only the tracked x. The tracked y keeps the 5.5 it had when tracking began, hence
    // "1.00 mm/5.50 mm" at the end, while the real x stays 10.
    b.SetTrackingXPos(1);
    QString c1, c2, c3, c4, v1, v2, v3, v4;
    EXPECT_TRUE(b.GetInfoTexts(c1, c2, c3, c4, v1, v2, v3, v4, false));
    EXPECT_EQ(c1, GetTranslatedText("IDT_POSITION"));
    EXPECT_EQ(c2, GetTranslatedText("IDT_GROESSE"));
    EXPECT_EQ(c3, GetTranslatedText("IDT_BARCODETYP"));
    EXPECT_NE(c3, QStringLiteral("IDT_BARCODETYP"));
    EXPECT_EQ(c4, GetTranslatedText("IDT_TEXT"));
    EXPECT_EQ(v1, QStringLiteral("10.00 mm/5.50 mm"));
    EXPECT_EQ(v2, QStringLiteral("40.00 mm/12.25 mm"));
    EXPECT_EQ(v3, QStringLiteral("UPC EAN Extension"));
    EXPECT_EQ(v4, QStringLiteral("12"));
    b.GetInfoTexts(c1, c2, c3, c4, v1, v2, v3, v4, true);
    EXPECT_EQ(v1, QStringLiteral("1.00 mm/5.50 mm"));
}
