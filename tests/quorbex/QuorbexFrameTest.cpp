// Calling function, registry and exported symbols of the formula function library.

#include <cstdio>
#include <set>
#include <sstream>

#include "QuorbexTestUtil.h"

using quorbextest::ExpectCalcTable;
using quorbextest::TCalcCase;

// Checks what a caller of the library relies on: version texts, name lookup, parameter counts, the
// two output strings and the exported symbols. The expected errors show the order inside
// Calc_Calculate: the name is looked up, then the parameter count is checked, and only then does
// the function run. The last test inspects the built library file with the nm tool, so it needs
// that tool on the machine.
TEST(QuorbexFrame, VersionTexts)
{
    EXPECT_EQ(Calc_GetVersion(), "1.2");
    EXPECT_EQ(Calc_GetVersionDate(), "31.10.2008");
}

TEST(QuorbexFrame, NameLookup)
{
    // The name is neither trimmed nor changed in case, and an unknown one comes back in the error
    // exactly as given, trailing blank included. ADD has no upper limit, so twenty ones add up to
    // 20.
    ExpectCalcTable({
        {"LEFT", {"abcdef", "2"}, true, "ab"},
        // Names are compared exactly with the upper-case form of the stored name.
        {"left", {"abcdef", "2"}, false, "IDT_CALC_UNBEKANNTERBEFEHL/left"},
        {"SPECCHAR", {"65"}, true, "A"},
        {"SpecChar", {"65"}, false, "IDT_CALC_UNBEKANNTERBEFEHL/SpecChar"},
        {"LEFT ", {"abcdef", "2"}, false, "IDT_CALC_UNBEKANNTERBEFEHL/LEFT "},
        {"", {}, false, "IDT_CALC_UNBEKANNTERBEFEHL/"},
        // FIELD belongs to the formula evaluator, not to the library.
        {"FIELD", {"Text1"}, false, "IDT_CALC_UNBEKANNTERBEFEHL/FIELD"},
        {"ADD", {"1", "2"}, true, "3"},
        {"ADD", std::vector<std::string>(20, "1"), true, "20"},
        {"ADD", {"1"}, false, "IDT_CALC_WRONGPARAMCOUNT/ADD"},
        {"DATENOW", {"x"}, false, "IDT_CALC_WRONGPARAMCOUNT/DATENOW"},
        {"MUL", {"1", "2", "3"}, false, "IDT_CALC_WRONGPARAMCOUNT/MUL"},
    });
}

TEST(QuorbexFrame, WrongCountDoesNotRunTheFunction)
{
    // A bad number would fail inside ADD; with too few parameters ADD never runs.
    std::string result, error;
    EXPECT_FALSE(Calc_Calculate("ADD", {"not a number"}, result, error));
    EXPECT_EQ(error, "IDT_CALC_WRONGPARAMCOUNT/ADD");
}

