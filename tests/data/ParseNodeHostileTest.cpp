// The seed corpus of the parser's fuzz target and hostile formulas, through the same
// entry the fuzzer uses: nothing may crash, hang, recurse without bound or fail
// without a message.
#include <gtest/gtest.h>

#include "common/TestUtil.h"
#include "core/TranslatedText.h"
#include "data/ParseNode.h"
#include "ParserFuzzEntry.h"

#include <QDir>
#include <QRandomGenerator>

namespace {

// Demands no particular outcome: under either decoding the run must break no rule, and a run that
// fails to parse or to evaluate must carry a message. Inputs whose exact error doesn't matter go
// through here.
void ExpectSound(const QByteArray& input, const char* what)
{
    for (const TParserRunResult& r : {RunParserInput(input), RunParserInputLatin1(input)}) {
        EXPECT_TRUE(r.violation.isEmpty()) << what << ": " << r.violation.toStdString();
        if (!r.parsed || !r.evaluated) {
            EXPECT_FALSE(r.error.isEmpty()) << what;
        }
    }
}

QString Msg(const char* key, const QStringList& args = {}) { return FormatTranslatedText(QString::fromLatin1(key), args); }

}  // namespace

TEST(ParseNodeHostile, SeedCorpusRunsClean)
{
    const QDir corpus(tvtest::FixtureDir() + QStringLiteral("/data/parser_corpus"));
    const QStringList files = corpus.entryList(QDir::Files);
    // A missing corpus folder gives an empty list, and the loop below would then pass without
    // checking anything.
    ASSERT_GE(files.size(), 10);
    for (const QString& name : files) {
        const QByteArray bytes = tvtest::ReadFileBytes(corpus.filePath(name));
        ExpectSound(bytes, name.toUtf8().constData());
    }
    // A few seeds with known outcomes, so the corpus keeps covering both ends.
    EXPECT_EQ(RunParserInput(tvtest::ReadFileBytes(corpus.filePath(QStringLiteral("pad.txt")))).result,
              QStringLiteral("000WORLD"));
    // The label's barcode has the mask SN ### and starts at 41, so three places give 041.
    EXPECT_EQ(RunParserInput(tvtest::ReadFileBytes(corpus.filePath(QStringLiteral("field_counter.txt")))).result,
              QStringLiteral("SN 041"));
    EXPECT_EQ(RunParserInput(tvtest::ReadFileBytes(corpus.filePath(QStringLiteral("linebreaks.txt")))).result,
              QStringLiteral("ab"));
}

TEST(ParseNodeHostile, DeepNestingStopsAtTheLimit)
{
    const int depth = 100000;
    const QByteArray balanced = QByteArray("UCASE(").repeated(depth) + "\"a\"" + QByteArray(")").repeated(depth);
    // Refused in Parse, before evaluation. The message quotes only the first ten characters of the
    // formula, here UCASE(UCAS, so a huge input doesn't produce a huge message.
    TParserRunResult r = RunParserInput(balanced);
    EXPECT_FALSE(r.parsed);
    EXPECT_EQ(r.error, Msg("IDT_CALC_ZUTIEFVERSCHACHTELT",
                           {QStringLiteral("UCASE(UCAS"), QString::number(TParseNode::kMaxNesting)}));
    ExpectSound(balanced, "balanced");

    // The count of parentheses outranks the depth limit: 100000 unclosed ones report too many
    // opening, and 100001 closing against 100000 opening report too many closing, though both are
    // far too deep.
    r = RunParserInput(QByteArray("FF(").repeated(depth));
    EXPECT_EQ(r.error, Msg("IDC_CALC_ZUVIELKLAMMERAUF"));
    r = RunParserInput("AB" + QByteArray("(").repeated(depth) + QByteArray(")").repeated(depth + 1));
    EXPECT_EQ(r.error, Msg("IDC_CALC_ZUVIELKLAMMERZU"));
    // Deep parentheses are refused before anything is split.
    r = RunParserInput("AB" + QByteArray("(").repeated(depth) + QByteArray(")").repeated(depth));
    EXPECT_EQ(r.error, Msg("IDT_CALC_ZUTIEFVERSCHACHTELT",
                           {QStringLiteral("AB(((((((("), QString::number(TParseNode::kMaxNesting)}));
    // Within the limit, parentheses that do not name a function fail one level down.
    r = RunParserInput("AB" + QByteArray("(").repeated(50) + QByteArray(")").repeated(50));
    // The argument of AB is 49 nested pairs without a name, and its first ten characters are the
    // ten parentheses in the message.
    EXPECT_EQ(r.error, Msg("IDT_CALC_KEINBEFVORKLAMMER", {QString(10, QLatin1Char('('))}));
    ExpectSound(QByteArray("CONCAT(\"a\",").repeated(depth) + QByteArray(")").repeated(depth), "nested concat");
}

