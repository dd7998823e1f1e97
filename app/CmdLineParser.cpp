/*
 * Turns the command line into the settings, object changes, selection criteria and print counts
 * that the getters hand out. CommandLineTokens supplies the tokens, either the arguments as they
 * are or a raw line split again. Parse then walks them with NextToken and gives each option to its
 * own method, which reads on until its list ends. All of them share the position m_TokenPos. The
 * first error goes through SetError, which discards most results, and parsing stops there.
 */
#include "app/CmdLineParser.h"

#include "core/PrintableName.h"
#include "core/TranslatedText.h"
#include "core/TrimBlanks.h"
#include "core/ValueText.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// Must stay in lower case, since arguments are lowered before they are compared with it.
const QString kFullTransp = QStringLiteral("-fulltransp");

bool Is(const QString& token, const char* name)
{
    return token.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// A copy of the entry; an index outside the list is an error of the caller.
template <class T>
T CopyAt(const QList<T>& list, int index, const char* what)
{
    if (index < 0 || index >= list.size())
        throw std::out_of_range(std::string(what) + ": index out of range");
    return list[index];
}

bool IsFullTranspSwitch(const QString& argument) { return argument.toLower() == kFullTransp; }

// Tokens that are empty after trimming vanish here, so in a line split again an empty pair of
// quotes is not reported as an empty argument. The leading "-fulltransp" is dropped here too.
void AddToken(QStringList& tokens, const QString& token)
{
    const QString trimmed = TrimBlanks(token);
    if (!trimmed.isEmpty() && !IsFullTranspSwitch(trimmed))
        tokens.append(trimmed);
}

}  // namespace

// Splits again only when "-fulltransp" comes first. The arguments -fulltransp, -object, T1,
// data="a and b\nc" are joined with blanks and give three tokens: "-object", "T1" and "data=a b",
// a line feed, "c". Quotes group text and are removed.
QStringList CommandLineTokens(const QStringList& arguments)
{
    if (arguments.isEmpty() || !IsFullTranspSwitch(arguments.first()))
        return arguments;
    // The raw line as a shell would have had it; the program's own name is dropped.
    const QString line = QStringLiteral("trivanta ") + arguments.join(QLatin1Char(' '));
    QStringList tokens;
    QString token;
    bool inQuotes = false;
    bool escape = false;
    bool first = true;
    for (const QChar c : line) {
        // A backslash is held back and changes the next character: "\n" gives a line feed, a
        // doubled one gives a single backslash, and an escaped quote is kept as text.
        if (!escape && c == QLatin1Char('\\')) {
            escape = true;
            continue;
        }
        if (!escape && c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
            continue;
        }
        if (escape) {
            escape = false;
            if (c == QLatin1Char('n')) {
                token += QLatin1Char('\n');
                continue;
            }
        }
        // A blank splits even after a backslash; only quotes keep it in a token. The first blank
        // ends the program name, which is thrown away.
        if (!inQuotes && c == QLatin1Char(' ')) {
            if (first)
                first = false;
            else
                AddToken(tokens, token);
            token.clear();
            continue;
        }
        token += c;
    }
    // The last token has no blank after it, so it is added here.
    if (!first)
        AddToken(tokens, token);
    return tokens;
}

// Takes off one leading sign at most: "/Automation", "-automation" and "AUTOMATION" match,
// "--automation" does not.
bool IsAutomationSwitch(const QString& argument)
{
    QString name = argument;
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    return Is(name, "AUTOMATION");
}

bool IsAutomationStart(const QStringList& arguments)
{
    return !arguments.isEmpty() && IsAutomationSwitch(arguments.constFirst());
}

// Reset must come first, because it also fills m_Tokens. Parsing is complete when the constructor
// returns, and a failure shows only in the error text.
TCmdLineParser::TCmdLineParser(const QStringList& arguments) : m_Arguments(arguments)
{
    Reset();
    Parse();
}

// The result tells whether a mode was given; mode is written in either case and is 0 without one.
bool TCmdLineParser::GetMode(int& mode) const
{
    mode = m_Mode;
    return m_bModeGiven;
}

TLabelModification TCmdLineParser::GetModification(int index) const
{
    return CopyAt(m_Modifications, index, "TCmdLineParser::GetModification");
}

// Both counts are written even when the result is false, and are then 0.
bool TCmdLineParser::GetPrint(int& labels, int& copies) const
{
    labels = m_Labels;
    copies = m_Copies;
    return m_bPrint;
}

TSelectionCriteria TCmdLineParser::GetSelectionCriteria(int index) const
{
    return CopyAt(m_SelectionCriteria, index, "TCmdLineParser::GetSelectionCriteria");
}

