// Recalculating a label's formulas: dependency order, reference cycles and the first
// error.

#include "document/ServiceLabel.h"
#include "document/ViewFixture.h"

#include "core/TranslatedText.h"
#include "data/ParseNode.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace tvtest;

namespace {

// One object of a test label: a formula, a fixed text or a counter (mask "#").
struct TFieldDef {
    const char* name;
    TDataFieldTyp type;
    QString data;
};
TFieldDef Formula(const char* name, const QString& formula) { return {name, dftFormel, formula}; }
TFieldDef Fixed(const char* name, const char* text) { return {name, dftFesterWert, QString::fromLatin1(text)}; }
TFieldDef Count(const char* name, const char* value) { return {name, dftSerienummer, QString::fromLatin1(value)}; }
// Builds a formula that joins the named fields and then the formula's own text, in that order.
// Reads({"B"}, "a") gives CONCAT(FIELD("B"), "a"), while a single part such as Reads({"B"}) stays
// a bare FIELD("B") without CONCAT.
QString Reads(std::initializer_list<const char*> names, const char* own = nullptr)
{
    QStringList parts;
    for (const char* n : names)
        parts << QStringLiteral("FIELD(\"%1\")").arg(QString::fromLatin1(n));
    if (own)
        parts << QStringLiteral("\"%1\"").arg(QString::fromLatin1(own));
    return parts.size() == 1 ? parts.front() : QStringLiteral("CONCAT(") + parts.join(", ") + ")";
}
// The text goes between the quotes as it is, so it must not contain a quote itself.
QString Constant(const char* text) { return QStringLiteral("\"%1\"").arg(QString::fromLatin1(text)); }

// What a formula object shows after the calculation.
struct TState {
    bool circular = false;
    // Grows with the distance from the outermost reader: 0 for a formula that no sound formula
    // reads.
    int level = 0;
    QString result;
    bool operator==(const TState&) const = default;
};
// GoogleTest finds this function by its name and argument type and uses it to print a state when a
// comparison fails.
void PrintTo(const TState& s, std::ostream* os)
{
    *os << (s.circular ? "circular" : "ok") << " level " << s.level << " \"" << s.result.toStdString() << "\"";
}

TGraphText* Build(TEtikette& doc, const TFieldDef& field)
{
    TGraphText* text = AddTextField(doc, QString::fromLatin1(field.name), field.type, field.data);
    // The qualified call runs TDataField's own SetMask, even if the text class has one too.
    if (field.type == dftSerienummer)
        text->TDataField::SetMask("#");
    return text;
}

// Reads what the last calculation left in the object's parse tree; it does not calculate anything
// itself.
TState StateOf(TGraphText* text)
{
    const TParseNode& tree = text->ParseNode();
    return {tree.HasCircularDependency(), tree.GetLevel(), tree.GetResult()};
}

QString CircularError(const char* name)
{
    return FormatTranslatedText("IDT_FORMULAERRORFIELD", {name, GetTranslatedText("IDT_CALC_CIRCDEPEND")});
}

// The parser's own text for a formula that does not parse.
QString ParseError(const QString& formula)
{
    // A separate node parses the same formula, so the expected message follows the parser's
    // wording instead of being fixed in the test. Only the error text matters, not the return
    // value.
    TParseNode probe;
    probe.SetFormula(formula);
    QString error;
    probe.Parse(error);
    return error;
}

}  // namespace

