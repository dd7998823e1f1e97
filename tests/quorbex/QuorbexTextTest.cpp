// LEFT, MID, RIGHT, TRIM, LTRIM, RTRIM, UCASE, LCASE, SPECCHAR, CONCAT, ITEMBYINDEX,
// LPAD, RPAD on UTF-8 texts.

#include "QuorbexTestUtil.h"

using quorbextest::ExpectCalcTable;

// Runs the text functions through Calc_Calculate with tables of function name, parameters and
// expected outcome; the shared helper also checks that a success leaves no error and a failure no
// result. Lengths and positions count characters, not UTF-8 bytes, and fractional ones lose their
// fraction. Lengths beyond the text shorten to what is there, whereas a parameter that is no
// number ends the call with its message. Only results near the length limit are checked by direct
// calls, since they are too long to write into a table.
TEST(QuorbexText, LeftRightMid)
{
    // Fractions are cut towards zero, so 2.9 counts as 2 and -0.5 as 0, and an empty count reads
    // as 0. MID counts from 1, and a start of 0 gives an empty text rather than the beginning.
    // 9999999999999999 does not fit a 32-bit integer but must still act as "all of it", while 1e20
    // is already refused as a number. In the umlaut rows a cut after 2 bytes would return only one
    // letter.
    ExpectCalcTable({
        {"LEFT", {"abcdef", "2"}, true, "ab"},
        {"LEFT", {"abc", "7"}, true, "abc"},
        {"LEFT", {"abc", "-1"}, true, ""},
        {"LEFT", {"abc", "2.9"}, true, "ab"},
        {"LEFT", {"abc", "-0.5"}, true, ""},
        {"LEFT", {"abc", "9999999999999999"}, true, "abc"},
        {"LEFT", {"äöü€x", "2"}, true, "äö"},
        {"LEFT", {"abc", "x"}, false, "IDT_CALC_NAN/x"},
        {"LEFT", {"abc", "1e20"}, false, "IDT_CALC_NUMBERTOOBIG/1e20"},
        {"RIGHT", {"abcdef", "2"}, true, "ef"},
        {"RIGHT", {"abcdef", "2.9"}, true, "ef"},
        {"RIGHT", {"abc", "0"}, true, ""},
        {"RIGHT", {"abc", "9999999999999999"}, true, "abc"},
        {"RIGHT", {"äöü€x", "2"}, true, "€x"},
        {"RIGHT", {"abc", ""}, true, ""},
        {"MID", {"abcdef", "2", "3"}, true, "bcd"},
        {"MID", {"abcdef", "5", "10"}, true, "ef"},
        {"MID", {"abc", "0", "2"}, true, ""},
        {"MID", {"abc", "3", "1"}, true, "c"},
        {"MID", {"abc", "4", "1"}, true, ""},
        {"MID", {"abc", "2", "0"}, true, ""},
        {"MID", {"abc", "2", "-1"}, true, ""},
        {"MID", {"abcdef", "2.9", "3.9"}, true, "bcd"},
        {"MID", {"abcdef", "9999999999999999", "1"}, true, ""},
        {"MID", {"Привет", "2", "3"}, true, "рив"},
        // The start is read first and ends the call when it fails.
        {"MID", {"abc", "x", "y"}, false, "IDT_CALC_NAN/x"},
        {"MID", {"abc", "1", "y"}, false, "IDT_CALC_NAN/y"},
    });
}

TEST(QuorbexText, TrimAndCase)
{
    // The row that begins with a zero byte passes its length of 3, because a plain literal would
    // end at that byte. Changing case can change the byte count: İ takes two bytes and its lower
    // case i one, so a result need not fit the space of its source. The literal after \xff is
    // split because the a would otherwise be read as a further hex digit; that byte is not valid
    // UTF-8 and passes unchanged, and the letter behind it is still converted.
    ExpectCalcTable({
        {"TRIM", {" \t a b \r\n"}, true, "a b"},
        {"TRIM", {" \t  \t"}, true, ""},
        {"TRIM", {std::string("\0x\x1f", 3)}, true, "x"},
        // A no-break space is no blank.
        {"TRIM", {"\u00a0x\u00a0"}, true, "\u00a0x\u00a0"},
        {"LTRIM", {"  x  "}, true, "x  "},
        {"RTRIM", {"  x  "}, true, "  x"},
        {"UCASE", {"abc xyz 09"}, true, "ABC XYZ 09"},
        {"UCASE", {"äöüéøåÿ"}, true, "ÄÖÜÉØÅŸ"},
        {"UCASE", {"ščřžőű ǆ ı"}, true, "ŠČŘŽŐŰ Ǆ I"},
        {"UCASE", {"привет ёж ґ ꙁ"}, true, "ПРИВЕТ ЁЖ Ґ Ꙁ"},
        // No one-character upper case: ß stays; Greek is neither Latin nor Cyrillic.
        {"UCASE", {"ß αβ"}, true, "ß αβ"},
        {"UCASE", {"\xff" "a"}, true, "\xff" "A"},
        {"LCASE", {"ABC ÄÖÜ ŸÉ"}, true, "abc äöü ÿé"},
        {"LCASE", {"ПРИВЕТ ЁЖ Ґ"}, true, "привет ёж ґ"},
        {"LCASE", {"İ ẞ Ǆ Ǉ"}, true, "i ß ǆ ǉ"},
        {"LCASE", {"ΑΒ"}, true, "ΑΒ"},
    });
}

