/*
 * Supplies the text of a text or barcode object from one of several sources, chosen by
 * m_DataFieldTyp: stored text, a formula's result, a masked counter or a database value.
 * CurrentText makes that choice for both screen and printer. A counter keeps its bare value in
 * m_sSerialNumberStart: AdvanceCounter moves it on, ApplyCounterMask lays it into the mask, and
 * GetZplSerialization hands the counting to the printer instead. A formula must go through
 * ParseData and then Calculate before CurrentText can show its result. Input rules are tested on
 * request by BrokenRule and its callers; storing or loading a text does not apply them.
 */
#include "model/DataField.h"
#include "model/GraphAtom.h"
#include "model/LabelContext.h"

#include "core/IntMinMax.h"
#include "core/TranslatedText.h"
#include "core/ValueText.h"
#include "core/XmlAttribute.h"
#include "printing/PrintJob.h"
#include "printing/ZplHelpers.h"

#include <algorithm>

namespace {

// Each of these marks in a mask stands for exactly one counter character; other mask characters
// are fixed text.
const QLatin1Char kCountPosition('#');

// Counter values are whole numbers below 10^18 (what ParseCounterValue reads back).
constexpr long double kCounterLimit = 1e18L;

// QChar::isDigit would also accept the digits of other scripts, so the range is tested directly.
bool IsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

}  // namespace

// Lays value right-aligned into the # positions of mask, so the result is as long as the mask.
// With "ABC ###", the value "12" gives "ABC 012", or "ABC  12" with blanks. "1234" does not fit
// and gives "ABC !!!" rather than a cut number that would look valid.
QString ApplyCounterMask(const QString& mask, const QString& value, bool blanks)
{
    const qsizetype n = mask.count(kCountPosition);
    QString digits = value;
    if (blanks) {
        qsizetype zeros = 0;
        // The last character is kept even when it is a zero, so "000" becomes "0" and a counter at
        // zero still shows a digit.
        while (digits.size() - zeros > 1 && digits[zeros] == QLatin1Char('0'))
            ++zeros;
        digits.remove(0, zeros);
    }
    if (digits.size() > n)
        digits = QString(n, QLatin1Char('!'));
    else if (digits.size() < n)
        digits.prepend(QString(n - digits.size(), blanks ? QLatin1Char(' ') : QLatin1Char('0')));
    if (n == 0)
        return mask;
    QString result = mask;
    qsizetype next = 0;
    for (qsizetype i = 0; i < result.size(); ++i) {
        // digits was brought to exactly n characters above, one for each # in the mask, so next
        // cannot run past its end.
        if (result[i] == kCountPosition)
            result[i] = digits[next++];
    }
    return result;
}

// Widens a start value to the number of # positions: "12" with "ABC ###" becomes "012". The value
// comes back unchanged when zeros are suppressed, when it is empty or already wide enough, or when
// it holds anything but the digits 0 to 9, because a "0" in front suits only decimal values.
QString StartWithMaskZeros(const QString& mask, const QString& start, bool suppressZeros)
{
    const qsizetype n = mask.count(kCountPosition);
    if (suppressZeros || start.isEmpty() || start.size() >= n ||
        !std::all_of(start.begin(), start.end(), [](QChar c) { return IsAsciiDigit(c); }))
        return start;
    return QString(n - start.size(), QLatin1Char('0')) + start;
}

bool IsBlankCounterMask(const QString& mask) { return mask.trimmed().isEmpty(); }

// Together these defaults show as "ABC 012", since ApplyCounterMask fills the third position with
// a zero.
void GetCounterDefaults(QString& mask, QString& start, int& increment, bool& suppressZeros)
{
    mask = QStringLiteral("ABC ###");
    start = QStringLiteral("12");
    increment = 1;
    suppressZeros = false;
}

