/*
 * Escapes control characters by one shared scan, EscapeWhere, which takes the test for a character
 * as an argument. PrintableName and WithoutTerminalControls differ just in that test, and OneLine
 * removes the line breaks before it calls PrintableName.
 */
#include "core/PrintableName.h"

namespace {

bool IsControl(char16_t c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029; }

void AppendEscaped(QString& out, char16_t c)
{
    static const char kHex[] = "0123456789abcdef";
    switch (c) {
    case u'\n': out += QLatin1String("\\n"); return;
    case u'\r': out += QLatin1String("\\r"); return;
    case u'\t': out += QLatin1String("\\t"); return;
    default: break;
    }
    // Four hex digits, highest first: U+2028 gives 2, 0, 2, 8 for the shifts 12, 8, 4, 0.
    if (c > 0xff) {
        out += QLatin1String("\\u");
        for (int shift = 12; shift >= 0; shift -= 4)
            out += QLatin1Char(kHex[(c >> shift) & 0xf]);
        return;
    }
    out += QLatin1String("\\x");
    // Here c is at most 0xff, so two digits hold it: 0x1b gives 1 and b.
    out += QLatin1Char(kHex[c >> 4]);
    out += QLatin1Char(kHex[c & 0xf]);
}

bool IsLineControl(char16_t c) { return c == u'\n' || c == u'\r' || c == u'\t'; }

template <typename Escaped>
QString EscapeWhere(const QString& text, Escaped escaped)
{
    // A text without such characters is returned as it is, without a copy.
    qsizetype first = 0;
    while (first < text.size() && !escaped(text[first].unicode()))
        ++first;
    if (first == text.size())
        return text;
    QString out = text.left(first);
    out.reserve(text.size() + 8);
    for (qsizetype i = first; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (escaped(c))
            AppendEscaped(out, c);
        else
            out += QChar(c);
    }
    return out;
}

}  // namespace

QString PrintableName(const QString& text) { return EscapeWhere(text, IsControl); }

QString WithoutTerminalControls(const QString& text)
{
    return EscapeWhere(text, [](char16_t c) { return IsControl(c) && !IsLineControl(c); });
}

QString OneLine(const QString& text)
{
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // The CR of a pair is dropped and its LF makes the blank, so "a", CR, LF, "b" gives "a b".
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;  // CR LF is one break
        line += (c == u'\r' || c == u'\n') ? QChar(u' ') : QChar(c);
    }
    // The breaks must be blanks by now, or they would come out as "\n" and "\r".
    return PrintableName(line);
}