// What a formula reads must be worked out before it. In the first row C at level 2 gives "c", B at
// level 1 adds its own text for "cb", and A at level 0 gives "cba".
TEST(Formulas, DependencyOrderAndCycles)
{
    TTestServices services;
    const QString calcError = GetTranslatedText("IDT_CALC_ERROR");
    // In the second row C is read by A directly and also through B, so it gets level 2 and not 1.
    // In the cycle row E is marked because it reads A, while F, which A reads, keeps its result
    // and stays at level 0.
    const struct {
        const char* why;
        std::vector<TFieldDef> label;
        QString error;  // empty: success
        std::map<QString, TState> states;
    } rows[] = {
        {"a chain listed reader first is evaluated from its end",
         {Formula("A", Reads({"B"}, "a")), Formula("B", Reads({"C"}, "b")), Formula("C", Constant("c"))},
         {},
         {{"A", {false, 0, "cba"}}, {"B", {false, 1, "cb"}}, {"C", {false, 2, "c"}}}},
        {"the longest chain decides a level",
         {Formula("A", Reads({"B", "C"})), Formula("B", Reads({"C"})), Formula("C", Constant("c"))},
         {},
         {{"A", {false, 0, "cc"}}, {"B", {false, 1, "c"}}, {"C", {false, 2, "c"}}}},
        {"a cycle marks what lies on it and what reads it, nothing else",
         {Formula("A", Reads({"B", "F"})), Formula("B", Reads({"A"})), Formula("C", Reads({"D"})),
          Formula("D", Constant("d")), Formula("E", Reads({"A"})), Formula("F", Constant("f"))},
         CircularError("A"),
         {{"A", {true, 0, calcError}}, {"B", {true, 0, calcError}}, {"C", {false, 0, "d"}},
          {"D", {false, 1, "d"}}, {"E", {true, 0, calcError}}, {"F", {false, 0, "f"}}}},
        {"the error names the first circular object in list order",
         {Formula("E", Reads({"A"})), Formula("A", Reads({"B"})), Formula("B", Reads({"A"}))},
         CircularError("E"),
         {{"E", {true, 0, calcError}}, {"A", {true, 0, calcError}}, {"B", {true, 0, calcError}}}},
        {"a formula reading itself",
         {Formula("S", Reads({"S"})), Formula("T", Constant("t"))},
         CircularError("S"),
         {{"S", {true, 0, calcError}}, {"T", {false, 0, "t"}}}},
        {"names match ignoring case",
         {Formula("a", Reads({"b"}, "a")), Formula("B", Constant("b"))},
         {},
         {{"a", {false, 0, "ba"}}, {"B", {false, 1, "b"}}}},
        {"fixed texts and counters raise no level",
         {Formula("X", Reads({"T", "N"})), Fixed("T", "t"), Count("N", "7")},
         {},
         {{"X", {false, 0, "t7"}}, {"T", {false, 0, ""}}, {"N", {false, 0, ""}}}},
        {"a parse failure comes before an evaluation failure listed earlier",
         {Formula("Q", Reads({"NOBODY"})), Formula("P", "CONCAT(")},
         ParseError("CONCAT("),
         {{"Q", {false, 0, calcError}}, {"P", {false, 0, calcError}}}},
    };
    for (const auto& row : rows) {
        TEtikette doc;
        std::map<QString, TGraphText*> objects;
        for (const TFieldDef& field : row.label)
            objects[QString::fromLatin1(field.name)] = Build(doc, field);
        // Starts with old text so that a successful run is seen to clear it.
        QString error = QStringLiteral("stale");
        const bool ok = doc.CalcFormulas(error);
        EXPECT_EQ(ok, row.error.isEmpty()) << row.why;
        EXPECT_EQ(error, row.error) << row.why;
        // The names in the states must be spelled exactly as in the label: the map ignores no
        // case, and an unknown name would insert a null pointer that StateOf then follows.
        for (const auto& [name, state] : row.states)
            EXPECT_EQ(StateOf(objects[name]), state) << row.why << ": " << name.toStdString();
    }
}