// Gives the letter that stands for a character set in the mask of the ZPL command ^SF. The set's
// number is the index into kLetters, so the order of the letters must follow the values of
// TCharacterSetTyp. A number outside 0 to 7, possible after loading a file, falls back to decimal.
QChar CounterMaskLetter(int set)
{
    static const char kLetters[] = "DaAnNhHO";
    return QLatin1Char(set >= 0 && set <= 7 ? kLetters[set] : 'D');
}

// Without a job there is nowhere to report to, and the error is dropped.
void AddCounterJobError(TPrintJob* job, const QString& objectName, const QString& error)
{
    if (job)
        job->AddMessage(TPrintJobMessage(TPrintJobMessage::pmError,
                                         FormatTranslatedText(QStringLiteral("IDT_COUNTERERRORFIELD"),
                                                              {objectName, error})));
}

TDataField::TDataField(const TDataField& other) { *this = other; }

// The copy constructor and LoadFromXml both go through this list. A new member must be added here
// as well, or copies lose it and a loaded value never reaches the field.
TDataField& TDataField::operator=(const TDataField& other)
{
    if (&other == this)
        return *this;
    m_DataFieldTyp = other.m_DataFieldTyp;
    m_CharacterSetTyp = other.m_CharacterSetTyp;
    m_sData = other.m_sData;
    m_sMask = other.m_sMask;
    m_sTable = other.m_sTable;
    m_sField = other.m_sField;
    m_sSerialNumberStart = other.m_sSerialNumberStart;
    m_sSavedSerialNumberStart = other.m_sSavedSerialNumberStart;
    m_iSerialNumberInc = other.m_iSerialNumberInc;
    m_iSequence = other.m_iSequence;
    m_bTranslate = other.m_bTranslate;
    m_iLineSpacing = other.m_iLineSpacing;
    m_bSupressNull = other.m_bSupressNull;
    m_bCheckMinLen = other.m_bCheckMinLen;
    m_iMinLen = other.m_iMinLen;
    m_bCheckMaxLen = other.m_bCheckMaxLen;
    m_iMaxLen = other.m_iMaxLen;
    m_bCheckChar = other.m_bCheckChar;
    m_sValidChars = other.m_sValidChars;
    m_bCheckNumMin = other.m_bCheckNumMin;
    m_iNumMin = other.m_iNumMin;
    m_bCheckNumMax = other.m_bCheckNumMax;
    m_iNumMax = other.m_iNumMax;
    m_bFillLeading = other.m_bFillLeading;
    m_iLeadingFillLen = other.m_iLeadingFillLen;
    m_sLeadingFillChar = other.m_sLeadingFillChar;
    m_ParseNode.Assign(other.m_ParseNode);
    m_sDatabaseValue = other.m_sDatabaseValue;
    m_bDatabaseValueSet = other.m_bDatabaseValueSet;
    return *this;
}

TDataField::~TDataField() = default;

void TDataField::SaveToBarcodeXml(IXMLgraphbarcodeType element)
{
    if (element)
        SaveToXml(element->AddChildAs<TXMLdatafieldType>(QStringLiteral("datafield")));
}

void TDataField::SaveToTextXml(IXMLgraphtextType element)
{
    if (element)
        SaveToXml(element->AddChildAs<TXMLdatafieldType>(QStringLiteral("datafield")));
}

