/*
 * Turns a formula text into a tree of nodes and computes its value. Parse recognises a number, a
 * quoted text or a function call, splits a call's arguments at the outer commas and parses each as
 * a child one level deeper. Evaluate then works from the children upwards: FIELD calls ask the
 * TFieldReader, other calls go to the calculation library. Constants get their value while
 * parsing, so evaluation returns at once for them. The error flag is shared by both phases: a node
 * that failed in either refuses evaluation until it is reset or parsed again.
 */
#include "data/ParseNode.h"

#include "core/TranslatedText.h"
#include "core/TrimBlanks.h"
#include "data/FieldReader.h"
#include "platform/Translator.h"
#include "quorbex/Quorbex.h"

#include <string>
#include <utility>

namespace {

// There is no escape for a quote inside a text: the two scans in ParseAt treat each quote as a
// switch between quoted and unquoted.
const QLatin1Char kQuote('"');

// Plain ASCII only, so an accented capital is refused in a function name. Lower case is refused
// too, so the caller converts to upper case first.
bool IsUpperAsciiLetter(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }

bool IsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// A function name: a letter A-Z, then letters, digits, "_" and blanks, where only
// blanks may follow the first blank.
bool IsValidFunctionName(const QString& name)
{
    if (name.isEmpty() || !IsUpperAsciiLetter(name[0]))
        return false;
    // Trailing blanks pass because a call may be written with a gap before its parenthesis: "LEFT
    // " is valid, "LE FT" is not.
    bool blankSeen = false;
    for (qsizetype i = 1; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c == QLatin1Char(' ')) {
            blankSeen = true;
        } else if (blankSeen || !(IsUpperAsciiLetter(c) || IsAsciiDigit(c) || c == QLatin1Char('_'))) {
            return false;
        }
    }
    return true;
}

}  // namespace

TParseNode::~TParseNode() { Clear(); }

// Makes a deep copy, children included, so that both trees can be deleted independently. The
// evaluation state comes along, so a computed source gives a copy that returns the same result
// without evaluating.
void TParseNode::Assign(const TParseNode& source)
{
    // Without this check DeleteChildren would destroy the very children about to be copied.
    if (&source == this)
        return;
    DeleteChildren();
    m_iLevel = source.m_iLevel;
    m_sFormula = source.m_sFormula;
    m_sFunctionName = source.m_sFunctionName;
    m_sValue = source.m_sValue;
    m_bEvaluated = source.m_bEvaluated;
    m_bError = source.m_bError;
    m_bCircularDependency = source.m_bCircularDependency;
    m_bReferenced = source.m_bReferenced;
    m_aChildren.reserve(source.m_aChildren.size());
    for (const TParseNode* child : source.m_aChildren) {
        auto* copy = new TParseNode();
        copy->Assign(*child);
        m_aChildren.push_back(copy);
    }
    m_aFieldNames = source.m_aFieldNames;
    m_FieldNameSet = source.m_FieldNameSet;
}

// Drops the old tree and stores the new text unparsed; Parse must follow before there is a result.
// Line breaks vanish without a blank in their place, also inside quotes, so a text broken between
// A and B becomes AB.
void TParseNode::SetFormula(const QString& formula)
{
    Clear();
    QString text = formula;
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    m_sFormula = text;
}

// Also lifts the circular dependency mark, which ParseAt and ResetEvaluation leave standing. The
// level and the referenced mark stay as they are.
void TParseNode::Clear()
{
    DeleteChildren();
    m_sFormula.clear();
    m_sFunctionName.clear();
    m_sValue.clear();
    m_bEvaluated = false;
    m_bError = false;
    m_bCircularDependency = false;
}

// The node owns its children, and each child's destructor clears its own subtree in turn. The
// field names go too, because they were gathered from that subtree.
void TParseNode::DeleteChildren()
{
    for (TParseNode* child : m_aChildren)
        delete child;
    m_aChildren.clear();
    m_aFieldNames.clear();
    m_FieldNameSet.clear();
}

void TParseNode::ResetEvaluation()
{
    for (TParseNode* child : m_aChildren)
        child->ResetEvaluation();
    m_bEvaluated = false;
    m_bError = false;
    m_sValue.clear();
}

