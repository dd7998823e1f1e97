#pragma once
// The content source of the text and barcode objects (their second base): a fixed
// text, a value typed in at print time, a formula, a counter or a database column,
// with the counter settings, the input rules, the leading fill and the line spacing.
// It gives the object's current text, counts and lays counters into their masks,
// builds the parameters of counters the printer increments itself, checks typed-in
// texts, and writes and reads the "datafield" element of the label file.
//
// The data field produces plain text; the objects escape it for the printer.

#include "data/ParseNode.h"
#include "labelfile/ObjectXml.h"

#include <QString>

#include <cstdint>

class TGraphAtom;
class TLabelContext;
class TPrintJob;

// Where the text comes from.
enum TDataFieldTyp : std::int8_t {
    dftFesterWert = 0,      // fixed text
    dftDialogeingabe = 1,   // typed in at print time
    dftFormel = 2,          // formula
    dftSerienummer = 3,     // counter
    dftDatenbank = 4,       // database column
};

// Number base and digits of a counter.
enum TCharacterSetTyp : std::int8_t {
    cstNumeric = 0,         // 0..9
    cstAlphaLower = 1,      // a..z
    cstAlphaUpper = 2,      // A..Z
    cstAlphaNumLower = 3,   // 0..9, a..z
    cstAlphaNumUpper = 4,   // 0..9, A..Z
    cstHexLower = 5,        // 0..9, a..f
    cstHexUpper = 6,        // 0..9, A..F
    cstOctal = 7,           // 0..7
    cstAnyChar = 8,         // any character (automation only)
};

// Lays a counter value into the "#" positions of a mask, left to right. With blanks,
// leading zeros of the value become blanks (one digit always stays); a value longer
// than the counting positions fills every one of them with "!".
QString ApplyCounterMask(const QString& mask, const QString& value, bool blanks);
// A counter's start value with the zeros its mask puts before it on the label: "12"
// under "####" is "0012". Unchanged with zeros suppressed, for a value that is not all
// decimal digits, or one that fills the counting positions already.
QString StartWithMaskZeros(const QString& mask, const QString& start, bool suppressZeros);
// A mask without a visible character: its counter shows and prints nothing.
bool IsBlankCounterMask(const QString& mask);
// The sample counter of a new counter field: "ABC ###" from 12, step 1, zeros shown.
void GetCounterDefaults(QString& mask, QString& start, int& increment, bool& suppressZeros);
// The letter of a counting position in the printer's serialisation mask (D a A n N h H
// O); a set outside 0..7 counts as decimal.
QChar CounterMaskLetter(int set);
// Adds "counter error in object ..." as an error to the job, which keeps it from
// being printed.
void AddCounterJobError(TPrintJob* job, const QString& objectName, const QString& error);

class TDataField {
public:
    // A fill longer than the dialogs allow is cut to this length.
    static constexpr int kMaxLeadingFillLen = 10000;

    TDataField() = default;
    TDataField(const TDataField& other);
    // Copies every member, the saved counter value and the database value included,
    // and deep-copies the formula tree.
    TDataField& operator=(const TDataField& other);
    virtual ~TDataField();

    // Append a "datafield" child to the object's own element and fill it.
    void SaveToBarcodeXml(IXMLgraphbarcodeType element);
    void SaveToTextXml(IXMLgraphtextType element);
    // Sets the 24 attributes in their stored order.
    void SaveToXml(IXMLdatafieldType element) const;
    // Reads the first "datafield" child of the object's own element; false when there
    // is none or reading failed.
    bool LoadFromXml(IXMLNode element);

    // The current text as the design view shows it (suppressed counter zeros as
    // blanks), and as the printer gets it (counter zeros kept). A formula gives the
    // result of its last evaluation; reading never evaluates.
    QString GetText() const;
    QString GetPrinterText() const;