// The counter's saved start and the database value are not written; they exist only in memory and
// in copies.
void TDataField::SaveToXml(IXMLdatafieldType element) const
{
    if (!element)
        return;
    // A value whose rule or fill is off is stored empty.
    element->Set_datafieldtyp(IntToText(m_DataFieldTyp));
    element->Set_charactersettyp(IntToText(m_CharacterSetTyp));
    element->Set_data(EscapeText(m_sData));
    element->Set_mask(EscapeText(m_sMask));
    element->Set_table(EscapeText(m_sTable));
    element->Set_field(EscapeText(m_sField));
    element->Set_serialnumberstart(EscapeText(m_sSerialNumberStart));
    element->Set_serialnumberinc(IntToText(m_iSerialNumberInc));
    element->Set_sequence(IntToText(m_iSequence));
    element->Set_translate(BoolToText(m_bTranslate));
    element->Set_linespacing(IntToText(m_iLineSpacing));
    element->Set_supressnull(BoolToText(m_bSupressNull));
    element->Set_checkminlen(BoolToText(m_bCheckMinLen));
    element->Set_minlen(m_bCheckMinLen ? IntToText(m_iMinLen) : QString());
    element->Set_checkmaxlen(BoolToText(m_bCheckMaxLen));
    element->Set_maxlen(m_bCheckMaxLen ? IntToText(m_iMaxLen) : QString());
    element->Set_checkchar(BoolToText(m_bCheckChar));
    element->Set_validchars(m_bCheckChar ? EscapeText(m_sValidChars) : QString());
    // Both numeric bounds share this flag, and an empty bound tells the loader which one is off. A
    // minimum of 5 without a maximum is stored as flag on, nummin "5" and nummax empty.
    element->Set_checknumeric(BoolToText(m_bCheckNumMin || m_bCheckNumMax));
    element->Set_nummin(m_bCheckNumMin ? IntToText(m_iNumMin) : QString());
    element->Set_nummax(m_bCheckNumMax ? IntToText(m_iNumMax) : QString());
    element->Set_fillleading(BoolToText(m_bFillLeading));
    element->Set_leadingfillchar(m_bFillLeading ? EscapeText(m_sLeadingFillChar) : QString());
    element->Set_leadingfilllen(m_bFillLeading ? IntToText(m_iLeadingFillLen) : QString());
}

// Expects the parent element and looks for its "datafield" child, the one the two save methods
// add. Values that the XML does not hold stay as they were, because the working copy starts from
// this object. That includes the parse node: after loading a formula, ParseData must run before
// the node matches m_sData.
bool TDataField::LoadFromXml(IXMLNode element)
{
    try {
        if (!element)
            return false;
        const pugi::xml_node node = element->Node().child("datafield");
        if (!node)
            return false;
        auto attr = [&node](const char* name) { return ReadXmlAttribute(node, QString::fromLatin1(name)); };

        // Read everything first so that a failure leaves the field as it was.
        TDataField f(*this);
        // The number is not checked against the known types. CurrentText gives an empty text for
        // one it does not know.
        f.m_DataFieldTyp = TDataFieldTyp(std::int8_t(TextToInt(attr("datafieldtyp"))));
        f.m_CharacterSetTyp = TCharacterSetTyp(std::int8_t(TextToInt(attr("charactersettyp"))));
        f.m_sData = UnescapeText(attr("data"));
        f.m_sMask = UnescapeText(attr("mask"));
        f.m_sTable = UnescapeText(attr("table"));
        f.m_sField = UnescapeText(attr("field"));
        f.m_sSerialNumberStart = UnescapeText(attr("serialnumberstart"));
        f.m_iSerialNumberInc = TextToInt(attr("serialnumberinc"));
        f.m_iSequence = TextToInt(attr("sequence"));
        f.m_bTranslate = TextToBool(attr("translate"), false);
        f.m_iLineSpacing = TextToInt(attr("linespacing"));
        f.m_bSupressNull = TextToBool(attr("supressnull"), false);

        f.m_bCheckMinLen = TextToBool(attr("checkminlen"), false);
        f.m_iMinLen = f.m_bCheckMinLen ? TextToInt(attr("minlen")) : 0;
        f.m_bCheckMaxLen = TextToBool(attr("checkmaxlen"), false);
        f.m_iMaxLen = f.m_bCheckMaxLen ? TextToInt(attr("maxlen")) : 0;
        f.m_bCheckChar = TextToBool(attr("checkchar"), false);
        f.m_sValidChars = f.m_bCheckChar ? UnescapeText(attr("validchars")) : QString();

        // One stored flag covers both bounds; an empty bound is off.
        f.m_bCheckNumMin = f.m_bCheckNumMax = false;
        f.m_iNumMin = f.m_iNumMax = 0;
        if (TextToBool(attr("checknumeric"), false)) {
            const QString numMin = UnescapeText(attr("nummin")).trimmed();
            const QString numMax = UnescapeText(attr("nummax")).trimmed();
            f.m_bCheckNumMin = !numMin.isEmpty();
            f.m_iNumMin = f.m_bCheckNumMin ? TextToInt(numMin) : 0;
            f.m_bCheckNumMax = !numMax.isEmpty();
            f.m_iNumMax = f.m_bCheckNumMax ? TextToInt(numMax) : 0;
        }

        f.m_bFillLeading = TextToBool(attr("fillleading"), false);
        f.m_sLeadingFillChar = f.m_bFillLeading ? UnescapeText(attr("leadingfillchar")) : QString();
        f.m_iLeadingFillLen = f.m_bFillLeading ? TextToInt(attr("leadingfilllen")) : 0;
        *this = f;
        return true;
    } catch (...) {
        // An exception raised while reading becomes a plain false, so callers need no handler of
        // their own.
        return false;
    }
}

