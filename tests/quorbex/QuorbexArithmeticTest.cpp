// ADD, SUB, MUL, DIV, MOD, CEIL, FLOOR, ROUND.

#include "QuorbexTestUtil.h"

using quorbextest::ExpectCalcTable;

// Runs the arithmetic functions by name with text parameters. Each table row holds the function
// name, its parameters, whether the call succeeds, and the result text or error text. An error
// text joins an identifier, a slash, and the refused parameter or the function's name. The last
// test calls Calc_Calculate directly, because it checks only the shape and leading digits of its
// result.
TEST(QuorbexArithmetic, Results)
{
    // An empty parameter counts as zero, so "" + 5 gives 5. MOD takes the sign of the dividend: -7
    // by 3 gives -1, while 7 by -3 gives 1. ROUND sends halves away from zero (-2.5 to -3), and
    // negative decimals round left of the point (1234 with -2 gives 1200).
    ExpectCalcTable({
        {"ADD", {"1", "2.5"}, true, "3.5"},
        {"ADD", {"0.1", "0.2"}, true, "0.3"},
        {"ADD", {"", "5"}, true, "5"},
        {"ADD", {"1", "2", "3", "4", "5"}, true, "15"},
        {"ADD", {"9999999999999999", "1"}, true, "10000000000000000"},
        {"SUB", {"10", "3", "2"}, true, "5"},
        {"SUB", {"100", "1", "2", "3", "4"}, true, "90"},
        {"SUB", {"0.3", "0.1"}, true, "0.2"},
        {"MUL", {"3", "0.5"}, true, "1.5"},
        {"MUL", {"-1", "0"}, true, "0"},
        {"MUL", {"1234567890123456", "1000"}, true, "1234567890123456000"},
        {"DIV", {"1", "3"}, true, "0.3333333333333333"},
        {"DIV", {"-7", "2"}, true, "-3.5"},
        {"MOD", {"7", "3"}, true, "1"},
        {"MOD", {"-7", "3"}, true, "-1"},
        {"MOD", {"7", "-3"}, true, "1"},
        {"MOD", {"7.5", "2"}, true, "1.5"},
        {"CEIL", {"-1.2"}, true, "-1"},
        {"CEIL", {"3"}, true, "3"},
        {"CEIL", {"0.0001"}, true, "1"},
        {"FLOOR", {"-1.2"}, true, "-2"},
        {"FLOOR", {"2.9999"}, true, "2"},
        {"ROUND", {"2.675", "2"}, true, "2.68"},
        {"ROUND", {"-2.5", "0"}, true, "-3"},
        {"ROUND", {"1234", "-2"}, true, "1200"},
        {"ROUND", {"0.125", "2"}, true, "0.13"},
        {"ROUND", {"0.125", " +2"}, true, "0.13"},
    });
}

TEST(QuorbexArithmetic, Errors)
{
    // The first bad parameter is the one reported, and parsing comes before the zero check, so MOD
    // of x and 0 complains about x. A lone blank is no number, but an empty text is zero and
    // therefore a refused divisor.
    ExpectCalcTable({
        {"ADD", {"1", " "}, false, "IDT_CALC_NAN/ "},
        {"ADD", {"1", "x", "y"}, false, "IDT_CALC_NAN/x"},
        {"ADD", {"12345678901234567", "1"}, false, "IDT_CALC_NUMBERTOOBIG/12345678901234567"},
        {"SUB", {"a", "1"}, false, "IDT_CALC_NAN/a"},
        {"MUL", {"2", "1,5"}, false, "IDT_CALC_NAN/1,5"},
        {"CEIL", {"1e16"}, false, "IDT_CALC_NUMBERTOOBIG/1e16"},
        {"FLOOR", {"x"}, false, "IDT_CALC_NAN/x"},
        // Division by zero is refused, never written as a non-finite text.
        {"DIV", {"1", "0"}, false, "IDT_CALC_DIVBYZERO/DIV"},
        {"DIV", {"0", "0"}, false, "IDT_CALC_DIVBYZERO/DIV"},
        {"DIV", {"1", "-0.0"}, false, "IDT_CALC_DIVBYZERO/DIV"},
        {"DIV", {"1", ""}, false, "IDT_CALC_DIVBYZERO/DIV"},
        {"MOD", {"1", "0"}, false, "IDT_CALC_DIVBYZERO/MOD"},
        {"MOD", {"x", "0"}, false, "IDT_CALC_NAN/x"},
        // A divisor too small for the quotient to exist.
        {"DIV", {"1", "1e-4940"}, false, "IDT_CALC_OVERFLOW/DIV"},
        // ROUND's decimals must be a whole number in the int range.
        {"ROUND", {"1", "2.0"}, false, "IDT_CALC_NOTINTEGER/2.0"},
        {"ROUND", {"1", "x"}, false, "IDT_CALC_NOTINTEGER/x"},
        {"ROUND", {"1", ""}, false, "IDT_CALC_NOTINTEGER/"},
        {"ROUND", {"1", "2 "}, false, "IDT_CALC_NOTINTEGER/2 "},
        {"ROUND", {"1", "99999999999"}, false, "IDT_CALC_NOTINTEGER/99999999999"},
        {"ROUND", {"x", "2.0"}, false, "IDT_CALC_NAN/x"},
    });
}

TEST(QuorbexArithmetic, LargeProductsAreWrittenInFull)
{
    std::string result, error;
    // Both factors are the largest whole number below the input limit of 1e16. The exact product
    // is 99999999999999980000000000000001: 32 digits, starting with 15 nines. Only that start is
    // compared, which leaves out the tail where rounding may show.
    ASSERT_TRUE(Calc_Calculate("MUL", {"9999999999999999", "9999999999999999"}, result, error)) << error;
    EXPECT_EQ(result.size(), 32u);
    EXPECT_EQ(result.substr(0, 15), "999999999999999");
    EXPECT_EQ(result.find('.'), std::string::npos);
}
