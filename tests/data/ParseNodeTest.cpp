// The formula grammar, evaluation with FIELD references and library calls, and the
// messages of every error, against a small label.
#include <gtest/gtest.h>

#include "barcode/GraphBarcode.h"
#include "core/TranslatedText.h"
#include "data/ParseNode.h"
#include "document/Etikette.h"
#include "document/EtiketteTestAccess.h"
#include "model/DataField.h"
#include "ParserFuzzEntry.h"
#include "platform/Translator.h"

#include <memory>

namespace {

// The text object's part that FIELD needs: a label object whose content is a data field.
class TStubText : public TGraphAtom, public TDataField {
public:
    explicit TStubText(TEtikette* owner) : TGraphAtom(owner) { SetType(TGraphAtomType::eText); }
    // Hands out the data field's own node, the same one the tests inspect through ParseNode().
    TParseNode* GetParseNode() override { return &ParseNode(); }
};

// Every test gets a new label with three objects: a text to read, a serial number whose text comes
// from mask and start value, and a line that FIELD must refuse because it has no text content.
class ParseNodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_text = TEtiketteTestAccess::Add(m_doc, new TStubText(&m_doc));
        m_text->SetName(QStringLiteral("Text1"));
        m_text->SetData(QStringLiteral("Hello World"));
        m_barcode = TEtiketteTestAccess::Add(m_doc, new TGraphBarcode(&m_doc));
        m_barcode->SetName(QStringLiteral("Nr"));
        m_barcode->SetDataFieldTyp(dftSerienummer);
        // Four places filled from start value 42 make FIELD("Nr") read N-0042.
        m_barcode->SetMask(QStringLiteral("N-####"));
        m_barcode->SetSerialNumberStart(QStringLiteral("42"));
        TGraphAtom* line = TEtiketteTestAccess::Add(m_doc, new TGraphAtom(&m_doc));
        line->SetType(TGraphAtomType::eLine);
        line->SetName(QStringLiteral("Linie"));
    }

    TEtikette m_doc;
    TStubText* m_text = nullptr;
    TGraphBarcode* m_barcode = nullptr;
};

// Where a formula is expected to end: evaluated, refused by Parse, or parsed and then refused by
// Evaluate.
enum TStage { stOk, stParse, stEvaluate };

struct TCase {
    const char* formula;
    TStage stage;
    const char* expected;  // the result, or the message key
    QStringList args;      // the message's arguments
};

// Builds the expected message from key and arguments, so the table doesn't depend on the wording
// of one language.
QString Message(const char* key, const QStringList& args) { return FormatTranslatedText(QString::fromLatin1(key), args); }

}  // namespace