TEST(QuorbexText, SpecCharConcatItemByIndex)
{
    // SPECCHAR limits its code to 0..255, so 300 gives the character of 255 and -5 that of 0.
    // 4294967361 is 2^32 + 65: cut to 32 bits it would pass as A, so it has to be refused.
    // ITEMBYINDEX counts the items from 1, and an index outside the list gives an empty text, not
    // an error.
    ExpectCalcTable({
        {"SPECCHAR", {"65"}, true, "A"},
        {"SPECCHAR", {"228"}, true, "ä"},
        {"SPECCHAR", {"300"}, true, "ÿ"},
        {"SPECCHAR", {"255"}, true, "\u00ff"},
        {"SPECCHAR", {"0"}, true, std::string(1, '\0')},
        {"SPECCHAR", {"-5"}, true, std::string(1, '\0')},
        {"SPECCHAR", {" 66"}, true, "B"},
        {"SPECCHAR", {"A"}, false, "IDT_CALC_NOTINTEGER/A"},
        {"SPECCHAR", {"6.5"}, false, "IDT_CALC_NOTINTEGER/6.5"},
        {"SPECCHAR", {"66 "}, false, "IDT_CALC_NOTINTEGER/66 "},
        {"SPECCHAR", {""}, false, "IDT_CALC_NOTINTEGER/"},
        {"SPECCHAR", {"4294967361"}, false, "IDT_CALC_NOTINTEGER/4294967361"},
        {"CONCAT", {"", "x"}, true, "x"},
        {"CONCAT", {"a", "b", "c", "ä"}, true, "abcä"},
        {"ITEMBYINDEX", {"2", "red", "green", "blue"}, true, "green"},
        {"ITEMBYINDEX", {"4", "red", "green", "blue"}, true, ""},
        {"ITEMBYINDEX", {"0", "red", "green", "blue"}, true, ""},
        {"ITEMBYINDEX", {"-1", "red"}, true, ""},
        {"ITEMBYINDEX", {"1.9", "red", "green"}, true, "red"},
        {"ITEMBYINDEX", {"1", "only"}, true, "only"},
        {"ITEMBYINDEX", {"x", "red"}, false, "IDT_CALC_NAN/x"},
    });
}

TEST(QuorbexText, Pad)
{
    // The fill is laid against the outer edge on the right side and against the text on the left:
    // LPAD of 5 with ab to 4 needs three characters and takes the end of abab, bab, whereas RPAD
    // starts with the beginning of the pad text. When the text is too long, LPAD keeps its right
    // end and RPAD its left.
    ExpectCalcTable({
        {"LPAD", {"42", "0", "5"}, true, "00042"},
        {"LPAD", {"5", "ab", "4"}, true, "bab5"},
        {"LPAD", {"123456", "0", "3"}, true, "456"},
        {"LPAD", {"42", "0", "0"}, true, ""},
        {"LPAD", {"42", "0", "-3"}, true, ""},
        {"LPAD", {"42", "0", "4.9"}, true, "0042"},
        {"LPAD", {"ü", "€", "3"}, true, "€€ü"},
        {"LPAD", {"x", "äöü", "5"}, true, "üäöüx"},
        {"RPAD", {"7", "x", "3"}, true, "7xx"},
        {"RPAD", {"abcdef", "x", "2"}, true, "ab"},
        {"RPAD", {"ü", "ab", "4"}, true, "üaba"},
        {"RPAD", {"x", "äöü", "5"}, true, "xäöüä"},
        // An empty pad text cannot fill: the text is only cut.
        {"LPAD", {"abc", "", "5"}, true, "abc"},
        {"LPAD", {"abc", "", "2"}, true, "bc"},
        {"RPAD", {"abc", "", "2"}, true, "ab"},
        {"RPAD", {"abc", "", "9999999999999999"}, true, "abc"},
        {"LPAD", {"abc", "0", "x"}, false, "IDT_CALC_NAN/x"},
        // A length that would fill more than a million characters is refused.
        {"LPAD", {"abc", "0", "1000001"}, false, "IDT_CALC_TOOLONG/1000001"},
        {"RPAD", {"abc", "0", "9999999999999999"}, false, "IDT_CALC_TOOLONG/9999999999999999"},
    });
    std::string result, error;
    // Exactly a million characters are still allowed. ASSERT is needed because back() below must
    // not be called on an empty string.
    ASSERT_TRUE(Calc_Calculate("LPAD", {"1", "0", "1000000"}, result, error)) << error;
    EXPECT_EQ(result.size(), 1000000u);
    EXPECT_EQ(result.back(), '1');

    // No result of any function passes a million characters (counted as characters,
    // not bytes): CONCAT is refused before it builds one.
    const std::string half(500000, 'a');
    const std::string umlauts = std::string(500000, 'a') + "\xC3\xA4";  // 500001 characters
    ASSERT_TRUE(Calc_Calculate("CONCAT", {half, half}, result, error)) << error;
    EXPECT_EQ(result.size(), 1000000u);
    // The result would have 1000001 characters in 1000002 bytes, so the number in the message
    // shows which of the two is counted.
    EXPECT_FALSE(Calc_Calculate("CONCAT", {half, umlauts}, result, error));
    EXPECT_EQ(error, "IDT_CALC_TOOLONG/1000001");
    // The variable still held the million characters of the previous call, so this shows that a
    // refusal clears it.
    EXPECT_TRUE(result.empty());
}
