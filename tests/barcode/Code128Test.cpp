/*
 * Table tests pin down how Code 128 data becomes encoded text, ZPL field data and a width in
 * modules, for the automatic form (subset 0), subsets A to C (1 to 3) and their EAN variants (4 to
 * 6). The same free functions then widen serial masks, since a character in subset A goes out as a
 * two-digit value. The last test joins both halves on a barcode object: field data and mask are
 * made separately, yet must agree in length character for character.
 */
#include <gtest/gtest.h>

#include "barcode/GraphBarcode.h"
#include "barcode/symbologies/Code128.h"
#include "common/TestLabelContext.h"

namespace {

// Reads up to the terminating zero, so a row cannot carry a NUL character. Bytes from 128 up
// become the code point of the same number.
QString Latin1(const char* text) { return QString::fromLatin1(text); }

}  // namespace

// Encoded text, field data and length in modules (5.5 per subset C digit, 11 per other
// symbol character, 35 for start, check and stop).
TEST(Code128, DataTable)
{
    struct Row {
        int subset;
        const char* data;
        // What is left once switch codes and characters the subset cannot hold are gone.
        const char* encoded;
        // What goes to the printer. In subset A this is value pairs, so A and B become 33 and 34,
        // while switch codes such as >6 stay as text.
        const char* field;
        // A double because one digit in C is half a symbol character. AB12345C: five digits give
        // 27.5, A, B, C and two switches give 55, and 35 is fixed, so 117.5.
        double modules;
        const char* why;
    };
    // The literal "\x01" "a\x7f" is written in two pieces because a hex escape takes in every hex
    // digit that follows it, and a is one.
    const Row rows[] = {
        {0, "12345", "12345", "12345", 79, "C for four digits, the fifth in B after a switch: 22 + 22 + 35"},
        {0, "123", "123", "123", 68, "no run of four: all in B"},
        {0, "AB12345C", "AB12345C", "AB12345C", 117.5, "B, C from the 1 (five digits), B again: 27.5 + 55 + 35"},
        {0, "a\t1234", "a\t1234", "a\t1234", 101, "lowercase before the tab: B, A for the tab, C for the run"},
        {0, "\tab", "\tab", "\tab", 79, "control first: A; a switch to B for the lowercase: 11 x 4 + 35"},
        {0, "123456", "123456", "123456", 68, "an even run to the end: 33 + 35"},
        {0, "1234A56789", "1234A56789", "1234A56789", 134,
         "C, B for the A, C again; the odd last digit in B after a switch: 5.5 x 8 + 11 x 5 + 35"},
        {0, "12345A", "12345A", "12345A", 84.5, "an odd C stretch before a switch stays half a character"},
        {0, "", "", "", 35, "start, check and stop"},
        {0, "x\xe9y", "xy", "x\xe9y", 68, "codes of 128 and above leave the encoded text only"},
        {3, "12a345", "1234", "12a345", 57, "the a and the unpaired 5 are dropped"},
        {3, "123>6x", "12x", "123>6x", 68, "an unpaired digit before a switch is dropped: 11 + 22 + 35"},
        {3, "1a", "", "1a", 35, "an unpaired digit before a non-digit goes with it"},
        {1, "AB>61", "AB1", "3334>61", 79, "subset A values; the switch to B kept"},
        {1, "\t\x1f_", "\t\x1f_", "739563", 68, "tab 73, code 31 is 95, _ is 63"},
        {1, "Ab", "A", "33", 46, "no lowercase in subset A"},
        {1, "A>9B", "A>9B", "33>934", 79, "start codes are field data only: the encoded text keeps them"},
        {2, "Ab>5123>6x", "Ab12x", "Ab>5123>6x", 101, "the switch to B drops the unpaired 3"},
        {2, "a>", "a>", "a>", 57, "a > in the last place is a character"},
        {2, "\x01" "a\x7f", "a\x7f", "\x01" "a\x7f", 57, "B holds 32..127 only"},
        {4, "12", "12", "1718", 68, "EAN: FNC1 adds a character"},
        {4, "", "", "", 46, "EAN empty"},
        {5, "a>8b", "ab", "a>8b", 79, "FNC1 in the data is one symbol character, and no text: 11 x 4 + 35"},
        {4, "A>8B", "AB", "33>834", 79, "FNC1 in subset A: one character, the code kept in the field data"},
        {6, "1234", "1234", "1234", 68, "EAN C: 22 + 11 + 35"},
        {6, "12>834", "1234", "12>834", 79, "FNC1 between pairs of C: one character, not a digit: 22 + 22 + 35"},
        {3, "123>845", "1245", "123>845", 68, "an unpaired digit before FNC1 is dropped as before a switch"},
    };
    for (const Row& r : rows) {
        const QString data = Latin1(r.data);
        EXPECT_EQ(Code128EncodedText(data, std::uint8_t(r.subset)), Latin1(r.encoded)) << r.why;
        EXPECT_EQ(Code128FieldData(data, std::uint8_t(r.subset)), Latin1(r.field)) << r.why;
        // Exact comparison works here because the expected widths are multiples of 0.5, which a
        // double holds without rounding.
        EXPECT_EQ(Code128Modules(data, std::uint8_t(r.subset)), r.modules) << r.why;
    }
}