// Names are held in upper case, so "Price" and "PRICE" make one entry, matching the reader's
// lookup that ignores case. The list keeps the order of first use, the set answers whether a name
// is known.
void TParseNode::AddFieldName(const QString& name)
{
    const QString upper = name.toUpper();
    if (m_FieldNameSet.contains(upper))
        return;
    m_FieldNameSet.insert(upper);
    m_aFieldNames.append(upper);
}

void TParseNode::AddFieldNames(const QStringList& names)
{
    for (const QString& name : names)
        AddFieldName(name);
}

bool TParseNode::ReferencesField(const QString& name) const { return m_FieldNameSet.contains(name.toUpper()); }

// Always returns false, so a caller can set the message, mark the node and leave in one statement.
bool TParseNode::Fail(QString& error, const char* key, const QStringList& arguments)
{
    error = FormatTranslatedText(QString::fromLatin1(key), arguments);
    m_bError = true;
    return false;
}

bool TParseNode::Parse(QString& error) { return ParseAt(error, 0); }

bool TParseNode::ParseAt(QString& error, int depth)
{
    // The old subtree goes before the cycle check, so a node refused for a cycle holds no
    // children. The formula text stays, which allows parsing again.
    DeleteChildren();
    ResetEvaluation();
    m_sFunctionName.clear();
    if (m_bCircularDependency) {
        error = GetTranslatedText("IDT_CALC_CIRCDEPEND");
        return false;
    }
    m_bError = false;
    error.clear();

    const QString s = TrimBlanks(m_sFormula);
    if (s.isEmpty())
        return Fail(error, "IDT_CALC_AUSDRUCKZUKURZ", {s});

    // A number constant, kept in its normal form (007 is 7, 1.50 is 1.5). A number
    // text starts with a digit, a sign or the point; anything else is not offered to
    // the library's conversion at all.
    const QChar first = s[0];
    // Passing this test only offers the text to the conversion; when that refuses it, the checks
    // below go on with the same text.
    const bool mayBeNumber = IsAsciiDigit(first) || first == QLatin1Char('+') || first == QLatin1Char('-') ||
                             first == QLatin1Char('.');
    long double number = 0;
    std::string numberError;
    if (mayBeNumber && Calc_String2Ld(s.toStdString(), number, numberError)) {
        std::string text;
        Calc_Ld2String(number, text);
        m_sValue = QString::fromStdString(text);
        m_bEvaluated = true;
        return true;
    }
    // Numbers are already handled, so a single digit never gets here. From here on s has at least
    // three characters, so a lone quote cannot pass as a text constant and the text between the
    // quotes is never empty.
    if (s.size() <= 2)
        return Fail(error, "IDT_CALC_AUSDRUCKZUKURZ", {s});
    // A text constant: whatever stands between the outer quotes, uninterpreted.
    if (s.startsWith(kQuote) && s.endsWith(kQuote)) {
        m_sValue = s.mid(1, s.size() - 2);
        m_bEvaluated = true;
        return true;
    }
    // The shortest call has four characters, such as AB(), since a name needs at least two before
    // the parenthesis.
    if (s.size() == 3)
        return Fail(error, "IDT_CALC_AUSDRUCKZUKURZ", {s});

    // A function call: name, then the argument part from the first "(" on.
    const qsizetype open = s.indexOf(QLatin1Char('('));
    if (open < 0)
        return Fail(error, "IDT_CALC_KLAMMERAUFFEHLT", {s.left(10)});
    if (open < 2)
        return Fail(error, "IDT_CALC_KEINBEFVORKLAMMER", {s.left(10)});
    const QString name = s.left(open).toUpper();
    const QString rest = s.mid(open);
    if (!IsValidFunctionName(name))
        return Fail(error, "IDT_CALC_UNBEKANNTERBEFEHL", {name});
    // Cuts the blanks before the parenthesis, so that "FIELD (" compares equal to FIELD below.
    qsizetype nameEnd = name.size();
    while (nameEnd > 0 && name[nameEnd - 1] == QLatin1Char(' '))
        --nameEnd;
    m_sFunctionName = name.left(nameEnd);

    // Parentheses must balance outside quoted texts and never close before they open.
    int deepest = 0;
    {
        int level = 0;
        bool quoted = false;
        bool wentNegative = false;
        for (const QChar c : rest) {
            if (quoted) {
                if (c == kQuote)
                    quoted = false;
            } else if (c == QLatin1Char('(')) {
                if (++level > deepest)
                    deepest = level;
            } else if (c == QLatin1Char(')')) {
                --level;
            } else if (c == kQuote) {
                quoted = true;
            }
            if (level < 0)
                wentNegative = true;
        }
        if (quoted)
            return Fail(error, "IDT_CALC_SCHLUSSZEICHFEHLT");
        if (level < 0)
            return Fail(error, "IDC_CALC_ZUVIELKLAMMERZU");
        if (level > 0)
            return Fail(error, "IDC_CALC_ZUVIELKLAMMERAUF");
        // Catches texts whose count comes out even but whose order is wrong: "())(" runs through
        // 1, 0, -1, 0.
        if (wentNegative)
            return Fail(error, "IDC_CALC_KLAMMERREIHENFOLGE");
    }

    // Every call nested in this one opens a parenthesis inside this one's, so the
    // deepest parenthesis bounds the calls below. Each call level costs stack while
    // parsing, evaluating, copying and deleting; refusing here, before splitting,
    // also keeps a deeply nested text from being scanned once per level.
    if (depth + deepest > kMaxNesting)
        return Fail(error, "IDT_CALC_ZUTIEFVERSCHACHTELT", {s.left(10), QString::number(kMaxNesting)});

    // Split the arguments at the commas of the outermost level.
    QStringList arguments;
    {
        int level = 0;
        bool quoted = false;
        QString current;
        for (qsizetype j = 0; j < rest.size(); ++j) {
            const QChar c = rest[j];
            if (quoted) {
                current += c;
                if (c == kQuote)
                    quoted = false;
                continue;
            }
            // The outermost pair is dropped and inner ones are kept, so each argument is a
            // complete formula again. From (LEFT("a,b",1),2) come LEFT("a,b",1) and 2: the first
            // comma is quoted, the second stands at level 2, only the third splits.
            if (c == QLatin1Char('(')) {
                if (level > 0)
                    current += c;
                ++level;
            } else if (c == QLatin1Char(')')) {
                --level;
                if (level > 0)
                    current += c;
            } else if (c == kQuote) {
                quoted = true;
                current += c;
            } else {
                current += c;
            }
            if (c == QLatin1Char(',') && level == 1) {
                // The separating comma was already added above, so it is taken off again before
                // the argument is stored.
                current.chop(1);
                current = TrimBlanks(current);
                if (current.isEmpty())
                    return Fail(error, "IDC_CALC_PARAMLEER", {rest.mid(j, 10)});
                arguments.append(current);
                current.clear();
            }
        }
        current = TrimBlanks(current);
        // Empty parentheses leave nothing here, which gives a call without arguments.
        if (!current.isEmpty())
            arguments.append(current);
    }

    m_aChildren.reserve(std::size_t(arguments.size()));
    for (const QString& argument : std::as_const(arguments)) {
        auto* child = new TParseNode();
        // The child is attached before it is filled, so this node already owns it if a later step
        // fails.
        m_aChildren.push_back(child);
        child->SetFormula(argument);
    }
    for (TParseNode* child : m_aChildren) {
        if (!child->ParseAt(error, depth + 1)) {
            m_bError = true;
            return false;
        }
        // Names move up level by level, so the root ends up knowing the fields read anywhere in
        // its tree.
        AddFieldNames(child->m_aFieldNames);
    }

    if (m_sFunctionName == QLatin1String("FIELD")) {
        if (m_aChildren.size() != 1)
            return Fail(error, "IDT_CALC_WRONGPARAMCOUNT1", {m_sFunctionName, QStringLiteral("1")});
        // The object name must be a constant; a call has no value before evaluation.
        const QString fieldName = m_aChildren.front()->GetResult();
        // A nested call has not been evaluated yet and gives an empty result, so FIELD(FIELD("x"))
        // is refused. Field names are therefore known in full after parsing, without evaluating
        // anything.
        if (fieldName.isEmpty())
            return Fail(error, "IDT_CALC_FIELDNAMEISFORMULA");
        AddFieldName(fieldName);
    }
    return true;
}