TEST(ParseNodeHostile, UnbalancedQuotesAndParentheses)
{
    // The first and the last quote delimit the text, so 100001 - 2 = 99999 quotes remain as its
    // content.
    EXPECT_EQ(RunParserInput(QByteArray("\"").repeated(100001)).result, QString(99999, QLatin1Char('"')));  // one text
    // Inside a call the odd number leaves one quote without a partner.
    EXPECT_EQ(RunParserInput("CONCAT(" + QByteArray("\"").repeated(100001) + ")").error,
              Msg("IDT_CALC_SCHLUSSZEICHFEHLT"));
    // The totals match, 50001 of each kind, so only the order can be wrong: the first parenthesis
    // after AB() closes one that was never opened.
    EXPECT_EQ(RunParserInput("AB()" + QByteArray(")(").repeated(50000)).error, Msg("IDC_CALC_KLAMMERREIHENFOLGE"));
    const char* inputs[] = {"(", ")", "\"", "\"\"\"", "A(", "AB(", "AB)", "AB(\"", "AB(\")", "FIELD(\"",
                            ",,,,", "AB(,)", "AB(\"a\",,)", "FIELD(())", "FIELD((\"x\"))", "CONCAT(\"a\")\"b\""};
    for (const char* input : inputs)
        ExpectSound(QByteArray(input), input);
}

TEST(ParseNodeHostile, HugeArgumentLists)
{
    const int n = 100000;
    TParserRunResult r = RunParserInput("CONCAT(" + QByteArray("\"ab\",").repeated(n) + "\"c\")");
    ASSERT_TRUE(r.evaluated) << r.error.toStdString();
    // 100000 times two characters plus the final c makes 200001.
    EXPECT_EQ(r.result.size(), 2 * n + 1);
    // The same kind of list in other shapes, smaller to keep the test quick.
    const int m = n / 5;
    r = RunParserInput("ADD(" + QByteArray("1,").repeated(m) + "1)");
    EXPECT_EQ(r.result, QString::number(m + 1));
    // Many references, each counted once.
    r = RunParserInput("CONCAT(" + QByteArray("FIELD(\"Text1\"),").repeated(m) + "FIELD(\"text1\"))");
    EXPECT_TRUE(r.evaluated);
    // Both spellings reach the same object, whose Hello World has 11 characters: 11 * 20001 =
    // 220011.
    EXPECT_EQ(r.result.size(), 11 * (m + 1));
    r = RunParserInput("CONCAT(" + QByteArray(",").repeated(n) + ")");
    EXPECT_EQ(r.error, Msg("IDC_CALC_PARAMLEER", {QString(10, QLatin1Char(','))}));
    ExpectSound("LEFT(" + QByteArray("\"x\",").repeated(m) + "1)", "left with many arguments");
}

