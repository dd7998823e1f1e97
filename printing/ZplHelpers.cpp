#include "printing/ZplHelpers.h"

#include "core/CodePages.h"

#include <cmath>
#include <cstdint>

namespace {

// The byte tables keep the upper half (bytes 128..255): below 128 the code pages agree.

// cp1252 to code page 850: the characters of 160..255 and the florin sign 131 at their
// places in 850; the others of 128..159 replaced by the nearest plain character.
constexpr std::uint8_t kAnsiTo850[128] = {
     21,  95,  39, 159,  34,  46, 197, 206,  94,  37,  83,  60,  79,  95,  90,  95,
     95,  39,  39,  34,  34,   7,  45,  45, 126,  84, 115,  62, 111,  95, 122,  89,
    255, 173, 189, 156, 207, 190, 221, 245, 249, 184, 166, 174, 170, 240, 169, 238,
    248, 241, 253, 252, 239, 230, 244, 250, 247, 251, 167, 175, 172, 171, 243, 168,
    183, 181, 182, 199, 142, 143, 146, 128, 212, 144, 210, 211, 222, 214, 215, 216,
    209, 165, 227, 224, 226, 229, 153, 158, 157, 235, 233, 234, 154, 237, 232, 225,
    133, 160, 131, 198, 132, 134, 145, 135, 138, 130, 136, 137, 141, 161, 140, 139,
    208, 164, 149, 162, 147, 228, 148, 246, 155, 151, 163, 150, 129, 236, 231, 152,
};

// cp1251 to code page 866: the Cyrillic letters and the few other characters that 866
// holds; every other code of 128..191 becomes a blank.
constexpr std::uint8_t kAnsiTo866[128] = {
     32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,
     32,  32,  32,  32,  32, 249,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,
    255, 246, 247,  32, 253,  32,  32,  32, 240,  32, 242,  32,  32,  32,  32, 244,
    248,  32,  32,  32,  32,  32,  32, 250, 241, 252, 243,  32,  32,  32,  32, 245,
    128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143,
    144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159,
    160, 161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173, 174, 175,
    224, 225, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239,
};

QByteArray MapBytes(const QByteArray& text, const std::uint8_t (&upper)[128])
{
    QByteArray result(text);
    for (char& c : result)
        if (std::uint8_t(c) >= 0x80)
            c = char(upper[std::uint8_t(c) - 0x80]);
    return result;
}

QString NextName(int& counter, const char* format)
{
    ++counter;
    if (counter > 99999)
        counter = 1;
    return QString::asprintf(format, counter);
}

int g_graphicCounter = 0;
int g_textGraphicCounter = 0;

int BaseOfSet(int set)
{
    switch (set) {
    case 1:
    case 2:
        return 26;
    case 3:
    case 4:
        return 36;
    case 5:
    case 6:
        return 16;
    case 7:
        return 8;
    default:
        return 10;
    }
}

// Value of an upper-case character as a digit of the base, -1 when it has none.
int DigitValue(char16_t c, int base)
{
    if (base == 26)
        return (c >= u'A' && c <= u'Z') ? int(c - u'A') : -1;
    int v = -1;
    if (c >= u'0' && c <= u'9')
        v = int(c - u'0');
    else if ((base == 16 || base == 36) && c >= u'A' && c <= u'Z')
        v = int(c - u'A') + 10;
    return (v >= 0 && v < base) ? v : -1;
}

constexpr long double kCounterLimit = 1e18L;

}  // namespace

QByteArray AnsiToCodePage850(const QByteArray& text) { return MapBytes(text, kAnsiTo850); }

QByteArray AnsiToCodePage866(const QByteArray& text) { return MapBytes(text, kAnsiTo866); }

namespace {

// The code page the printer reads field data of a conversion in.
TCodePage PrinterCodePage(int conversion)
{
    return conversion == 1 ? TCodePage::Cp850 : conversion == 2 ? TCodePage::Cp866 : TCodePage::Cp1252;
}

// The text as the printer gets it: one byte per character (a pair of surrogates is one
// "?").
QByteArray FieldBytes(const QString& text, int conversion)
{
    if (conversion == 1)
        return AnsiToCodePage850(EncodeCodePage(text, TCodePage::Cp1252));
    if (conversion == 2)
        return AnsiToCodePage866(EncodeCodePage(text, TCodePage::Cp1251));
    return EncodeCodePage(text, TCodePage::Cp1252);
}

}  // namespace

QString PrintedFieldText(const QString& text, int conversion)
{
    return DecodeCodePage(FieldBytes(text, conversion), PrinterCodePage(conversion));
}

QString UnprintableFieldCharacters(const QString& text, int conversion)
{
    const QByteArray bytes = FieldBytes(text, conversion);
    const TCodePage page = PrinterCodePage(conversion);
    QString missing;
    const qsizetype n = text.size();
    qsizetype i = 0;
    for (const char byte : bytes) {
        const qsizetype length = (text[i].isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) ? 2 : 1;
        // Plain ASCII prints as it is in every code page: the common case stays cheap.
        if (length == 2 || (text[i].unicode() >= 0x80 && CodePageToChar(page, std::uint8_t(byte)) != text[i])) {
            const QString written = text.mid(i, length);
            if (!missing.contains(written))
                missing += written;
        }
        i += length;
    }
    return missing;
}