// Runs each formula through Parse and, if that succeeds, Evaluate. Besides the message it checks
// what the node shows afterwards, since a failure at either stage must leave the error text as the
// result.
TEST_F(ParseNodeTest, GrammarTable)
{
    // The stage matters as much as the message. Parse refuses malformed names such as LE FT or 1A
    // and a wrong argument count for FIELD, while a well-formed unknown name such as FOO and the
    // argument counts of library calls fail only in Evaluate. An empty argument is refused at the
    // start or in the middle, but a trailing comma is accepted. Messages quote at most ten
    // characters of the place, so 12345678901234567 appears as 1234567890.
    const TCase cases[] = {
        // Constants need no call.
        {"007", stOk, "7", {}},
        {"1.50", stOk, "1.5", {}},
        {"1e3", stOk, "1000", {}},
        {"  \t12 \x01", stOk, "12", {}},
        {"\"ab\"", stOk, "ab", {}},
        {"\"a\"", stOk, "a", {}},
        {"\"a,(\"b\"\"", stOk, "a,(\"b\"", {}},  // nothing inside the quotes counts
        {"\"\"", stParse, "IDT_CALC_AUSDRUCKZUKURZ", {"\"\""}},
        {"x1", stParse, "IDT_CALC_AUSDRUCKZUKURZ", {"x1"}},
        {"abc", stParse, "IDT_CALC_AUSDRUCKZUKURZ", {"abc"}},
        {" \r\n ", stParse, "IDT_CALC_AUSDRUCKZUKURZ", {""}},
        // Names: case, blanks before the parenthesis, characters.
        {"LEFT(\"abcdef\", 2)", stOk, "ab", {}},
        {"left(\"abcdef\", 2)", stOk, "ab", {}},
        {"LEFT (\"abcdef\", 2)", stOk, "ab", {}},
        {"LE FT(\"abcdef\", 2)", stParse, "IDT_CALC_UNBEKANNTERBEFEHL", {"LE FT"}},
        {"1A(2)", stParse, "IDT_CALC_UNBEKANNTERBEFEHL", {"1A"}},
        {"\xc3\x84" "B(2)", stParse, "IDT_CALC_UNBEKANNTERBEFEHL", {"\u00c4B"}},
        {"CHECKSUM_I25(\"12345\")", stOk, "7", {}},
        {"12345678901234567", stParse, "IDT_CALC_KLAMMERAUFFEHLT", {"1234567890"}},
        {"(abc)", stParse, "IDT_CALC_KEINBEFVORKLAMMER", {"(abc)"}},
        {"A(\"x\")", stParse, "IDT_CALC_KEINBEFVORKLAMMER", {"A(\"x\")"}},
        // Quotes and parentheses.
        {"CONCAT(\"x,y\", \"(\")", stOk, "x,y(", {}},
        {"CONCAT(\"a\", , \"b\")", stParse, "IDC_CALC_PARAMLEER", {", \"b\")"}},
        {"CONCAT(,\"b\")", stParse, "IDC_CALC_PARAMLEER", {",\"b\")"}},
        {"CONCAT(\"a\", \"b\",)", stOk, "ab", {}},
        {"LEFT(\"abc\", 1))", stParse, "IDC_CALC_ZUVIELKLAMMERZU", {}},
        {"LEFT((\"abc\", 1)", stParse, "IDC_CALC_ZUVIELKLAMMERAUF", {}},
        {"LEFT(\"abc, 1)", stParse, "IDT_CALC_SCHLUSSZEICHFEHLT", {}},
        {"AB())(()", stParse, "IDC_CALC_KLAMMERREIHENFOLGE", {}},
        {"CONCAT(\")\", \"(\")", stOk, ")(", {}},
        // Nesting and the argument count the library checks.
        {"CONCAT(LEFT(FIELD(\"Text1\"), 4), \"-\", UCASE(RIGHT(\"abcdef\", 2)))", stOk, "Hell-EF", {}},
        {"LPAD(ADD(1, MUL(2, 3)), \"0\", 4)", stOk, "0007", {}},
        {"LEFT(\"abc\")", stEvaluate, "IDT_CALC_WRONGPARAMCOUNT", {"LEFT"}},
        {"DATENOW(1)", stEvaluate, "IDT_CALC_WRONGPARAMCOUNT", {"DATENOW"}},
        {"FOO(1, 2)", stEvaluate, "IDT_CALC_UNBEKANNTERBEFEHL", {"FOO"}},
        {"ADD(1, \"x\")", stEvaluate, "IDT_CALC_NAN", {"x"}},
        {"CONCAT(\"a\", LEFT(\"abc\"))", stEvaluate, "IDT_CALC_WRONGPARAMCOUNT", {"LEFT"}},  // deep error surfaces
        {"HALVIK_SERIALNUMBER(\"12345\", \"0000000001\")", stEvaluate, "IDT_CALC_HALVIK_P1_ERROR",
         {"THalvikSerialnumber"}},
        // FIELD.
        {"FIELD(\"Text1\")", stOk, "Hello World", {}},
        {"FIELD(\"tExT1\")", stOk, "Hello World", {}},
        {"FIELD(\"Nr\")", stOk, "N-0042", {}},
        {"FIELD(CONCAT(\"Te\", \"xt1\"))", stParse, "IDT_CALC_FIELDNAMEISFORMULA", {}},
        {"FIELD(\"a\", \"b\")", stParse, "IDT_CALC_WRONGPARAMCOUNT1", {"FIELD", "1"}},
        {"FIELD()", stParse, "IDT_CALC_WRONGPARAMCOUNT1", {"FIELD", "1"}},
        {"FIELD(\"Linie\")", stEvaluate, "IDT_CALC_WRONGFIELDTYPE", {"Linie"}},
        {"FIELD(\"Synchronmarke\")", stEvaluate, "IDT_CALC_WRONGFIELDTYPE", {"Synchronmarke"}},
        {"FIELD(\"Nirgends\")", stEvaluate, "IDT_CALC_FIELDNOTFOUND", {"Nirgends"}},
        {"FIELD(12)", stEvaluate, "IDT_CALC_FIELDNOTFOUND", {"12"}},
    };
    const QString errorText = GetTranslatedText("IDT_CALC_ERROR");
    for (const TCase& c : cases) {
        const QString formula = QString::fromUtf8(c.formula);
        SCOPED_TRACE(c.formula);
        // A new node for each case keeps the error state of one formula from reaching the next.
        TParseNode node;
        node.SetFormula(formula);
        QString error;
        const bool parsed = node.Parse(error);
        if (c.stage == stParse) {
            EXPECT_FALSE(parsed);
            EXPECT_EQ(error, Message(c.expected, c.args));
            EXPECT_TRUE(node.HasError());
            // The error text is there without any call of Evaluate.
            EXPECT_EQ(node.GetResult(), errorText);
            // A tree that did not parse refuses to evaluate.
            EXPECT_FALSE(node.Evaluate(&m_doc, error));
            // This general refusal has replaced the specific parse message in error, so callers
            // must pick up the first message before they try to evaluate.
            EXPECT_EQ(error, GetTranslatedText("IDT_CALC_NOCALCERROR"));
            continue;
        }
        ASSERT_TRUE(parsed) << error.toStdString();
        EXPECT_TRUE(error.isEmpty());
        const bool evaluated = node.Evaluate(&m_doc, error);
        if (c.stage == stOk) {
            EXPECT_TRUE(evaluated) << error.toStdString();
            EXPECT_EQ(node.GetResult(), QString::fromUtf8(c.expected));
        } else {
            EXPECT_FALSE(evaluated);
            EXPECT_EQ(error, Message(c.expected, c.args));
            EXPECT_EQ(node.GetResult(), errorText);
        }
    }
}

