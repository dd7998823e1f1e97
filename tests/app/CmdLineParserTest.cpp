/*
 * Checks how TCmdLineParser turns an argument list into instructions. Parsing is finished once the
 * constructor returns, so the tests build a const parser and compare what its getters report. Two
 * tables of rows drive parameterised tests, one for ordinary lines and one for lines starting with
 * "-fulltransp", where the parser splits the text again itself. The remaining tests cover error
 * language, object changes and selection criteria. ErrorOption cuts the named option out of the
 * translated sentence, so most checks do not depend on its wording. The language lives in the
 * TTranslator singleton, which one test switches and must put back.
 */
#include "app/CmdLineParser.h"

#include "platform/Translator.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

namespace {

// Builds the argument list as the parser expects it, without the program name: element 0 is the
// first real argument, which matters for "/Automation" and "-fulltransp". Literals are decoded as
// UTF-8.
QStringList Args(std::initializer_list<const char*> args)
{
    QStringList list;
    for (const char* a : args)
        list.append(QString::fromUtf8(a));
    return list;
}

// The option an error text names between ">" and "<"; empty without an error.
QString ErrorOption(const TCmdLineParser& parser)
{
    const QString text = parser.GetErrorText();
    const qsizetype open = text.indexOf(QLatin1Char('>'));
    // Searching from the end pairs the outermost markers, so an option that itself contains "<" is
    // still returned whole.
    const qsizetype close = text.lastIndexOf(QLatin1Char('<'));
    // Without markers the text comes back unchanged: empty stays empty, and an unexpected sentence
    // shows up in full in the failed comparison.
    if (open < 0 || close < open)
        return text;
    // For ">-mode<" open is 0 and close is 6, so five characters from index 1 give "-mode".
    return text.mid(open + 1, close - open - 1);
}

// One command line and everything the parser should report for it. Rows are filled by position, so
// a new or moved field means editing each row of the table.
struct ResultCase {
    const char* why;
    QStringList args;
    const char* error;  // option named by the error, "" when accepted
    const char* fileName;
    bool readOnly;
    bool automation;
    // Expected modes in the rows are 0 for "nor", 1 for "Minimal" and 2 for "MAX".
    int mode;  // -1: "-mode" not given
    bool quit;
    int labels;  // -1: "-print" not given
    // Stays 0 when "-print" is not given; a given "-print" yields at least 1.
    int copies;
    // May be set together with an error, because the result file is kept when the other
    // instructions are cleared.
    const char* resultFile;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ResultCase; otherwise parameters would be printed as raw bytes.
void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.why; }

class CmdLineResults : public ::testing::TestWithParam<ResultCase> {};

TEST_P(CmdLineResults, GiveTheInstructions)
{
    const ResultCase& c = GetParam();
    SCOPED_TRACE(c.why);
    const TCmdLineParser parser(c.args);
    EXPECT_EQ(ErrorOption(parser), QString::fromUtf8(c.error));
    // Checked apart from the option name, because an error text with nothing between its markers
    // would also make ErrorOption return an empty string.
    EXPECT_EQ(parser.GetErrorText().isEmpty(), *c.error == 0);
    EXPECT_EQ(parser.GetFileName(), QString::fromUtf8(c.fileName));
    EXPECT_EQ(parser.IsReadOnly(), c.readOnly);
    EXPECT_EQ(parser.IsAutomation(), c.automation);
    // Starts at a value no row expects, so the comparison below proves that GetMode writes its
    // argument even when it returns false.
    int mode = -5;
    // Only the return value tells "normal was given" from "no mode given"; the number is 0 in both
    // cases.
    EXPECT_EQ(parser.GetMode(mode), c.mode >= 0);
    EXPECT_EQ(mode, std::max(c.mode, 0));
    EXPECT_EQ(parser.IsQuit(), c.quit);
    int labels = -5;
    int copies = -5;
    // The same contract as GetMode: false without "-print", with both counts still written, as 0.
    EXPECT_EQ(parser.GetPrint(labels, copies), c.labels >= 0);
    EXPECT_EQ(labels, std::max(c.labels, 0));
    EXPECT_EQ(copies, std::max(c.copies, 0));
    EXPECT_EQ(parser.GetResultFile(), QString::fromUtf8(c.resultFile));
}

// Rows with an error expect defaults everywhere except the result file: "-load a.tv -quit -print
// -bogus" leaves no file, no quit and no print request. In the number columns labels come before
// copies whatever their order on the line, so "COPIES=3pcs labels=12" is written as 12, 3. Options
// and keys are matched without regard to case.
const ResultCase kResultCases[] = {
    {"nothing given prints 0 labels and 0 copies", {}, "", "", false, false, -1, false, -1, 0, ""},
    {"a single plain argument names the label", Args({"/x/a.tv"}), "", "/x/a.tv", false, false, -1, false, -1, 0, ""},
    {"a plain argument among others is an error, so batch runs use -load",
     Args({"a.tv", "-print", "labels=3"}), "a.tv", "", false, false, -1, false, -1, 0, ""},
    {"a plain argument after an option is reported itself", Args({"-quit", "a.tv"}), "a.tv", "", false, false, -1, false, -1, 0, ""},
    {"-load with -readonly", Args({"-LOAD", "-ReadOnly", "x.tv"}), "", "x.tv", true, false, -1, false, -1, 0, ""},
    {"-load -readonly without a file clears read-only", Args({"-load", "-readonly"}), "-load", "", false, false, -1, false, -1, 0, ""},
    {"-load without a file", Args({"-load"}), "-load", "", false, false, -1, false, -1, 0, ""},
    {"a later -load replaces the earlier, read-only flag included",
     Args({"-load", "-readonly", "a.tv", "-load", "b.tv"}), "", "b.tv", false, false, -1, false, -1, 0, ""},
    {"-mode takes the first three letters", Args({"-mode", "Minimal"}), "", "", false, false, 1, false, -1, 0, ""},
    {"-mode max with -quit", Args({"-MODE", "MAX", "-quit"}), "", "", false, false, 2, true, -1, 0, ""},
    {"-mode nor is given normal", Args({"-mode", "nor"}), "", "", false, false, 0, false, -1, 0, ""},
    {"-mode of two letters", Args({"-mode", "mi"}), "-mode", "", false, false, -1, false, -1, 0, ""},
    {"-mode of other letters", Args({"-mode", "xyz"}), "-mode", "", false, false, -1, false, -1, 0, ""},
    {"-mode without a value", Args({"-mode"}), "-mode", "", false, false, -1, false, -1, 0, ""},
    {"-print alone prints 1 label with 1 copy", Args({"-print"}), "", "", false, false, -1, false, 1, 1, ""},
    {"-print counts below 1 or without digits become 1", Args({"-print", "labels=0", "copies=x"}), "", "", false, false, -1, false, 1, 1, ""},
    {"-print counts take the leading number", Args({"-print", "COPIES=3pcs", "labels=12"}), "", "", false, false, -1, false, 12, 3, ""},
    {"-print with a token without =", Args({"-print", "labels"}), "-print", "", false, false, -1, false, -1, 0, ""},
    {"-print with another key", Args({"-print", "pages=2"}), "-print", "", false, false, -1, false, -1, 0, ""},
    {"a later -print restarts labels and copies", Args({"-print", "labels=5", "copies=2", "-print", "copies=4"}),
     "", "", false, false, -1, false, 1, 4, ""},
    {"the result file survives a later error", Args({"-resultfile", "r.txt", "bogus"}), "bogus", "", false, false, -1, false, -1, 0, "r.txt"},
    {"-resultfile without a name", Args({"-quit", "-resultfile"}), "-resultfile", "", false, false, -1, false, -1, 0, ""},
    {"an error clears what came before it", Args({"-load", "a.tv", "-quit", "-print", "-bogus"}), "-bogus", "", false, false, -1, false, -1, 0, ""},
    {"an empty argument in the middle is an error, not the end",
     Args({"-resultfile", "r.txt", "-load", "box.tv", "", "-print", "labels=5", "-quit"}), "\"\"", "", false, false, -1, false, -1, 0, "r.txt"},
    {"an empty first argument with more after it", Args({"", "-quit"}), "\"\"", "", false, false, -1, false, -1, 0, ""},
    {"an empty argument inside an option's list", Args({"-print", "labels=2", "", "-quit"}), "\"\"", "", false, false, -1, false, -1, 0, ""},
    {"an empty last argument ends the line", Args({"-load", "a.tv", ""}), "", "a.tv", false, false, -1, false, -1, 0, ""},
    {"/Automation sets automation and nothing after it is read", Args({"/Automation", "-load", "a.tv"}), "", "", false, true, -1, false, -1, 0, ""},
    {"-AUTOMATION", Args({"-AUTOMATION"}), "", "", false, true, -1, false, -1, 0, ""},
    {"automation without a switch character", Args({"automation", "-quit"}), "", "", false, true, -1, false, -1, 0, ""},
    {"a path holding the word is a file", Args({"/x/Automation/a.tv"}), "", "/x/Automation/a.tv", false, false, -1, false, -1, 0, ""},
    {"automation only as the first argument", Args({"-quit", "/Automation"}), "/Automation", "", false, false, -1, false, -1, 0, ""},
    {"-fulltransp outside the first argument is unknown", Args({"-quit", "-fulltransp"}), "-fulltransp", "", false, false, -1, false, -1, 0, ""},
};

// Tests are numbered by row index from 0, so inserting a row in the middle renumbers those after
// it; the why text identifies a row more reliably.
INSTANTIATE_TEST_SUITE_P(Table, CmdLineResults, ::testing::ValuesIn(kResultCases));

TEST(CmdLineParser, ErrorTextIsTranslated)
{
    const TCmdLineParser parser(Args({"-mode", "mi"}));
    // Relies on German being the active language when the test starts.
    EXPECT_EQ(parser.GetErrorText(), QString::fromUtf8("Fehler bei Kommandozeilenparameter in der Nähe des Befehls >-mode<"));
    TTranslator::Instance().SetLanguage(TTranslator::English);
    const TCmdLineParser english(Args({"-load"}));
    // Restored before the text is read, which shows that the message is composed during parsing
    // and does not follow later language changes. It also keeps English from leaking into tests
    // that run afterwards in the same process.
    TTranslator::Instance().SetLanguage(TTranslator::German);
    EXPECT_EQ(english.GetErrorText(), QStringLiteral("A command line error occurred close to the command >-load<."));
}

TEST(CmdLineParser, ObjectChangesKeepTheirValuesInOrder)
{
    // Gives four changes, in order T, -Name, U and V. The tokens after an object's name belong to
    // it until the next option, so "-quit" closes T and still takes effect.
    const TCmdLineParser parser(Args({"-object", "T", "data=a=b", "optional", "-quit", "-object", "-Name", "PRINTABLE=t",
                                      "mask=##\\n", "increment=-2x", "modulewidth=3", "barcodetype=Code 128",
                                      "-object", "U", "printable=", "-object", "V", "printable=false"}));
    // Fatal, because the indexed reads below depend on a line that was accepted.
    ASSERT_EQ(parser.GetErrorText(), QString());
    EXPECT_TRUE(parser.IsQuit());
    ASSERT_EQ(parser.GetModificationCount(), 4);

    const TLabelModification t = parser.GetModification(0);
    QString text;
    bool flag = true;
    int number = -1;
    TBarcodeType type = 99;
    EXPECT_EQ(t.GetName(), QStringLiteral("T"));
    EXPECT_TRUE(t.IsOptional());
    EXPECT_TRUE(t.GetData(text));
    EXPECT_EQ(text, QStringLiteral("a=b"));  // everything after the first "="
    // Values that were not given for T are reported by a false return, independently of what later
    // objects set.
    EXPECT_FALSE(t.GetPrintable(flag));
    EXPECT_FALSE(t.GetMask(text));
    EXPECT_FALSE(t.GetIncrement(number));
    EXPECT_FALSE(t.GetBarcodeType(type));
    EXPECT_FALSE(t.GetModuleWidth(number));
    EXPECT_FALSE(t.GetFullTransp());

    // A name may begin with "-"; values stay as given outside full-transparent mode.
    const TLabelModification n = parser.GetModification(1);
    EXPECT_EQ(n.GetName(), QStringLiteral("-Name"));
    EXPECT_FALSE(n.IsOptional());
    EXPECT_TRUE(n.GetPrintable(flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(n.GetMask(text));
    // The literal holds four characters, two "#", a backslash and "n"; no line feed is made of
    // them here.
    EXPECT_EQ(text, QStringLiteral("##\\n"));
    EXPECT_TRUE(n.GetIncrement(number));
    // The sign and leading digits of "-2x" count and the rest is ignored. Unlike the "-print"
    // counts, a negative number is kept.
    EXPECT_EQ(number, -2);
    EXPECT_TRUE(n.GetModuleWidth(number));
    EXPECT_EQ(number, 3);
    EXPECT_TRUE(n.GetBarcodeType(type));
    // Compared through the name, so the test does not depend on the numeric value of the type.
    EXPECT_EQ(BarcodeTypeName(type), QStringLiteral("Code 128"));
    EXPECT_FALSE(n.GetFullTransp());

    // "printable" with an empty or other value is given as false.
    for (int i : {2, 3}) {
        // Reset on each pass so that a false afterwards can only come from GetPrintable.
        flag = true;
        EXPECT_TRUE(parser.GetModification(i).GetPrintable(flag)) << i;
        EXPECT_FALSE(flag) << i;
    }

    // With four changes the valid indexes are 0 to 3; both neighbours must throw.
    EXPECT_THROW(parser.GetModification(4), std::out_of_range);
    EXPECT_THROW(parser.GetModification(-1), std::out_of_range);
}

// Once the name has been read, an error in any of its values is reported as option plus name,
// "-object T"; with the name missing, only "-object" can be named.
TEST(CmdLineParser, ObjectErrorsNameTheObject)
{
    const struct {
        QStringList args;
        const char* option;
    } cases[] = {
        {Args({"-object", "T", "barcodetype=---"}), "-object T"},
        {Args({"-object", "T", "barcodetype=Code 4711"}), "-object T"},
        {Args({"-object", "T", "color=red"}), "-object T"},
        {Args({"-object", "T", "bogus"}), "-object T"},
        {Args({"-object"}), "-object"},
    };
    for (const auto& c : cases) {
        const TCmdLineParser parser(c.args);
        EXPECT_EQ(ErrorOption(parser), QString::fromUtf8(c.option)) << c.args.join(' ').toStdString();
        // The change being read when the error occurs is not kept either.
        EXPECT_EQ(parser.GetModificationCount(), 0);
    }
}

TEST(CmdLineParser, SelectionCriteriaTakeTheirValueAndSurviveErrors)
{
    // Keys other than "value" are accepted and ignored, the key's case does not matter, and the
    // value runs from the first "=", so "VALUE=2024=01" yields "2024=01".
    const TCmdLineParser parser(Args({"-selcrit", "K", "value=v", "other=w", "-selcrit", "Date", "VALUE=2024=01"}));
    ASSERT_EQ(parser.GetErrorText(), QString());
    ASSERT_EQ(parser.GetSelectionCriteriaCount(), 2);
    EXPECT_EQ(parser.GetSelectionCriteria(0).m_Name, QStringLiteral("K"));
    EXPECT_EQ(parser.GetSelectionCriteria(0).GetValue(), QStringLiteral("v"));
    EXPECT_EQ(parser.GetSelectionCriteria(1).m_Name, QStringLiteral("Date"));
    EXPECT_EQ(parser.GetSelectionCriteria(1).GetValue(), QStringLiteral("2024=01"));
    EXPECT_THROW(parser.GetSelectionCriteria(2), std::out_of_range);

    // A token without "=" is an error, and the entry it belongs to is not added.
    const TCmdLineParser bare(Args({"-selcrit", "K", "v"}));
    EXPECT_EQ(ErrorOption(bare), QStringLiteral("-selcrit K"));
    EXPECT_EQ(bare.GetSelectionCriteriaCount(), 0);
    EXPECT_EQ(ErrorOption(TCmdLineParser(Args({"-selcrit"}))), QStringLiteral("-selcrit"));

    // Entries read before an error stay, like the result file.
    const TCmdLineParser later(Args({"-selcrit", "K", "value=v", "-resultfile", "r.txt", "-mode"}));
    // "-mode" lacks its value, so the error comes after the criterion and the result file are
    // complete.
    EXPECT_EQ(ErrorOption(later), QStringLiteral("-mode"));
    ASSERT_EQ(later.GetSelectionCriteriaCount(), 1);
    EXPECT_EQ(later.GetSelectionCriteria(0).GetValue(), QStringLiteral("v"));
    EXPECT_EQ(later.GetResultFile(), QStringLiteral("r.txt"));
}

// One line in full-transparent mode. A null data means that no object change is expected, which
// differs from a change with empty data.
struct FullTranspCase {
    const char* why;
    QStringList args;
    const char* error;
    const char* data;  // data of the one object change "T", when expected
    const char* fileName;
    const char* resultFile;
    bool quit;
};

void PrintTo(const FullTranspCase& c, std::ostream* os) { *os << c.why; }

class CmdLineFullTransp : public ::testing::TestWithParam<FullTranspCase> {};

TEST_P(CmdLineFullTransp, SplitsTheLineItself)
{
    const FullTranspCase& c = GetParam();
    SCOPED_TRACE(c.why);
    const TCmdLineParser parser(c.args);
    // Holds for the rows with errors too: the mode is not cleared along with the other
    // instructions.
    EXPECT_TRUE(parser.IsFullTransp());
    EXPECT_EQ(ErrorOption(parser), QString::fromUtf8(c.error));
    EXPECT_EQ(parser.GetFileName(), QString::fromUtf8(c.fileName));
    EXPECT_EQ(parser.GetResultFile(), QString::fromUtf8(c.resultFile));
    EXPECT_EQ(parser.IsQuit(), c.quit);
    if (c.data) {
        // Fatal, since GetModification(0) would throw on an empty list.
        ASSERT_EQ(parser.GetModificationCount(), 1);
        const TLabelModification change = parser.GetModification(0);
        EXPECT_EQ(change.GetName(), QStringLiteral("T"));
        QString data;
        EXPECT_TRUE(change.GetData(data));
        EXPECT_EQ(data, QString::fromUtf8(c.data));
        // The change itself carries the mode, whereas changes from an ordinary line report false
        // here.
        EXPECT_TRUE(change.GetFullTransp());
    } else {
        EXPECT_EQ(parser.GetModificationCount(), 0);
    }
}

// Backslashes pass through two readers, the C++ literal and then the parser. "data=C:\\\\dir"
// reaches the parser with two backslashes, which stand for one kept backslash, and that one is
// doubled again in the result. In the second row the escaped quotes do not group, so the line
// splits into data="a and b", and the latter has no "=", hence the error at "-object T".
const FullTranspCase kFullTranspCases[] = {
    {"quotes group blanks; escaped quotes become plain characters",
     Args({"-fulltransp", "-object", "T", "\"data=\\\"a b\\\"\""}), "", "\"a b\"", "", "", false},
    {"escaped quotes do not group: the blank ends the token",
     Args({"-fulltransp", "-object", "T", "data=\\\"a b\\\""}), "-object T", nullptr, "", "", false},
    {"backslash n is a line feed inside the token", Args({"-fulltransp", "-object", "T", "data=x\\ny"}), "", "x\ny", "", "", false},
    {"a kept backslash is doubled for the document's unescaping",
     Args({"-fulltransp", "-object", "T", "data=C:\\\\dir"}), "", "C:\\\\dir", "", "", false},
    {"a trailing backslash is dropped", Args({"-fulltransp", "-object", "T", "data=end\\"}), "", "end", "", "", false},
    {"a second -fulltransp disappears", Args({"-FullTransp", "-load", "a.tv", "-FULLTRANSP", "-quit"}), "", nullptr, "a.tv", "", true},
    {"a quoted file name keeps its blank", Args({"-fulltransp", "-resultfile", "\"r 1.txt\"", "-quit"}), "", nullptr, "", "r 1.txt", true},
    {"an escaped blank outside quotes still ends the token", Args({"-fulltransp", "-load", "a\\", "b.tv"}), "b.tv", nullptr, "", "", false},
    {"blanks around a token are trimmed", Args({"-fulltransp", "\"  -quit \""}), "", nullptr, "", "", true},
    {"a single plain argument after it is an error: the program had two",
     Args({"-fulltransp", "a.tv"}), "a.tv", nullptr, "", "", false},
};

// The prefix "Table" can be used again because it only has to be unique within one fixture.
INSTANTIATE_TEST_SUITE_P(Table, CmdLineFullTransp, ::testing::ValuesIn(kFullTranspCases));

}  // namespace