// ---------------------------------------------------------------------------------
// Current text

QString TDataField::CurrentText(bool printing) const
{
    switch (m_DataFieldTyp) {
    case dftFesterWert:
    case dftDialogeingabe:
        return m_sData;
    case dftFormel:
        // Nothing is evaluated here; this is whatever the node holds from its last calculation.
        return m_ParseNode.GetResult();
    case dftSerienummer:
        // Suppressed zeros turn into blanks on screen only. The printer text keeps them, because
        // ^SN has a parameter of its own for leading zeros.
        return ApplyCounterMask(m_sMask, m_sSerialNumberStart, m_bSupressNull && !printing);
    case dftDatenbank:
        if (m_bDatabaseValueSet)
            return m_sDatabaseValue;
        // Until a database value has been set, the field name in brackets takes its place, as in
        // "[Price]".
        return QStringLiteral("[") + m_sField + QStringLiteral("]");
    }
    return QString();
}

QString TDataField::GetText() const { return CurrentText(false); }

QString TDataField::GetPrinterText() const { return CurrentText(true); }

// ---------------------------------------------------------------------------------
// Counters

bool TDataField::AdvanceCounter(int steps, QString* error)
{
    // Other types have no counter; they return false without touching error, so false alone does
    // not mean that a message exists.
    if (m_DataFieldTyp != dftSerienummer)
        return false;
    long double value = 0;
    if (!ParseCounterValue(m_sSerialNumberStart, m_CharacterSetTyp, value)) {
        if (error)
            *error = FormatTranslatedText(QStringLiteral("IDT_COUNTERVALUEINVALID"), {m_sSerialNumberStart});
        return false;
    }
    // The step in 64 bits: steps x increment cannot overflow there.
    const long double sum = value + (long double)((long long)steps * (long long)m_iSerialNumberInc);
    // A value below 0 or of 19 digits could never be read back, so the counter would
    // silently stop for good; it stays where it is and reports instead.
    if (sum < 0 || sum >= kCounterLimit) {
        if (error)
            *error = FormatTranslatedText(QStringLiteral("IDT_COUNTERRANGE"), {m_sSerialNumberStart});
        return false;
    }
    // The user's own width stays: "0001" steps to "0006", "0999" to "1000". The zero
    // digit of the set pads ("a" for the lower-case letters).
    QString stepped = FormatCounterValue(sum, m_CharacterSetTyp);
    const QString zero = FormatCounterValue(0, m_CharacterSetTyp);
    // Padding applies only when the old value began with a zero. Stepping by -1, "010" becomes
    // "009" but "10" becomes "9".
    if (m_sSerialNumberStart.size() > stepped.size() && m_sSerialNumberStart.startsWith(zero, Qt::CaseInsensitive))
        stepped.prepend(zero.repeated(m_sSerialNumberStart.size() - stepped.size()));
    m_sSerialNumberStart = stepped;
    return true;
}