    // Moves a counter by steps x increment in its character set. False, with the value
    // unchanged, for other types, for a value that is not a number in its set and for
    // a move below 0 or to 10^18 and beyond; error (when given) then says why.
    bool AdvanceCounter(int steps, QString* error = nullptr);
    // Whether a printer-side counter must be sent as field data with "^SF" (mask form)
    // rather than as "^SN".
    bool NeedsSerialFieldMask() const;
    // The field data and the parameters of a counter the printer increments itself:
    // mask form (data, "^SF" parameters "mask,increment") when NeedsSerialFieldMask or
    // a prefix asks for it, else the "^SN" parameters "text,step,Y|N" with data left
    // as it was. factor: labels side by side. False, with empty parameters, for a field
    // that is not a counter and for a counter value that is not a number in its
    // character set (error, when given, says so): such a value never reaches the printer.
    bool GetZplSerialization(QString& data, QString& parameters, int factor, const QString& prefix,
                             QString* error = nullptr) const;
    // For a text object's counter: appends the field data and "^SF" with its mask, or
    // "^SN" with its parameters, to command, with the job's labels side by side as the
    // factor. A counter value that cannot be printed adds a job error naming the
    // object and appends nothing; false then (also for a field that is not a counter).
    bool WriteZplSerialization(TPrintJob* job, const QString& objectName, int conversion, QString& command) const;

    // Gives the formula (line breaks removed) to the formula tree and parses it; false
    // with the translated message. The tree keeps the formula either way.
    bool ParseExpression(const QString& formula, QString& error);
    bool ParseData(QString& error);
    // True for every type but a formula; for a formula, ParseData.
    bool CheckExpression(QString& error);
    // Evaluates the formula tree against the label. On failure the result is the
    // translated calculation-error text and error the evaluator's message.
    bool Calculate(TLabelContext* document, QString& result, QString& error);

    // Input rules of fixed and typed-in texts: minimum and maximum length, allowed
    // characters, lower and upper bound of the leading integer. Other types always pass.
    bool IsValidText(const QString& text) const;
    bool IsValid() const;
    // Why text cannot be this field's value, translated, or empty when it can: the first
    // input rule it breaks, and for a counter a value that is not a number of its
    // character set (empty is a value: the counter goes on where it stands).
    QString RefusalReason(const QString& text) const;
    // Puts the fill text in front of value until it is at least the fill length long.
    void FillLeading(QString& value) const;

    TDataFieldTyp GetDataFieldTyp() const { return m_DataFieldTyp; }
    void SetDataFieldTyp(TDataFieldTyp typ) { m_DataFieldTyp = typ; }
    TCharacterSetTyp GetCharacterSetTyp() const { return m_CharacterSetTyp; }
    void SetCharacterSetTyp(TCharacterSetTyp typ) { m_CharacterSetTyp = typ; }
    QString GetData() const { return m_sData; }
    void SetData(const QString& data) { m_sData = data; }
    QString GetMask() const { return m_sMask; }
    void SetMask(const QString& mask) { m_sMask = mask; }
    QString GetTable() const { return m_sTable; }
    void SetTable(const QString& table) { m_sTable = table; }
    QString GetField() const { return m_sField; }
    void SetField(const QString& field) { m_sField = field; }
    QString GetSerialNumberStart() const { return m_sSerialNumberStart; }
    void SetSerialNumberStart(const QString& value) { m_sSerialNumberStart = value; }
    int GetSerialNumberInc() const { return m_iSerialNumberInc; }
    void SetSerialNumberInc(int inc) { m_iSerialNumberInc = inc; }
    int GetSequence() const { return m_iSequence; }
    void SetSequence(int sequence) { m_iSequence = sequence; }
    bool GetTranslate() const { return m_bTranslate; }
    void SetTranslate(bool translate) { m_bTranslate = translate; }
    int GetLineSpacing() const { return m_iLineSpacing; }
    void SetLineSpacing(int percent) { m_iLineSpacing = percent; }
    bool GetSupressNull() const { return m_bSupressNull; }
    void SetSupressNull(bool suppress) { m_bSupressNull = suppress; }
    bool GetCheckMinLen() const { return m_bCheckMinLen; }
    void SetCheckMinLen(bool check) { m_bCheckMinLen = check; }
    int GetMinLen() const { return m_iMinLen; }
    void SetMinLen(int len) { m_iMinLen = len; }
    bool GetCheckMaxLen() const { return m_bCheckMaxLen; }
    void SetCheckMaxLen(bool check) { m_bCheckMaxLen = check; }
    int GetMaxLen() const { return m_iMaxLen; }
    void SetMaxLen(int len) { m_iMaxLen = len; }
    bool GetCheckChar() const { return m_bCheckChar; }
    void SetCheckChar(bool check) { m_bCheckChar = check; }
    QString GetValidChars() const { return m_sValidChars; }
    void SetValidChars(const QString& chars) { m_sValidChars = chars; }
    bool GetCheckNumMin() const { return m_bCheckNumMin; }
    void SetCheckNumMin(bool check) { m_bCheckNumMin = check; }
    int GetNumMin() const { return m_iNumMin; }
    void SetNumMin(int value) { m_iNumMin = value; }
    bool GetCheckNumMax() const { return m_bCheckNumMax; }
    void SetCheckNumMax(bool check) { m_bCheckNumMax = check; }
    int GetNumMax() const { return m_iNumMax; }
    void SetNumMax(int value) { m_iNumMax = value; }
    bool GetFillLeading() const { return m_bFillLeading; }
    void SetFillLeading(bool fill) { m_bFillLeading = fill; }
    int GetLeadingFillLen() const { return m_iLeadingFillLen; }
    void SetLeadingFillLen(int len) { m_iLeadingFillLen = len; }
    QString GetLeadingFillChar() const { return m_sLeadingFillChar; }
    void SetLeadingFillChar(const QString& fill) { m_sLeadingFillChar = fill; }