TEST(Formulas, AChainDeeperThanTheOldBoundEvaluates)
{
    TTestServices services;
    TEtikette doc;
    // Listed reader first, so list order is the wrong order for every link.
    constexpr int kLinks = 150;
    std::vector<TGraphText*> chain;
    for (int i = 0; i < kLinks; ++i) {
        const QString next = QStringLiteral("L%1").arg(i + 1);
        // LEFT(..., 3) passes the three letters of "end" on whole, so the result keeps its length
        // over all links. The last object, L149, holds the constant; its computed next name L150
        // is not used.
        const QString formula = i + 1 < kLinks ? QStringLiteral("LEFT(FIELD(\"%1\"), 3)").arg(next) : Constant("end");
        chain.push_back(AddFormula(doc, QStringLiteral("L%1").arg(i), formula));
    }
    QString error;
    EXPECT_TRUE(doc.CalcFormulas(error)) << error.toStdString();
    EXPECT_EQ(chain.front()->ParseNode().GetResult(), "end");
    EXPECT_EQ(chain.front()->ParseNode().GetLevel(), 0);
    // With 150 objects the levels run from 0 at the reader listed first to 149 at the constant.
    EXPECT_EQ(chain.back()->ParseNode().GetLevel(), kLinks - 1);
}

TEST(Formulas, ACycleEditedAwayLeavesNoMark)
{
    TViewFixture fixture;
    TEtikette& doc = fixture.doc;
    TGraphText* a = AddFormula(doc, "A", Reads({"B"}, "a"));
    TGraphText* b = AddFormula(doc, "B", Reads({"A"}));
    QString error;
    // A and B read each other, which leaves a mark on both for the second run to remove.
    ASSERT_FALSE(doc.CalcFormulas(error));
    EXPECT_TRUE(fixture.window.statuses.isEmpty()) << "a failure leaves the status bar to the caller";

    // Turning B into a fixed text breaks the cycle. A then joins B's "b" with its own "a" to "ba".
    b->SetDataFieldTyp(dftFesterWert);
    b->TDataField::SetData("b");
    EXPECT_TRUE(doc.CalcFormulas(error)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(StateOf(a), (TState{false, 0, "ba"}));
    // B is no formula any more, yet its old mark has to go as well.
    EXPECT_FALSE(b->ParseNode().HasCircularDependency());
    // Comparing the whole list also shows that the success message came exactly once, from the
    // second run.
    EXPECT_EQ(fixture.window.statuses, QStringList{"1 " + GetTranslatedText("IDT_ALLFORMULACALCOK")});
}

TEST(Formulas, WithoutFormulasAllIsWellAndTextsFollowTheirResults)
{
    TViewFixture fixture;
    QString error = QStringLiteral("stale");
    EXPECT_TRUE(fixture.doc.CalcFormulas(error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(fixture.window.statuses, QStringList{"1 " + GetTranslatedText("IDT_ALLFORMULACALCOK")});

    // A text's box follows its new result, also when the evaluation failed.
    TGraphText* shortText = AddFormula(fixture.doc, "S", Constant("a"));
    TGraphText* failing = AddFormula(fixture.doc, "F", Reads({"NOBODY"}));
    // A fixed text of one character, fitted to its data, serves as the yardstick for the formula
    // texts' widths.
    TGraphText* probe = AddTextField(fixture.doc, "P", dftFesterWert, "a");
    probe->FitToData();
    const double oneCharacter = probe->GetWidth();
    // A zero width would let the comparisons below pass without proving anything.
    ASSERT_GT(oneCharacter, 0.0);
    // The run fails because of F, so the return value is not checked here; S must still get its
    // result and its new width.
    fixture.doc.CalcFormulas(error);
    EXPECT_DOUBLE_EQ(shortText->GetWidth(), oneCharacter);
    EXPECT_GT(failing->GetWidth(), oneCharacter) << "refitted to the error text";
    // The message is nested: the inner text names the field that was not found, the outer one the
    // formula object that asked for it.
    EXPECT_EQ(error, FormatTranslatedText("IDT_FORMULAERRORFIELD",
                                          {"F", FormatTranslatedText("IDT_CALC_FIELDNOTFOUND", {"NOBODY"})}));
}