// Chooses between the two ZPL counter commands. ^SN takes the text, step and zero flag as one
// comma-separated list and counts a single decimal number; ^SF counts by position in separate
// field data. True means that ^SN could not carry this counter.
bool TDataField::NeedsSerialFieldMask() const
{
    if (m_DataFieldTyp != dftSerienummer)
        return false;
    if (m_sMask.contains(QLatin1Char(',')) || m_sMask.contains(QLatin1Char('~')) ||
        m_sMask.contains(QLatin1Char('^')))
        return true;
    if (m_CharacterSetTyp != cstNumeric)
        return true;
    // ^SN counts the rightmost number in its text, so with a mask such as "## A2" it would step
    // the fixed 2 instead of the counter.
    for (const QChar c : m_sMask)
        if (IsAsciiDigit(c))
            return true;
    // Finds the end of the first run of # and looks for another behind it. In "##-##" the second
    // run starts at index 3; ^SN would count only that part and not carry over the dash.
    const qsizetype first = m_sMask.indexOf(kCountPosition);
    if (first >= 0) {
        qsizetype end = first;
        while (end < m_sMask.size() && m_sMask[end] == kCountPosition)
            ++end;
        if (m_sMask.indexOf(kCountPosition, end) >= 0)
            return true;
    }
    // The plain form sends the filled text unescaped: a printer prefix or a parameter
    // separator in it must go through the escaped field data instead.
    const QString text = GetPrinterText();
    return text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('~')) || text.contains(QLatin1Char('^'));
}

// Builds the parameters for ^SN or, when the mask or a non-empty prefix requires it, for ^SF. Only
// the ^SF form fills data; for ^SN it is left untouched, because the text is already part of
// parameters. The result does not say which form was built, so the caller has to repeat the
// NeedsSerialFieldMask and prefix test, as WriteZplSerialization does with its empty prefix.
bool TDataField::GetZplSerialization(QString& data, QString& parameters, int factor, const QString& prefix,
                                     QString* error) const
{
    parameters.clear();
    if (m_DataFieldTyp != dftSerienummer)
        return false;
    // The mask goes into the command as it stands: a line break or another control
    // character would split it (and repeat it per text line) or end it early.
    const bool controls = std::any_of(m_sMask.cbegin(), m_sMask.cend(),
                                      [](QChar c) { return c.category() == QChar::Other_Control; });
    if (controls) {
        if (error)
            *error = FormatTranslatedText(QStringLiteral("IDT_COUNTERMASKINVALID"), {EscapeText(m_sMask)});
        return false;
    }
    // Only a number of its character set may become printer parameters.
    long double value = 0;
    if (!ParseCounterValue(m_sSerialNumberStart, m_CharacterSetTyp, value)) {
        if (error)
            *error = FormatTranslatedText(QStringLiteral("IDT_COUNTERVALUEINVALID"), {m_sSerialNumberStart});
        return false;
    }
    const long long step = (long long)m_iSerialNumberInc * (long long)factor;

    if (!NeedsSerialFieldMask() && prefix.isEmpty()) {
        // For "ABC ###" at 12 with step 1 this gives "ABC 012,1,Y". The last parameter asks the
        // printer for leading zeros, hence N when they are suppressed.
        parameters = QStringLiteral("%1,%2,%3")
                         .arg(GetPrinterText(), QString::number(step),
                              m_bSupressNull ? QStringLiteral("N") : QStringLiteral("Y"));
        return true;
    }

    // Mask and increment below are matched to this text by position, which works because
    // ApplyCounterMask keeps the length of the mask.
    data = prefix + GetText();
    const QChar letter = CounterMaskLetter(m_CharacterSetTyp);
    const qsizetype n = m_sMask.count(kCountPosition);
    QString stepText = FormatCounterValue((long double)step, m_CharacterSetTyp);
    // With at least n characters, the loop below finds one for each # it meets.
    if (stepText.size() < n)
        stepText.prepend(QString(n - stepText.size(), QLatin1Char('0')));
    // Percent signs mark positions the printer leaves alone, here the whole prefix and below the
    // fixed mask characters. For the decimal mask "A#-##" and step 5, stepText is "005" and the
    // parameters become "%D%DD,%0%05".
    QString mask(prefix.size(), QLatin1Char('%'));
    QString increment(prefix.size(), QLatin1Char('%'));
    qsizetype k = 0;
    for (const QChar c : m_sMask) {
        if (c == kCountPosition) {
            mask += letter;
            increment += stepText[k++];
        } else {
            mask += QLatin1Char('%');
            increment += QLatin1Char('%');
        }
    }
    parameters = mask + QLatin1Char(',') + increment;
    return true;
}