TEST_F(ParseNodeTest, MessagesReadInEnglish)
{
    TTranslator& t = TTranslator::Instance();
    // The translator is shared by the whole process, so the language is put back at the end. The
    // checks in this test are all EXPECT, which continue after a failure and so always reach that
    // line.
    const TTranslator::Language before = t.GetLanguage();
    t.SetLanguage(TTranslator::English);
    struct Case {
        const char* formula;
        const char* message;
    };
    const Case cases[] = {
        {"x1", "The expression >x1< is too short"},
        {"FIELD(\"a\", \"b\")", "The command >FIELD< expects exactly 1 parameter."},
        {"CONCAT(\"a\", , \"b\")", "Parameters are not allowed to be empty. Area >, \"b\")<"},
        {"LEFT(\"abc\")", "Invalid number of parameters for the command >LEFT<"},
        {"FIELD(\"x%s%d\")", "The item >x%s%d< does not exist."},  // an argument is never a format
    };
    for (const Case& c : cases) {
        TParseNode node;
        node.SetFormula(QString::fromUtf8(c.formula));
        QString error;
        // Evaluate runs only after a successful Parse; on a failed tree it would overwrite the
        // message under test with the general refusal.
        if (node.Parse(error))
            node.Evaluate(&m_doc, error);
        EXPECT_EQ(error, QString::fromUtf8(c.message)) << c.formula;
        EXPECT_EQ(node.GetResult(), QStringLiteral("!ERROR!"));
    }
    t.SetLanguage(TTranslator::German);
    // The text is looked up at the time of the call, so a change of language takes effect at once.
    EXPECT_EQ(GetTranslatedText("IDT_CALC_ERROR"), QStringLiteral("!FEHLER!"));
    t.SetLanguage(before);
}

