// A label's worth of formulas: ten formulas of three nested calls each, reading other
// objects through FIELD, recalculated as the label does it (parse, then evaluate).
// "per_formula" is the time of one formula's parse and evaluation.
#include "data/ParseNode.h"
#include "document/Etikette.h"
#include "model/DataField.h"
#include "model/GraphAtom.h"

#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

// The object names in these texts, Art, Qty, Name and Ean, must be those TBenchLabel gives its
// barcodes, or its check run ends the program. With Qty at 125, the last formula works out 125 * 2
// - 1 = 249.
const char* const kFormulas[] = {
    "CONCAT(LEFT(FIELD(\"Art\"), 4), \"-\", \"A\")",
    "UCASE(RIGHT(FIELD(\"Art\"), 3))",
    "LPAD(ADD(FIELD(\"Qty\"), 1), \"0\", 6)",
    "ROUND(DIV(FIELD(\"Qty\"), 3), 2)",
    "CONCAT(TRIM(FIELD(\"Name\")), \" \", LCASE(\"KG\"))",
    "MID(CONCAT(FIELD(\"Art\"), \"XYZ\"), 2, 5)",
    "CHECKSUM_I25(LEFT(FIELD(\"Ean\"), 11))",
    "ITEMBYINDEX(MOD(FIELD(\"Qty\"), 3), \"a\", \"b\", \"c\")",
    "RPAD(LEFT(FIELD(\"Name\"), 3), \".\", 8)",
    "SUB(MUL(FIELD(\"Qty\"), 2), 1)",
};
// Taken from the array, so a formula added there also reaches the fields, the item count and the
// per_formula figure.
constexpr int kFormulaCount = int(sizeof(kFormulas) / sizeof(kFormulas[0]));

// The name serves as both name and id of the object. Both arguments go into the XML unescaped, so
// they must not hold quotes, ampersands or angle brackets. The two-argument arg() fills all places
// in one pass, so a percent sign and digit inside a value is not replaced again.
QString BarcodeObject(const QString& name, const QString& data)
{
    return QStringLiteral(
               "<object type=\"barcode\"><graphbase xposmm=\"1.000\" yposmm=\"1.000\" xsizemm=\"20.000\" "
               "ysizemm=\"5.000\" name=\"%1\" printable=\"TRUE\" blackcovering=\"FALSE\" locked=\"FALSE\" id=\"%1\"/>"
               "<graphbarcode><graphbarcodebase type=\"Code 128\" printratio=\"3.000\" modulewidth=\"2\" "
               "orientation=\"1\" checkdigit=\"FALSE\" interpretationline=\"1\"/>"
               "<datafield datafieldtyp=\"0\" charactersettyp=\"0\" data=\"%2\" serialnumberinc=\"1\" "
               "linespacing=\"100\"/></graphbarcode></object>")
        .arg(name, data);
}

// The label the formulas read from, and ten formula fields.
struct TBenchLabel {
    // The fields below are not objects of this document; they reach its barcodes only because
    // Calculate is handed a pointer to it.
    TEtikette document;
    std::vector<TDataField> fields;