bool TDataField::WriteZplSerialization(TPrintJob* job, const QString& objectName, int conversion,
                                       QString& command) const
{
    if (m_DataFieldTyp != dftSerienummer)
        return false;
    // The printer's step is the increment times this number: an increment of 2 with 3 labels
    // counts by 6. Without a job the increment is used as it is.
    const int factor = job ? job->GetDescription().GetMultiLabels() : 1;
    QString data;
    QString parameters;
    QString error;
    if (!GetZplSerialization(data, parameters, factor, QString(), &error)) {
        AddCounterJobError(job, objectName, error);
        return false;
    }
    // ^SF works on field data that comes before it, while ^SN brings its own text. On failure
    // command has not been changed.
    if (NeedsSerialFieldMask())
        command += FormatZplFieldData(data, conversion) + QStringLiteral("^SF") + parameters;
    else
        command += QStringLiteral("^SN") + parameters;
    return true;
}

// ---------------------------------------------------------------------------------
// Formulas

bool TDataField::ParseExpression(const QString& formula, QString& error)
{
    m_ParseNode.SetFormula(formula);
    return m_ParseNode.Parse(error);
}

bool TDataField::ParseData(QString& error) { return ParseExpression(m_sData, error); }

// Fields of other types pass with an empty error. For a formula the check also leaves it parsed in
// the node.
bool TDataField::CheckExpression(QString& error)
{
    error.clear();
    if (m_DataFieldTyp != dftFormel)
        return true;
    return ParseData(error);
}

// Evaluates the formula the node was last given, not m_sData. On failure result still receives a
// translated error text that can be shown in place of the value.
bool TDataField::Calculate(TLabelContext* document, QString& result, QString& error)
{
    if (m_ParseNode.Evaluate(document, error)) {
        result = m_ParseNode.GetResult();
        return true;
    }
    result = GetTranslatedText("IDT_CALC_ERROR");
    return false;
}

// ---------------------------------------------------------------------------------
// Input rules and leading fill

TDataField::TBrokenRule TDataField::BrokenRule(const QString& text, uint& badChar) const
{
    // Only stored texts have input rules; formulas, counters and database values pass untested.
    // The checks below run in a fixed order and the first broken rule wins. badChar is set only
    // together with TBrokenRule::Character.
    if (m_DataFieldTyp != dftFesterWert && m_DataFieldTyp != dftDialogeingabe)
        return TBrokenRule::None;
    // Lengths and characters count as the user sees them: one per code point.
    const QList<uint> chars = text.toUcs4();
    const qsizetype length = chars.size();
    if (m_bCheckMinLen && length < m_iMinLen)
        return TBrokenRule::MinLength;
    if (m_bCheckMaxLen && length > m_iMaxLen)
        return TBrokenRule::MaxLength;
    if (m_bCheckChar) {
        // An empty list of valid characters refuses any text that is not empty, while an empty
        // text passes this check.
        const QList<uint> valid = m_sValidChars.toUcs4();
        for (const uint c : chars)
            if (!valid.contains(c)) {
                badChar = c;
                return TBrokenRule::Character;
            }
    }
    if (m_bCheckNumMin || m_bCheckNumMax) {
        const int number = TextToInt(text);
        // Both bounds are inclusive: with a minimum of 5, the number 5 is accepted.
        if (m_bCheckNumMin && number < m_iNumMin)
            return TBrokenRule::NumberMin;
        if (m_bCheckNumMax && number > m_iNumMax)
            return TBrokenRule::NumberMax;
    }
    return TBrokenRule::None;
}