TEST_F(ParseNodeTest, FieldNamesAndReferencedFlag)
{
    TParseNode node;
    node.SetFormula(QStringLiteral("CONCAT(FIELD(\"a\"), LEFT(FIELD(\"B\"), 1), FIELD(\"A\"))"));
    QString error;
    ASSERT_TRUE(node.Parse(error));
    // The names come back in upper case and without duplicates: a and A count as one.
    EXPECT_EQ(node.GetFieldNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_TRUE(node.ReferencesField(QStringLiteral("b")));
    EXPECT_FALSE(node.ReferencesField(QStringLiteral("C")));

    // Parsing a formula that names the object doesn't set the flag; the successful Evaluate below
    // does, on the object that was read, not on the node that reads it.
    EXPECT_FALSE(m_text->ParseNode().IsReferenced());
    node.SetFormula(QStringLiteral("FIELD(\"TEXT1\")"));
    ASSERT_TRUE(node.Parse(error));
    ASSERT_TRUE(node.Evaluate(&m_doc, error));
    EXPECT_TRUE(m_text->ParseNode().IsReferenced());

    // Without a label no object is found.
    ASSERT_TRUE(node.Parse(error));
    // The new Parse before this call is essential: a node that is already evaluated keeps its
    // outcome and would not look for the object again.
    EXPECT_FALSE(node.Evaluate(nullptr, error));
    EXPECT_EQ(error, Message("IDT_CALC_FIELDNOTFOUND", {QStringLiteral("TEXT1")}));
}

// FIELD takes the present result of a formula object and doesn't evaluate that object itself.
// Whoever evaluates a label must therefore calculate referenced objects before the formulas that
// read them.
TEST_F(ParseNodeTest, FieldReadsAFormulaObjectsCurrentResult)
{
    m_text->SetDataFieldTyp(dftFormel);
    QString error;
    // Only parses the object's formula; its result stays empty until Calculate.
    ASSERT_TRUE(m_text->ParseExpression(QStringLiteral("UCASE(\"abc\")"), error));
    TParseNode reader;
    reader.SetFormula(QStringLiteral("CONCAT(FIELD(\"Text1\"), \"!\")"));
    ASSERT_TRUE(reader.Parse(error));
    ASSERT_TRUE(reader.Evaluate(&m_doc, error));
    EXPECT_EQ(reader.GetResult(), QStringLiteral("!"));  // not evaluated yet: empty

    QString result;
    ASSERT_TRUE(m_text->Calculate(&m_doc, result, error));
    // Drops the reader's kept result. Without it, Evaluate would return the earlier "!" although
    // the object now holds ABC.
    ASSERT_TRUE(reader.Parse(error));
    ASSERT_TRUE(reader.Evaluate(&m_doc, error));
    EXPECT_EQ(reader.GetResult(), QStringLiteral("ABC!"));
}

TEST_F(ParseNodeTest, EvaluationIsKeptUntilTheNextParse)
{
    TParseNode node;
    node.SetFormula(QStringLiteral("FIELD(\"Text1\")"));
    QString error;
    ASSERT_TRUE(node.Parse(error));
    ASSERT_TRUE(node.Evaluate(&m_doc, error));
    m_text->SetData(QStringLiteral("changed"));
    // Succeeds without reading the object again, so the changed data doesn't show until the next
    // Parse.
    ASSERT_TRUE(node.Evaluate(&m_doc, error));
    EXPECT_EQ(node.GetResult(), QStringLiteral("Hello World"));
    ASSERT_TRUE(node.Parse(error));
    EXPECT_EQ(node.GetResult(), QString());  // parsed, not evaluated
    ASSERT_TRUE(node.Evaluate(&m_doc, error));
    EXPECT_EQ(node.GetResult(), QStringLiteral("changed"));

    // After a failed evaluation the tree refuses until it is parsed again.
    node.SetFormula(QStringLiteral("FIELD(\"Linie\")"));
    ASSERT_TRUE(node.Parse(error));
    EXPECT_FALSE(node.Evaluate(&m_doc, error));
    // The second call no longer reports the wrong field type, only that the tree can't be
    // calculated. A new Parse clears this state even though the formula is the same.
    EXPECT_FALSE(node.Evaluate(&m_doc, error));
    EXPECT_EQ(error, GetTranslatedText("IDT_CALC_NOCALCERROR"));
    ASSERT_TRUE(node.Parse(error));
    EXPECT_FALSE(node.HasError());
}

TEST_F(ParseNodeTest, CircularMarkRefusesUntilTheFormulaIsSetAgain)
{
    TParseNode node;
    node.SetFormula(QStringLiteral("FIELD(\"Text1\")"));
    QString error;
    ASSERT_TRUE(node.Parse(error));
    // The mark comes from outside: the formula itself is valid and parsed a moment ago. From here
    // on both Parse and Evaluate refuse with the circular message.
    node.SetCircularDependency(true);
    EXPECT_FALSE(node.Parse(error));
    EXPECT_EQ(error, GetTranslatedText("IDT_CALC_CIRCDEPEND"));
    // The mark is kept apart from the parse error, so HasError alone doesn't reveal it, although
    // the result already reads as the error text.
    EXPECT_FALSE(node.HasError());
    EXPECT_EQ(node.GetResult(), GetTranslatedText("IDT_CALC_ERROR"));
    EXPECT_FALSE(node.Evaluate(&m_doc, error));
    EXPECT_EQ(error, GetTranslatedText("IDT_CALC_CIRCDEPEND"));
    // Setting the formula lifts the mark even when the text is unchanged; calling Parse again
    // would not.
    node.SetFormula(QStringLiteral("FIELD(\"Text1\")"));
    EXPECT_TRUE(node.Parse(error));
    EXPECT_TRUE(node.Evaluate(&m_doc, error));
}

TEST_F(ParseNodeTest, AssignCopiesTheParsedAndEvaluatedTree)
{
    TParseNode node;
    node.SetFormula(QStringLiteral("CONCAT(FIELD(\"Text1\"), LEFT(\"xyz\", 1))"));
    QString error;
    ASSERT_TRUE(node.Parse(error));
    // One copy is taken between Parse and Evaluate, the other after both, to show that Assign
    // carries over the state the source has at that moment.
    TParseNode parsedCopy;
    parsedCopy.Assign(node);
    ASSERT_TRUE(node.Evaluate(&m_doc, error));
    TParseNode evaluatedCopy;
    evaluatedCopy.Assign(node);
    EXPECT_EQ(evaluatedCopy.GetResult(), QStringLiteral("Hello Worldx"));
    // One child for each argument of CONCAT: the FIELD call and the LEFT call.
    EXPECT_EQ(evaluatedCopy.GetChildCount(), 2);
    EXPECT_EQ(evaluatedCopy.GetFieldNames(), QStringList{QStringLiteral("TEXT1")});

    m_text->SetData(QStringLiteral("Bye"));
    // The copy was not yet evaluated, so it reads the new data and gives Bye plus x, while the
    // original keeps its earlier result.
    ASSERT_TRUE(parsedCopy.Evaluate(&m_doc, error));
    EXPECT_EQ(parsedCopy.GetResult(), QStringLiteral("Byex"));
    EXPECT_EQ(node.GetResult(), QStringLiteral("Hello Worldx"));
    // The copy owns its nodes: dropping the original leaves it whole.
    node.Clear();
    // Children count from zero, so this is the LEFT call.
    EXPECT_EQ(parsedCopy.GetChild(1)->GetResult(), QStringLiteral("x"));
}

TEST_F(ParseNodeTest, NestingIsBounded)
{
    // Builds depth calls around one constant: nested(2) is UCASE(UCASE("a")).
    auto nested = [](int depth) {
        QString f;
        for (int i = 0; i < depth; ++i)
            f += QStringLiteral("UCASE(");
        f += QStringLiteral("\"a\"");
        f += QString(depth, QLatin1Char(')'));
        return f;
    };
    TParseNode node;
    QString error;
    // The limit itself is still allowed and one more call is refused. The constant in the middle
    // doesn't count as a level.
    node.SetFormula(nested(TParseNode::kMaxNesting));
    ASSERT_TRUE(node.Parse(error)) << error.toStdString();
    ASSERT_TRUE(node.Evaluate(&m_doc, error));
    EXPECT_EQ(node.GetResult(), QStringLiteral("A"));

    node.SetFormula(nested(TParseNode::kMaxNesting + 1));
    EXPECT_FALSE(node.Parse(error));
    EXPECT_EQ(error, Message("IDT_CALC_ZUTIEFVERSCHACHTELT",
                             {QStringLiteral("UCASE(UCAS"), QString::number(TParseNode::kMaxNesting)}));
    EXPECT_TRUE(node.HasError());

    // Calls side by side do not add up: only the depth counts.
    QString wide = QStringLiteral("CONCAT(");
    for (int i = 0; i < 3; ++i)
        wide += nested(TParseNode::kMaxNesting - 1) + QLatin1Char(',');
    wide += QStringLiteral("\"b\")");
    node.SetFormula(wide);
    ASSERT_TRUE(node.Parse(error)) << error.toStdString();
    ASSERT_TRUE(node.Evaluate(&m_doc, error));
    EXPECT_EQ(node.GetResult(), QStringLiteral("AAAb"));
}