    TBenchLabel()
    {
        const QString xml =
            QStringLiteral("<labeldata><label width=\"60.000\" height=\"30.000\" labelunit=\"0\" "
                           "defaultdpi=\"300\" multilabels=\"1\" numcopies=\"1\" orientation=\"1\"/>"
                           "<object type=\"syncmarker\"><graphbase xposmm=\"10.000\" yposmm=\"5.000\" "
                           "xsizemm=\"20.000\" ysizemm=\"4.000\" name=\"Sync\" printable=\"TRUE\" "
                           "blackcovering=\"FALSE\" locked=\"FALSE\" id=\"S\"/><graphsync/></object>") +
            BarcodeObject(QStringLiteral("Art"), QStringLiteral("4711-ABC")) +
                            BarcodeObject(QStringLiteral("Qty"), QStringLiteral("125")) +
                            BarcodeObject(QStringLiteral("Name"), QStringLiteral("  Kaffee Arabica  ")) +
                            BarcodeObject(QStringLiteral("Ean"), QStringLiteral("400638133393")) +
                            QStringLiteral("</labeldata>");
        // Ean is the last object in the text, so finding it shows that the load got through to the
        // end.
        if (!document.LoadFromXmlText(xml) || !document.FindObjectByName(QStringLiteral("Ean"))) {
            std::fprintf(stderr, "bench label did not load\n");
            std::abort();
        }
        fields.resize(kFormulaCount);
        for (int i = 0; i < kFormulaCount; ++i) {
            fields[std::size_t(i)].SetDataFieldTyp(dftFormel);
            fields[std::size_t(i)].SetData(QString::fromUtf8(kFormulas[i]));
        }
        // Every formula must work, or the figures measure error paths.
        QString result;
        QString error;
        // One untimed pass over all formulas: a failed parse or evaluation ends the program with
        // its error text, which lets the timed loops ignore the return values.
        for (TDataField& f : fields) {
            if (!f.ParseData(error) || !f.Calculate(&document, result, error)) {
                std::fprintf(stderr, "formula failed: %s\n", error.toUtf8().constData());
                std::abort();
            }
        }
    }
};

// Parses again in every iteration instead of keeping the parsed form, so both halves of a
// recalculation are timed. Building the label stays outside the loop.
void BM_RecalculateLabelFormulas(benchmark::State& state)
{
    TBenchLabel label;
    QString result;
    QString error;
    for (auto _ : state) {
        for (TDataField& f : label.fields) {
            f.ParseData(error);
            f.Calculate(&label.document, result, error);
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFormulaCount);
    // The rate flag multiplies the ten formulas by the iterations and divides by the time; the
    // invert flag turns that into seconds per formula. At 50 microseconds an iteration, 200,000
    // formulas a second become 5 microseconds each.
    state.counters["per_formula"] =
        benchmark::Counter(kFormulaCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RecalculateLabelFormulas);

// The same fields and label without the evaluation, so the difference from
// BM_RecalculateLabelFormulas is roughly what Calculate costs.
void BM_ParseLabelFormulas(benchmark::State& state)
{
    TBenchLabel label;
    QString error;
    for (auto _ : state) {
        for (TDataField& f : label.fields) {
            const bool ok = f.ParseData(error);
            benchmark::DoNotOptimize(ok);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFormulaCount);
    state.counters["per_formula"] =
        benchmark::Counter(kFormulaCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParseLabelFormulas);

// A formula of 600 and 6000 calls that each make a million characters (13 and 130 KB
// of text): the evaluation stops at the second, so only the parse grows with the text.
void BM_EvaluateOversizedFormula(benchmark::State& state)
{
    const QString pad = QStringLiteral("LPAD(\"x\",\"0\",1000000)");
    QString formula = QStringLiteral("CONCAT(");
    // The comma goes before every call but the first. A call is 21 characters, so n calls make 22
    // * n + 7 characters in all: 13,207 for 600 and 132,007 for 6000.
    for (int i = 0; i < state.range(0); ++i)
        formula += (i ? QStringLiteral(",") : QString()) + pad;
    formula += QLatin1Char(')');
    TDataField field;
    field.SetDataFieldTyp(dftFormel);
    field.SetData(formula);
    QString result;
    QString error;
    for (auto _ : state) {
        field.ParseData(error);
        // No document is needed, since the formula holds no FIELD call. A false result is accepted
        // here, unlike in the check run of TBenchLabel.
        const bool ok = field.Calculate(nullptr, result, error);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["formula_KB"] = double(formula.size()) / 1024.0;
}
BENCHMARK(BM_EvaluateOversizedFormula)->Arg(600)->Arg(6000)->ArgName("calls")->Unit(benchmark::kMillisecond);

}  // namespace