void TCmdLineParser::Reset()
{
    // The result file and the selection criteria stay: after an error the result file
    // named before it is still written.
    m_ErrorText.clear();
    m_FileName.clear();
    m_bAutomation = false;
    m_bModeGiven = false;
    m_Mode = 0;
    m_bQuit = false;
    m_bPrint = false;
    m_Labels = 0;
    m_Copies = 0;
    m_TokenPos = 0;
    m_bReadOnly = false;
    m_Modifications.clear();
    m_bFullTransp = !m_Arguments.isEmpty() && IsFullTranspSwitch(m_Arguments.first());
    // The arguments as given (a shared copy), or the line split again after "-fulltransp".
    m_Tokens = CommandLineTokens(m_Arguments);
}

int TCmdLineParser::TokenCount() const { return int(m_Tokens.size()); }

const QString& TCmdLineParser::TokenAt(int index) const { return m_Tokens[index]; }

// An empty result means the end of the line or an empty argument. Callers tell them apart by the
// position: if tokens remain, the argument was empty. An empty last argument therefore counts as
// the end.
QString TCmdLineParser::NextToken(bool restart)
{
    if (restart)
        m_TokenPos = 0;
    if (m_TokenPos >= 0 && m_TokenPos < TokenCount())
        return TokenAt(m_TokenPos++);
    return QString();
}

// Call it only after a token was really taken. At the end of the line NextToken does not move, so
// stepping back there would read the previous token twice.
void TCmdLineParser::UngetToken()
{
    if (m_TokenPos > 0)
        --m_TokenPos;
}

QString TCmdLineParser::ProtectBackslashes(const QString& value) const
{
    // The document unescapes data and mask values; after the full-transparent split
    // every backslash left is meant literally.
    if (!m_bFullTransp)
        return value;
    QString protectedValue = value;
    // Doubles each backslash, so a\b becomes a\\b and comes out of the document's unescaping as
    // a\b again.
    return protectedValue.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
}

// Reset runs before the text is set, as it clears the text too. It also puts the position back to
// the start, so callers must stop at once; the false returned here is what carries that up to
// Parse.
bool TCmdLineParser::SetError(const QString& option)
{
    Reset();
    // The option may quote a token of the command line: a file or object name that
    // holds control characters is shown with them escaped.
    m_ErrorText = FormatTranslatedText(QStringLiteral("IDT_CMDLINEPARSERERROR"), {PrintableName(option)});
    return false;
}

// Options may come in any order and are matched without regard to case. A bare file name is
// accepted only as the sole argument; beside others it needs "-load", or it is reported as an
// error.
void TCmdLineParser::Parse()
{
    bool first = true;
    for (;;) {
        const QString token = NextToken(first);
        if (token.isEmpty()) {
            // An empty argument with more after it is no end of the line: the rest
            // must not be dropped silently.
            if (m_TokenPos < TokenCount())
                SetError(QStringLiteral("\"\""));
            return;
        }
        const bool isFirst = first;
        first = false;
        // Counts only as the first token and ends parsing, so whatever follows it is not examined.
        if (isFirst && IsAutomationSwitch(token)) {
            m_bAutomation = true;
            return;
        }
        bool ok = true;
        if (Is(token, "-load"))
            ok = ParseLoad();
        else if (Is(token, "-mode"))
            ok = ParseMode();
        else if (Is(token, "-object"))
            ok = ParseObject();
        else if (Is(token, "-selcrit"))
            ok = ParseSelCrit();
        else if (Is(token, "-print"))
            ok = ParsePrint();
        else if (Is(token, "-resultfile"))
            ok = ParseResultFile();
        else if (Is(token, "-quit"))
            m_bQuit = true;
        else if (isFirst && m_Arguments.size() == 1)
            m_FileName = token;
        else
            ok = SetError(token);
        if (!ok)
            return;
    }
}

// The name is taken as it comes, so a file name starting with "-" is accepted, apart from
// "-readonly" right after "-load".
bool TCmdLineParser::ParseLoad()
{
    QString name = NextToken(false);
    // A later "-load" replaces the earlier one, its read-only flag included.
    const bool readOnly = Is(name, "-readonly");
    if (readOnly)
        name = NextToken(false);
    if (name.isEmpty())
        return SetError(QStringLiteral("-load"));
    m_FileName = name;
    m_bReadOnly = readOnly;
    return true;
}

bool TCmdLineParser::ParseMode()
{
    // Only the first three letters count, so "min" and "Minimized" both give 1.
    const QString value = NextToken(false).left(3);
    if (Is(value, "min"))
        m_Mode = 1;
    else if (Is(value, "max"))
        m_Mode = 2;
    else if (Is(value, "nor"))
        m_Mode = 0;
    else
        return SetError(QStringLiteral("-mode"));
    m_bModeGiven = true;
    return true;
}