TEST(Code128, SubsetAValuesAndRuns)
{
    // Codes 32 to 95 are expected to give the code minus 32 (A: 65 - 32 = 33), codes 0 to 31 the
    // code plus 64 (tab: 9 + 64 = 73). Two digits are needed even for small values, so a blank is
    // 00. From 96 up there is no value and the text is empty.
    const struct {
        char16_t c;
        const char* value;
    } values[] = {{u'A', "33"}, {u'\t', "73"}, {0, "64"}, {31, "95"}, {u' ', "00"}, {u'_', "63"},
                  {96, ""},     {u'a', ""},    {127, ""}, {200, ""}};
    for (const auto& v : values)
        EXPECT_EQ(Code128SubsetACode(v.c), Latin1(v.value)) << int(v.c);
    // A run means four digits starting exactly at the given place. With x123 the text ends after
    // three, and in 12a45 a letter breaks the run.
    EXPECT_TRUE(Code128HasDigitRunAt(QStringLiteral("x1234"), 1));
    EXPECT_FALSE(Code128HasDigitRunAt(QStringLiteral("x123"), 1));
    EXPECT_FALSE(Code128HasDigitRunAt(QStringLiteral("12a45"), 0));
    EXPECT_EQ(Code128StartPrefix(0), QString());
    EXPECT_EQ(Code128StartPrefix(2), QStringLiteral(">:"));
    // The EAN prefix is the start code followed by FNC1 (>8), which is why EAN rows in the data
    // table are 11 modules wider.
    EXPECT_EQ(Code128StartPrefix(6), QStringLiteral(">;>8"));
}

TEST(Code128, SerialMaskAndSubsetACounters)
{
    struct Row {
        int subset;
        // Mask and increment, parted by a comma. The first two letters stand for the start code,
        // so AB### in subset B has four % before its three D.
        const char* printerMask;
        const char* counterMask;
        // Only the part before the comma grows. For AB>6### in A: 2 for the start code, 4 for A
        // and B, 2 for the switch and 3 for the digits, now in B, make 11 letters.
        const char* mask;
        // True when a # is reached while subset A is in force, be it from the start code or after
        // >7.
        bool inA;
        const char* why;
    };
    const Row rows[] = {
        {1, "%%%%%%DDD,%%%%%%001", "AB>6###", "%%%%%%%%DDD,%%%%%%001", false,
         "two letters for A and B, two for the switch, one per #"},
        {2, "%%%%DDD,%%%%001", "AB###", "%%%%DDD,%%%%001", false, "B: one letter each"},
        {2, "%%%%DD,%%%%01", ">7##", "%%%%DDDD,%%%%01", true, "switched to A before the counter"},
        {1, "%%DD%%,%%01%%", "##>6", "%%DDDD%%,%%01%%", true, "counter in A"},
        {1, "%%%%DD,%%%%01", ">6##", "%%%%DD,%%%%01", false, "switched to B first"},
        {4, "%%%%%DD,%%%%%01", "A##", "%%%%%%%%DD,%%%%%01", true, "EAN A: the FNC1 letters come later"},
        {0, "%%DD,%%01", "A>7##", "%%DD,%%01", false, "automatic: unchanged, never in A"},
        {3, "%", "###", "%", false, "a short printer mask does not overrun"},
    };
    tvtest::TTestLabelContext doc;
    for (const Row& r : rows) {
        EXPECT_EQ(Code128SerialMask(Latin1(r.printerMask), Latin1(r.counterMask), std::uint8_t(r.subset)),
                  Latin1(r.mask))
            << r.why;
        EXPECT_EQ(Code128HasCounterInSubsetA(Latin1(r.counterMask), std::uint8_t(r.subset)), r.inA) << r.why;
    }
    // The object asks its descriptor with its own counter mask.
    TGraphBarcode b(&doc);
    b.SetBarcodeType(8);
    b.SetDataFieldTyp(dftSerienummer);
    b.SetMask(QStringLiteral(">7##"));
    EXPECT_TRUE(b.HasCounterInSubsetA());
    // Only the type is set anew. In the automatic form >7 does not put the counter in subset A.
    b.SetBarcodeType(6);
    EXPECT_FALSE(b.HasCounterInSubsetA());
}

// A printer-side counter in every fixed form whose mask the subset can encode: the
// field data and the "^SF" mask must be of equal length, else the printer counts the
// wrong characters.
TEST(Code128, CounterFieldDataAndMaskHaveEqualLength)
{
    const struct {
        TBarcodeType code;
        const char* mask;
    } rows[] = {
        {7, "AB###"},   {7, "AB>6###"}, {7, "###>5##"}, {8, "Ab###"},  {8, "x>7##"}, {9, "####"},
        {9, "12>6##"},  {13, "A###"},    {14, "ab##"},   {15, "####"}, {6, "A1-##"}, {14, "a>8##"},
    };
    tvtest::TTestLabelContext doc;
    for (const auto& r : rows) {
        // A new object for each row, so no type, mask or serial setting carries over.
        TGraphBarcode b(&doc);
        b.SetBarcodeType(r.code);
        b.SetDataFieldTyp(dftSerienummer);
        b.SetMask(Latin1(r.mask));
        b.SetSerialNumberStart(QStringLiteral("7"));
        // The start code of the form (subset 1..3 for codes 7..9, 4..6 for 13..15).
        const std::uint8_t subset = r.code == 6 ? 0 : std::uint8_t(r.code <= 9 ? r.code - 6 : r.code - 9);
        const QString prefix = Code128StartPrefix(subset);
        QString data, parameters;
        // The prefix goes in here so that the parameters cover its letters too. A failure ends the
        // test, as the lengths below would mean nothing.
        ASSERT_TRUE(b.GetZplSerialization(data, parameters, 1, prefix));
        const QString field = b.GetZplFieldData(data);
        const QString mask = b.GetZplSerialMask(parameters, b.GetMask());
        // Compares the part before the comma, which has one letter per field character. The
        // increment after it is not measured.
        EXPECT_EQ(field.size(), mask.section(QLatin1Char(','), 0, 0).size())
            << r.mask << ": " << field.toStdString() << " / " << mask.toStdString();
    }
}