    bool IsUserInputField() const { return m_DataFieldTyp == dftDialogeingabe; }
    bool IsFormulaField() const { return m_DataFieldTyp == dftFormel; }
    bool IsSerialNumberField() const { return m_DataFieldTyp == dftSerienummer; }
    bool IsDatabaseField() const { return m_DataFieldTyp == dftDatenbank; }

    // The column's value for the current record, and whether it is set.
    void SetDatabaseValue(const QString& value)
    {
        m_sDatabaseValue = value;
        m_bDatabaseValueSet = true;
    }
    void ClearDatabaseValue()
    {
        m_sDatabaseValue.clear();
        m_bDatabaseValueSet = false;
    }
    QString GetDatabaseValue() const { return m_sDatabaseValue; }
    bool IsDatabaseValueSet() const { return m_bDatabaseValueSet; }

    // The print run keeps the counter value and puts it back after building a job.
    void SaveSerialNumberStart() { m_sSavedSerialNumberStart = m_sSerialNumberStart; }
    void RestoreSerialNumberStart() { m_sSerialNumberStart = m_sSavedSerialNumberStart; }

    TParseNode& ParseNode() { return m_ParseNode; }
    const TParseNode& ParseNode() const { return m_ParseNode; }
    // A formula's new text goes into its tree too, so that the next calculation
    // evaluates it rather than the formula it replaced; other fields ignore it.
    void TakeFormula(const QString& data)
    {
        if (IsFormulaField())
            m_ParseNode.SetFormula(data);
    }

private:
    QString CurrentText(bool printing) const;
    enum class TBrokenRule { None, MinLength, MaxLength, Character, NumberMin, NumberMax };
    // The first input rule text breaks; badChar is the first character not allowed.
    TBrokenRule BrokenRule(const QString& text, uint& badChar) const;

    TDataFieldTyp m_DataFieldTyp = dftFesterWert;
    TCharacterSetTyp m_CharacterSetTyp = cstNumeric;
    QString m_sData;
    QString m_sMask;
    QString m_sTable;
    QString m_sField;
    QString m_sSerialNumberStart;
    QString m_sSavedSerialNumberStart;  // not stored in the file
    int m_iSerialNumberInc = 1;
    int m_iSequence = 0;
    bool m_bTranslate = false;
    int m_iLineSpacing = 100;
    bool m_bSupressNull = false;
    bool m_bCheckMinLen = false;
    int m_iMinLen = 0;
    bool m_bCheckMaxLen = false;
    int m_iMaxLen = 0;
    bool m_bCheckChar = false;
    QString m_sValidChars;
    bool m_bCheckNumMin = false;
    int m_iNumMin = 0;
    bool m_bCheckNumMax = false;
    int m_iNumMax = 0;
    bool m_bFillLeading = false;
    int m_iLeadingFillLen = 0;
    QString m_sLeadingFillChar;
    TParseNode m_ParseNode;  // not stored; parsed from the data text
    QString m_sDatabaseValue;
    bool m_bDatabaseValueSet = false;
};

// The data field of a text or barcode object; null for every other object (and for null).
TDataField* DataFieldOf(TGraphAtom* atom);
const TDataField* DataFieldOf(const TGraphAtom* atom);