TEST(QuorbexFrame, ParameterLimitsOfEveryFunction)
{
    struct TLimit {
        const char* name;
        int min;
        int max;
    };
    // Each row gives the smallest and largest parameter count; -1 as the maximum means there is no
    // upper limit. A change to a function's limits must be repeated here.
    const TLimit limits[] = {
        {"ADD", 2, -1},        {"SUB", 2, -1},        {"MUL", 2, 2},         {"DIV", 2, 2},
        {"MOD", 2, 2},         {"CEIL", 1, 1},        {"FLOOR", 1, 1},       {"ROUND", 2, 2},
        {"LEFT", 2, 2},        {"MID", 3, 3},         {"RIGHT", 2, 2},       {"TRIM", 1, 1},
        {"LTRIM", 1, 1},       {"RTRIM", 1, 1},       {"UCASE", 1, 1},       {"LCASE", 1, 1},
        {"SPECCHAR", 1, 1},    {"CONCAT", 2, -1},     {"ITEMBYINDEX", 2, -1}, {"LPAD", 3, 3},
        {"RPAD", 3, 3},        {"DATENOW", 0, 0},     {"DAYNOW", 0, 0},      {"MONTHNOW", 0, 0},
        {"YEARNOW", 0, 0},     {"WEEKDAY", 0, 0},     {"DATEADD", 4, 4},     {"TIMENOW", 0, 0},
        {"TIMEADD", 1, 1},     {"CHECKSUM_I25", 1, 1}, {"HALVIK_SERIALNUMBER", 2, 2},
    };
    const std::string wrongCount = "IDT_CALC_WRONGPARAMCOUNT/";
    for (const TLimit& l : limits) {
        SCOPED_TRACE(l.name);
        std::string result, error;
        // With a minimum of 0 there is no smaller count to try, and 0 - 1 would turn into a huge
        // vector size.
        if (l.min > 0) {
            EXPECT_FALSE(Calc_Calculate(l.name, std::vector<std::string>(l.min - 1, "1"), result, error));
            EXPECT_EQ(error, wrongCount + l.name);
        }
        // Within the limits the function runs (it may still refuse "1" as its input).
        Calc_Calculate(l.name, std::vector<std::string>(l.min, "1"), result, error);
        // rfind with position 0 matches only at the start of the text. An empty error after a
        // successful call gives npos, so it passes as well.
        EXPECT_NE(error.rfind(wrongCount, 0), 0u) << error;
        // One more than the maximum must be refused, so MUL is tried with 3. Functions without a
        // maximum get 40 parameters instead.
        const int above = l.max == -1 ? 40 : l.max + 1;
        const bool ran = Calc_Calculate(l.name, std::vector<std::string>(above, "1"), result, error);
        if (l.max == -1) {
            EXPECT_NE(error.rfind(wrongCount, 0), 0u) << error;
        } else {
            EXPECT_FALSE(ran);
            EXPECT_EQ(error, wrongCount + l.name);
        }
    }
}

TEST(QuorbexFrame, ResultAndErrorAreResetOnEveryCall)
{
    // Both strings start with old text, so a call that left either one untouched would show.
    std::string result = "old", error = "old";
    EXPECT_TRUE(Calc_Calculate("CONCAT", {"a", "b"}, result, error));
    EXPECT_EQ(result, "ab");
    EXPECT_EQ(error, "");
    EXPECT_FALSE(Calc_Calculate("ADD", {"1", "x"}, result, error));
    // The "ab" of the previous call must be gone, so that a failure never leaves an earlier result
    // behind.
    EXPECT_EQ(result, "");
    EXPECT_EQ(error, "IDT_CALC_NAN/x");
    // An empty result can be a success; only the return value tells it from a failure.
    EXPECT_TRUE(Calc_Calculate("TRIM", {""}, result, error));
    EXPECT_EQ(result, "");
    EXPECT_EQ(error, "");
}

TEST(QuorbexFrame, ExportsExactlyTheSixFunctions)
{
    // nm -D lists the dynamic symbols, and --defined-only leaves out those the library imports.
    // The quotes keep a path with blanks together, and 2>&1 puts nm's own messages into the output
    // shown on failure.
    const std::string command = std::string("nm -D --defined-only '") + QUORBEX_LIBRARY_FILE + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), pipe))
        output += buffer;
    // The pipe is read to its end before it is closed. pclose then returns the command's status,
    // so a failing nm is reported as such and not as a list of missing symbols.
    ASSERT_EQ(pclose(pipe), 0) << output;

    // Linker-made markers are no functions of ours; anything else must be one of the six.
    const std::set<std::string> ignored = {"_init", "_fini", "_edata", "_end", "__bss_start"};
    std::set<std::string> exported;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string field, last;
        // A line holds address, type letter and name, as in "... T Calc_Calculate". Reading to the
        // last field gets the name without relying on the number of columns.
        while (fields >> field)
            last = field;
        if (!last.empty() && !ignored.count(last))
            exported.insert(last);
    }
    const std::set<std::string> expected = {"Calc_GetVersion", "Calc_GetVersionDate", "Calc_String2Ld",
                                            "Calc_Ld2String",  "Calc_RoundLd",        "Calc_Calculate"};
    // Comparing whole sets catches both a missing function and an additional symbol that became
    // visible.
    EXPECT_EQ(exported, expected) << output;
}
