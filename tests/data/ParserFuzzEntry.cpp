/*
 * Runs one formula through a data field the way a label object would and reports how far it got,
 * its text, its message and any broken rule. The bytes are decoded as UTF-8 or Latin-1, then
 * parsed, evaluated, evaluated again and compared with a copy. All runs share one small label,
 * built on first use, which gives FIELD a text, a serial number and a line to find. A formula that
 * merely fails is a normal outcome; only a contradiction between the steps fills the violation.
 */
#include "ParserFuzzEntry.h"

#include "barcode/GraphBarcode.h"
#include "core/TranslatedText.h"
#include "data/ParseNode.h"
#include "document/Etikette.h"
#include "document/EtiketteTestAccess.h"
#include "model/DataField.h"

#include <memory>

namespace {

// Stands for the text object: a label object whose content is a data field.
class TFuzzTextObject : public TGraphAtom, public TDataField {
public:
    explicit TFuzzTextObject(TEtikette* owner) : TGraphAtom(owner) { SetType(TGraphAtomType::eText); }
    TParseNode* GetParseNode() override { return &ParseNode(); }
};

TEtikette& FuzzLabel()
{
    // Built once and kept for the whole process, as a fuzzer makes far too many runs to build a
    // label for each.
    static std::unique_ptr<TEtikette> label = [] {
        auto doc = std::make_unique<TEtikette>();
        auto* text = TEtiketteTestAccess::Add(*doc, new TFuzzTextObject(doc.get()));
        text->SetName(FuzzTextObjectName());
        text->SetData(QStringLiteral("Hello World"));
        auto* barcode = TEtiketteTestAccess::Add(*doc, new TGraphBarcode(doc.get()));
        barcode->SetName(FuzzBarcodeObjectName());
        barcode->SetDataFieldTyp(dftSerienummer);
        barcode->SetMask(QStringLiteral("SN ###"));
        barcode->SetSerialNumberStart(QStringLiteral("41"));
        auto* line = TEtiketteTestAccess::Add(*doc, new TGraphAtom(doc.get()));
        line->SetType(TGraphAtomType::eLine);
        line->SetName(FuzzLineObjectName());
        return doc;
    }();
    return *label;
}

// A later check overwrites the violation of an earlier one, so the last broken rule is the one
// reported.
TParserRunResult Run(const QString& formula)
{
    TParserRunResult r;
    TDataField field;
    field.SetDataFieldTyp(dftFormel);
    field.SetData(formula);
    r.parsed = field.ParseData(r.error);
    const QString errorText = GetTranslatedText("IDT_CALC_ERROR");
    if (!r.parsed) {
        if (r.error.isEmpty())
            r.violation = QStringLiteral("parse failed without a message");
        r.result = field.GetText();
        return r;
    }
    // A copy evaluates on its own: the same outcome, the original untouched.
    TDataField copy;
    // Copied after parsing but before Calculate, so the copy has a parsed tree and must do its own
    // evaluation.
    copy = field;
    QString result;
    r.evaluated = field.Calculate(&FuzzLabel(), result, r.error);
    r.result = field.GetText();
    if (r.evaluated && result != r.result)
        r.violation = QStringLiteral("result and text differ");
    if (!r.evaluated && (r.error.isEmpty() || result != errorText || r.result != errorText))
        r.violation = QStringLiteral("failed evaluation without message or error text");
    // Evaluating again without parsing keeps the outcome.
    QString again;
    QString againError;
    // Only success or failure is compared here, not the text.
    if (field.Calculate(&FuzzLabel(), again, againError) != r.evaluated)
        r.violation = QStringLiteral("second evaluation differs");
    QString copyResult;
    QString copyError;
    const bool copyOk = copy.Calculate(&FuzzLabel(), copyResult, copyError);
    // Such formulas may give another text a moment later, so only their success is compared. The
    // search covers the whole formula, so a constant like "snow" also skips the text comparison.
    const bool clockDependent = formula.contains(QLatin1String("NOW"), Qt::CaseInsensitive) ||
                                formula.contains(QLatin1String("WEEKDAY"), Qt::CaseInsensitive) ||
                                formula.contains(QLatin1String("TIMEADD"), Qt::CaseInsensitive);
    if (copyOk != r.evaluated || (!clockDependent && copyOk && copyResult != result))
        r.violation = QStringLiteral("copy evaluates differently");
    return r;
}

}  // namespace

QString FuzzTextObjectName() { return QStringLiteral("Text1"); }
QString FuzzBarcodeObjectName() { return QStringLiteral("Bar 1"); }
QString FuzzLineObjectName() { return QStringLiteral("Linie"); }

TParserRunResult RunParserInput(const QByteArray& bytes) { return Run(QString::fromUtf8(bytes)); }

// Every byte becomes the character of the same value, so bytes that are invalid as UTF-8 reach the
// parser unchanged.
TParserRunResult RunParserInputLatin1(const QByteArray& bytes) { return Run(QString::fromLatin1(bytes)); }