bool TParseNode::Evaluate(TFieldReader* fields, QString& error)
{
    qsizetype spent = 0;
    return EvaluateAt(fields, error, spent);
}

// Adds the length of the value just made to the total for the whole evaluation, so m_sValue must
// be set before the call. Intermediate results count as well: an inner value of 40 characters and
// an outer one of 60 spend 100. Reaching the limit exactly is still allowed.
bool TParseNode::Spend(qsizetype& spent, QString& error)
{
    spent += m_sValue.size();
    if (spent <= kMaxEvaluationLength)
        return true;
    // The values already made stay bounded by the limit; this one goes at once.
    m_sValue = GetTranslatedText("IDT_CALC_ERROR");
    m_bEvaluated = false;
    return Fail(error, "IDT_CALC_TOOLONG", {QString::number(spent)});
}

bool TParseNode::EvaluateAt(TFieldReader* fields, QString& error, qsizetype& spent)
{
    error.clear();
    if (m_bError) {
        error = GetTranslatedText("IDT_CALC_NOCALCERROR");
        return false;
    }
    // Constants and values already computed end here and spend nothing. A FIELD call therefore
    // keeps the text it read until the evaluation is reset.
    if (m_bEvaluated)
        return true;
    // A tree in a reference cycle was refused by Parse and holds no calls to run.
    if (m_bCircularDependency) {
        error = GetTranslatedText("IDT_CALC_CIRCDEPEND");
        return false;
    }

    QStringList arguments;
    arguments.reserve(qsizetype(m_aChildren.size()));
    for (TParseNode* child : m_aChildren) {
        // Arguments are evaluated from left to right, and the first failure stops the rest; its
        // message is passed up unchanged while each node above is marked as failed.
        if (!child->EvaluateAt(fields, error, spent)) {
            m_bError = true;
            return false;
        }
        arguments.append(child->GetResult());
    }

    if (m_sFunctionName == QLatin1String("FIELD")) {
        if (arguments.size() != 1)
            return Fail(error, "IDT_CALC_WRONGPARAMCOUNT1", {m_sFunctionName, QStringLiteral("1")});
        const QString& objectName = arguments.front();
        QString text;
        // Without a reader, a FIELD call is reported as an object that was not found.
        const TFieldReader::TLookup found =
            fields ? fields->ReadField(objectName, text) : TFieldReader::TLookup::eNotFound;
        if (found == TFieldReader::TLookup::eNotFound)
            return Fail(error, "IDT_CALC_FIELDNOTFOUND", {objectName});
        if (found == TFieldReader::TLookup::eWrongType)
            return Fail(error, "IDT_CALC_WRONGFIELDTYPE", {objectName});
        m_sValue = text;
        m_bEvaluated = true;
        return Spend(spent, error);
    }

    std::string result;
    std::string libraryError;
    bool ok = false;
    try {
        std::vector<std::string> params;
        params.reserve(std::size_t(arguments.size()));
        for (const QString& argument : std::as_const(arguments))
            params.push_back(argument.toStdString());
        ok = Calc_Calculate(m_sFunctionName.toStdString(), std::move(params), result, libraryError);
    } catch (...) {
        // Nothing a formula does may end a print run: a failure is a formula error.
        ok = false;
        libraryError = "IDT_CALC_INTERNALERROR/" + m_sFunctionName.toStdString();
    }
    if (ok) {
        m_sValue = QString::fromStdString(result);
        m_bEvaluated = true;
        return Spend(spent, error);
    }

    m_sValue = GetTranslatedText("IDT_CALC_ERROR");
    m_bError = true;
    // The library reports "KEY/argument" or a bare key; an unknown key passes as it is.
    error = QString::fromStdString(libraryError);
    // Only the first slash separates, so an argument may contain further ones: "KEY/a/b" gives KEY
    // and "a/b". The message made in the catch block above has the same form and is translated the
    // same way.
    const qsizetype slash = error.indexOf(QLatin1Char('/'));
    const QString key = slash < 0 ? error : error.left(slash);
    const QString argument = slash < 0 ? QString() : error.mid(slash + 1);
    if (!key.isEmpty() && TTranslator::Instance().HasKey(key)) {
        const QString text = GetTranslatedText(key);
        if (!text.isEmpty())
            error = FillPlaceholders(text, {argument});
    }
    return false;
}

// The failure marks come before the value, so a failed node shows the error text whatever it
// holds. An empty result can mean "not evaluated yet", which the FIELD check in ParseAt relies on.
QString TParseNode::GetResult() const
{
    if (m_bError || m_bCircularDependency)
        return GetTranslatedText("IDT_CALC_ERROR");
    if (m_bEvaluated)
        return m_sValue;
    return QString();
}