TEST(ParseNodeHostile, OneEvaluationMakesAtMostAMillionCharacters)
{
    // The formulas and counts below are written out for this limit and must be recalculated if it
    // changes.
    ASSERT_EQ(TParseNode::kMaxEvaluationLength, 1000000);
    struct Case {
        QByteArray formula;
        qsizetype resultLength;  // -1: refused
        QString spent;           // the count in the message when refused
        const char* why;
    };
    const QByteArray pad = "LPAD(\"x\",\"0\",1000000)";
    // The results of all calls add up, nested ones included, while the text constants cost
    // nothing. LEFT over the pad spends 1000000 + 3. Parts of 600000 and 400000 just fit, but
    // joining them adds another 1000000 and makes 2000000. Parts of 300000 and 200000 with their
    // 500000 joined come to exactly 1000000, which is still allowed.
    const Case cases[] = {
        {pad, 1000000, {}, "one result of exactly the limit"},
        {"LEFT(" + pad + ",3)", -1, "1000003", "the limit is for the whole evaluation"},
        {"CONCAT(LPAD(\"x\",\"0\",600000),LPAD(\"y\",\"0\",400000))", -1, "2000000",
         "each part fits, parts and result together do not"},
        {"CONCAT(LPAD(\"x\",\"0\",300000),LPAD(\"y\",\"0\",200000))", 500000, {}, "within the limit"},
        {"CONCAT(" + (pad + ",").repeated(59) + pad + ")", -1, "2000000", "stops at the second of sixty"},
        {"LPAD(\"x\",\"0\",1000001)", -1, "1000001", "the library's own limit"},
    };
    for (const Case& c : cases) {
        const TParserRunResult r = RunParserInput(c.formula);
        EXPECT_TRUE(r.violation.isEmpty()) << c.why;
        if (c.resultLength >= 0) {
            EXPECT_TRUE(r.evaluated) << c.why << ": " << r.error.toStdString();
            EXPECT_EQ(r.result.size(), c.resultLength) << c.why;
        } else {
            EXPECT_FALSE(r.evaluated) << c.why;
            // The refused run shows the error text, not a shortened value.
            EXPECT_EQ(r.result, GetTranslatedText("IDT_CALC_ERROR")) << c.why;
            EXPECT_EQ(r.error, Msg("IDT_CALC_TOOLONG", {c.spent})) << c.why;
        }
    }
}

TEST(ParseNodeHostile, ARefusedEvaluationStaysSmall)
{
    // Sixty calls of a million characters each: refused at the second, so the memory
    // stays near that of one value (all sixty would take some 300 MB).
    const QByteArray pad = "LPAD(\"x\",\"0\",1000000)";
    const QByteArray formula = "CONCAT(" + (pad + ",").repeated(59) + pad + ")";
    TParserRunResult r;
    const qint64 growth = tvtest::PeakMemoryGrowth([&] { r = RunParserInput(formula); });
    EXPECT_FALSE(r.evaluated);
    // A negative growth skips the bound; the outcome above is checked either way.
    if (growth >= 0) {
        EXPECT_LT(growth, qint64(48) << 20);
    }
}

TEST(ParseNodeHostile, BinaryBytes)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    ExpectSound(all, "every byte");
    // The explicit length is needed because a QByteArray made from a pointer alone ends at the
    // first NUL.
    ExpectSound(QByteArray("LEFT(\"a\0b\", 2)", 15), "NUL inside a text");
    // The literal is split because C is a hex digit and would otherwise be read as part of the
    // \xfe escape.
    ExpectSound(QByteArray("\xff\xfe" "C\0O\0N\0C\0A\0T\0(\0", 16), "UTF-16 bytes");
    // The first text has a lead byte without its continuation byte, the second an encoded
    // surrogate, which UTF-8 forbids.
    ExpectSound("CONCAT(\"\xc3\x28\", \"\xed\xa0\x80\")", "broken UTF-8");

    // The fixed seed gives the same 2000 inputs on every run, so a failure can be repeated.
    QRandomGenerator random(4711);
    const QByteArray alphabet("(),\" ABCDEFGHILMNOPRSTU0123456789.-_\r\n\t\x01\xc3\xa4");
    for (int i = 0; i < 2000; ++i) {
        QByteArray input;
        const int length = int(random.bounded(1, 80));
        // Odd rounds draw from all 256 byte values, even rounds from characters the grammar knows
        // plus a few strays, which gets further into the parser than pure noise. Lengths run from
        // 1 to 79, as the upper bound is exclusive.
        for (int j = 0; j < length; ++j)
            input.append(i % 2 ? char(random.bounded(256)) : alphabet[int(random.bounded(alphabet.size()))]);
        // The input goes into the failure message as hex, since raw bytes could hold a NUL or be
        // unprintable.
        ExpectSound(input, input.toHex().constData());
    }
}