// This passes for counters whatever the text is; whether a counter value can be read is tested by
// RefusalReason.
bool TDataField::IsValidText(const QString& text) const
{
    uint badChar = 0;
    return BrokenRule(text, badChar) == TBrokenRule::None;
}

bool TDataField::IsValid() const { return IsValidText(m_sData); }

// An empty result means that the text is accepted. Counters are tested by parsing, since
// BrokenRule lets them through.
QString TDataField::RefusalReason(const QString& text) const
{
    if (m_DataFieldTyp == dftSerienummer) {
        long double value = 0;
        if (ParseCounterValue(text, m_CharacterSetTyp, value))
            return {};
        return FormatTranslatedText(QStringLiteral("IDT_COUNTERVALUEINVALID"), {text});
    }
    uint badChar = 0;
    switch (BrokenRule(text, badChar)) {
    case TBrokenRule::None: return {};
    case TBrokenRule::MinLength:
        return FormatTranslatedText(QStringLiteral("IDT_RULEMINLEN"), {QString::number(m_iMinLen)});
    case TBrokenRule::MaxLength:
        return FormatTranslatedText(QStringLiteral("IDT_RULEMAXLEN"), {QString::number(m_iMaxLen)});
    case TBrokenRule::Character: {
        // The character is a full code point and may need two QChars, so it is converted through
        // fromUcs4.
        const char32_t shown[] = {char32_t(badChar)};
        return FormatTranslatedText(QStringLiteral("IDT_RULECHARS"), {QString::fromUcs4(shown, 1), m_sValidChars});
    }
    case TBrokenRule::NumberMin:
        return FormatTranslatedText(QStringLiteral("IDT_RULENUMMIN"), {QString::number(m_iNumMin)});
    case TBrokenRule::NumberMax:
        return FormatTranslatedText(QStringLiteral("IDT_RULENUMMAX"), {QString::number(m_iNumMax)});
    }
    return {};
}

// Puts the fill text in front until value has at least the wanted length. The whole fill text is
// added each time, so a longer one can overshoot: "x" filled with "ab" to length 4 becomes
// "ababx". An empty fill text has to return early, as the loop would never end.
void TDataField::FillLeading(QString& value) const
{
    if (!m_bFillLeading || m_sLeadingFillChar.isEmpty())
        return;
    // A damaged file may ask for billions of characters; the dialogs allow 10000.
    const int length = IntMin(m_iLeadingFillLen, kMaxLeadingFillLen);
    while (value.size() < length)
        value.prepend(m_sLeadingFillChar);
}

// Gives the data field part of a text or barcode object, and null for a null atom or another type.
// The pointer refers into the atom itself, so it is valid only as long as the atom and must not be
// deleted.
const TDataField* DataFieldOf(const TGraphAtom* atom)
{
    if (!atom || (atom->GetType() != TGraphAtomType::eText && atom->GetType() != TGraphAtomType::eBarcode))
        return nullptr;
    return dynamic_cast<const TDataField*>(atom);
}

TDataField* DataFieldOf(TGraphAtom* atom)
{
    // Casting const away is allowed here because the caller passed a non-const atom; the lookup
    // itself stays in one place.
    return const_cast<TDataField*>(DataFieldOf(static_cast<const TGraphAtom*>(atom)));
}