// Fetches the next entry of an option's list and returns false where the list ends. The token that
// ended it is put back for Parse to handle.
bool TCmdLineParser::NextListToken(QString& token)
{
    token = NextToken(false);
    if (token.isEmpty()) {
        // An empty argument inside the line goes back to the main loop, which reports it.
        if (m_TokenPos < TokenCount())
            UngetToken();
        return false;
    }
    // A leading "-" marks the next option. A negative value is no problem, as in "increment=-1"
    // the sign comes after the key.
    if (token.startsWith(QLatin1Char('-'))) {
        UngetToken();
        return false;
    }
    return true;
}

// The change is added to the list only after all its entries were read. Several "-object" options
// are kept in the order given, even for the same name.
bool TCmdLineParser::ParseObject()
{
    const QString name = NextToken(false);
    if (name.isEmpty())
        return SetError(QStringLiteral("-object"));
    const QString option = QStringLiteral("-object ") + name;
    TLabelModification modification;
    modification.SetName(name);
    QString token;
    while (NextListToken(token)) {
        // Splits at the first equals sign, so the value may hold more: "data=a=b" gives the key
        // "data" and the value "a=b".
        const qsizetype eq = token.indexOf(QLatin1Char('='));
        if (eq < 0) {
            if (!Is(token, "optional"))
                return SetError(option);
            modification.SetOptional(true);
            continue;
        }
        const QString key = token.left(eq);
        const QString value = token.mid(eq + 1);
        if (Is(key, "printable")) {
            // The first letter decides: "T", "true" and "tx" switch printing on, anything else or
            // an empty value switches it off.
            modification.SetPrintable(!value.isEmpty() && value[0].toUpper() == QLatin1Char('T'));
        } else if (Is(key, "data")) {
            modification.SetData(ProtectBackslashes(value));
            modification.SetFullTransp(m_bFullTransp);
        } else if (Is(key, "mask")) {
            modification.SetMask(ProtectBackslashes(value));
            modification.SetFullTransp(m_bFullTransp);
        } else if (Is(key, "increment")) {
            modification.SetIncrement(TextToInt(value));
        } else if (Is(key, "barcodetype")) {
            const TBarcodeType type = BarcodeTypeFromName(value);
            // Type 0 stands for a name that is not known, which makes the whole option an error.
            if (type == 0)
                return SetError(option);
            modification.SetBarcodeType(type);
        } else if (Is(key, "modulewidth")) {
            modification.SetModuleWidth(TextToInt(value));
        } else {
            return SetError(option);
        }
    }
    m_Modifications.append(modification);
    return true;
}

bool TCmdLineParser::ParseSelCrit()
{
    const QString name = NextToken(false);
    if (name.isEmpty())
        return SetError(QStringLiteral("-selcrit"));
    TSelectionCriteria criteria;
    criteria.SetName(name);
    QString token;
    while (NextListToken(token)) {
        const qsizetype eq = token.indexOf(QLatin1Char('='));
        if (eq < 0)
            return SetError(QStringLiteral("-selcrit ") + name);
        // Keys other than "value" are passed over without an error, unlike in ParseObject and
        // ParsePrint; an entry without "=" does fail.
        if (Is(token.left(eq), "value"))
            criteria.SetValue(token.mid(eq + 1));
    }
    m_SelectionCriteria.append(criteria);
    return true;
}

// "-print" alone means one label and one copy. "-print labels=5" gives 5 and 1, and a second
// "-print" starts again from 1 and 1.
bool TCmdLineParser::ParsePrint()
{
    m_bPrint = true;
    m_Labels = 1;
    m_Copies = 1;
    QString token;
    while (NextListToken(token)) {
        const qsizetype eq = token.indexOf(QLatin1Char('='));
        if (eq < 0)
            return SetError(QStringLiteral("-print"));
        const QString key = token.left(eq);
        // Raises 0 and negative counts to 1. There is no upper limit here; ClampPrintCount applies
        // one.
        const int count = std::max(1, TextToInt(token.mid(eq + 1)));
        if (Is(key, "labels"))
            m_Labels = count;
        else if (Is(key, "copies"))
            m_Copies = count;
        else
            return SetError(QStringLiteral("-print"));
    }
    return true;
}

bool TCmdLineParser::ParseResultFile()
{
    const QString name = NextToken(false);
    if (name.isEmpty())
        return SetError(QStringLiteral("-resultfile"));
    // Survives a later error: after "-resultfile out.txt -foo" the name is still there. Placed
    // behind the faulty option, it would not be read.
    m_ResultFile = name;
    return true;
}