QString FormatZplFieldData(const QString& text, int conversion)
{
    const QByteArray data = FieldBytes(text, conversion);

    const bool caret = data.contains('^');
    const bool tilde = data.contains('~');
    if (!caret && !tilde)
        return PrinterBytesToText(QByteArray("^FD") + data);

    const int need = (caret && tilde) ? 2 : 1;
    bool taken[128] = {};
    for (char c : data) {
        const std::uint8_t b = std::uint8_t(c);
        if (b >= 32 && b <= 127)
            taken[b] = true;
    }
    // The new prefix must differ from the other prefix, which stays "^" or "~": a text
    // without "~" that holds every code up to 125 would otherwise make "~" the format
    // prefix while it is still the control prefix.
    taken[int('^')] = true;
    taken[int('~')] = true;
    char free[2] = {0, 0};
    int found = 0;
    for (int code = 32; code <= 127 && found < need; ++code)
        if (!taken[code])
            free[found++] = char(code);
    if (found < need)
        return QStringLiteral("^FD!!! NOT PRINTABLE !!!");

    char f = '^';
    char t = '~';
    if (caret && tilde) {
        f = free[0];
        t = free[1];
    } else if (caret) {
        f = free[0];
    } else {
        t = free[0];
    }

    QByteArray result;
    result.reserve(data.size() + 16);
    if (caret)
        result.append("^CC").append(f);
    if (tilde)
        result.append("~CT").append(t);
    result.append(f).append("FD").append(data);
    if (caret)
        result.append(f).append("CC^");
    if (tilde)
        result.append(t).append("CT~");
    return PrinterBytesToText(result);
}

QString NewGraphicName() { return NextName(g_graphicCounter, "GRA%05d"); }

QString NewTextGraphicName() { return NextName(g_textGraphicCounter, "TXT%05d"); }

QString ZplRecallGraphic(const QString& name) { return QStringLiteral("^XGR:%1.GRF,1,1^FS").arg(name); }

bool FilterCounterChar(QChar& character, int set)
{
    const char16_t c = character.unicode();
    if (c < 32)
        return c != 0;
    if (set < 0 || set > 7)
        return true;
    const bool digit = c >= u'0' && c <= u'9';
    const bool lower = c >= u'a' && c <= u'z';
    const bool upper = c >= u'A' && c <= u'Z';
    char16_t out = 0;
    switch (set) {
    case 0:
        out = digit ? c : 0;
        break;
    case 1:
        out = lower ? c : (upper ? char16_t(c + 32) : 0);
        break;
    case 2:
        out = upper ? c : (lower ? char16_t(c - 32) : 0);
        break;
    case 3:
        out = (digit || lower) ? c : (upper ? char16_t(c + 32) : 0);
        break;
    case 4:
        out = (digit || upper) ? c : (lower ? char16_t(c - 32) : 0);
        break;
    case 5:
        if (digit || (c >= u'a' && c <= u'f'))
            out = c;
        else if (c >= u'A' && c <= u'F')
            out = char16_t(c + 32);
        break;
    case 6:
        if (digit || (c >= u'A' && c <= u'F'))
            out = c;
        else if (c >= u'a' && c <= u'f')
            out = char16_t(c - 32);
        break;
    case 7:
        out = (c >= u'0' && c <= u'7') ? c : 0;
        break;
    }
    character = QChar(out);
    return out != 0;
}

bool ParseCounterValue(const QString& text, int set, long double& value)
{
    value = 0;
    const int base = BaseOfSet(set);
    long double sum = 0;
    long double weight = 1;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        char16_t c = text[i].unicode();
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - 32);
        const int digit = DigitValue(c, base);
        if (digit < 0)
            return false;
        // Leading zero digits add nothing; skipping them keeps an overflowing weight
        // (a very long run of zeros) from turning the sum into NaN.
        if (digit != 0)
            sum += digit * weight;
        if (sum >= kCounterLimit)
            return false;
        weight *= base;
    }
    value = sum;
    return true;
}

QString FormatCounterValue(long double value, int set)
{
    const int base = BaseOfSet(set);
    if (!std::isfinite(value))
        value = 0;
    const bool negative = value < 0;
    long double a = std::floor(std::fabs(value));
    QString result;
    do {
        const long double d = std::fmod(a, (long double)base);
        const int digit = int(d);
        char16_t c;
        if (base == 26)
            c = char16_t(u'A' + digit);
        else if (digit < 10)
            c = char16_t(u'0' + digit);
        else
            c = char16_t(u'A' + digit - 10);
        result.prepend(QChar(c));
        a = (a - d) / base;
    } while (a > 0);
    if (set == 2 || set == 4 || set == 6)
        result = result.toUpper();
    else
        result = result.toLower();
    if (negative)
        result.prepend(QLatin1Char('-'));
    return result;
}
