#include "barcode/symbologies/Code128.h"

namespace {

// The subsets while the data is walked.
enum TSubset { sA, sB, sC };

bool IsFixed(std::uint8_t subset) { return subset >= c128A && subset <= c128EanC; }
bool IsEan(std::uint8_t subset) { return subset >= c128EanA && subset <= c128EanC; }

TSubset StartSubset(std::uint8_t subset)
{
    switch (subset) {
    case c128A:
    case c128EanA: return sA;
    case c128B:
    case c128EanB: return sB;
    default: return sC;
    }
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsControl(char16_t c) { return c < 32; }
bool IsLower(char16_t c) { return c >= u'a' && c <= u'z'; }
bool HasSubsetAValue(char16_t c) { return c < 96; }
bool InSubsetB(char16_t c) { return c >= 32 && c <= 127; }

// The second character of a two-character code at i, or 0 when none can stand there
// (i is the last position or holds no ">").
char16_t CodeAt(const QString& data, qsizetype i)
{
    if (i + 1 >= data.size() || data[i] != u'>')
        return 0;
    return data[i + 1].unicode();
}

// The subset a switch code selects; false for any other second character.
bool SwitchTarget(char16_t code, TSubset& subset)
{
    switch (code) {
    case u'7': subset = sA; return true;
    case u'6': subset = sB; return true;
    case u'5': subset = sC; return true;
    default: return false;
    }
}

// As SwitchTarget, with the start codes and FNC1 (which keeps the subset) recognised too.
bool AnyCodeTarget(char16_t code, TSubset& subset)
{
    switch (code) {
    case u'9': subset = sA; return true;
    case u':': subset = sB; return true;
    case u';': subset = sC; return true;
    case u'8': return true;
    default: return SwitchTarget(code, subset);
    }
}

// Symbol characters of a length estimate.
struct TCounts {
    double nA = 0;
    double nB = 0;
    double nC = 0;  // digits in subset C
    double nX = 0;  // switches and FNC1
    double& In(TSubset subset) { return subset == sA ? nA : subset == sB ? nB : nC; }
    double Modules() const { return 5.5 * nC + 11.0 * (nA + nB + nX) + 35.0; }
};

// Walks the data of a fixed form as the symbol encodes it: the characters kept go to
// out and are counted in counts (either may be null). The switch codes and FNC1 count
// as one symbol character each.
void WalkFixed(const QString& data, std::uint8_t subsetNumber, TCounts* counts, QString* out)
{
    TCounts n;
    n.nX = IsEan(subsetNumber) ? 1 : 0;
    TSubset subset = StartSubset(subsetNumber);
    int run = 0;  // digits kept in the current subset C stretch
    auto keep = [&](QChar c, double& count) {
        count += 1;
        if (out)
            *out += c;
    };
    // An unpaired subset C digit is not encoded.
    auto dropUnpaired = [&] {
        n.nC -= 1;
        if (out)
            out->chop(1);
    };
    const qsizetype size = data.size();
    for (qsizetype i = 0; i < size;) {
        TSubset target = subset;
        // A switch, or FNC1 (">8", which keeps the subset): one symbol character of its
        // own, in every subset, and no character of the text.
        const char16_t code = CodeAt(data, i);
        if (code == u'8' || SwitchTarget(code, target)) {
            if (subset == sC && run % 2 != 0)
                dropUnpaired();
            n.nX += 1;
            run = 0;
            subset = target;
            i += 2;
            continue;
        }
        const QChar c = data[i];
        if (subset == sA) {
            if (HasSubsetAValue(c.unicode()))
                keep(c, n.nA);
        } else if (subset == sB) {
            if (InSubsetB(c.unicode()))
                keep(c, n.nB);
        } else if (IsDigit(c.unicode())) {
            keep(c, n.nC);
            ++run;
        } else if (run % 2 != 0) {
            dropUnpaired();
            --run;
        }
        ++i;
    }
    if (subset == sC && run % 2 != 0)
        dropUnpaired();
    if (counts)
        *counts = n;
}

double AutomaticModules(const QString& data)
{
    TCounts n;
    const qsizetype size = data.size();
    TSubset subset = sB;
    if (Code128HasDigitRunAt(data, 0)) {
        subset = sC;
    } else {
        // A when a control character comes before any lowercase letter.
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t c = data[i].unicode();
            if (IsLower(c))
                break;
            if (IsControl(c)) {
                subset = sA;
                break;
            }
        }
    }
    int run = 0;
    // A switch counts itself and the character in the new subset.
    auto switchTo = [&](TSubset to) {
        subset = to;
        n.nX += 1;
        n.In(to) += 1;
    };
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        if (subset == sC) {
            if (IsDigit(c)) {
                n.nC += 1;
                ++run;
            } else {
                switchTo(IsControl(c) ? sA : sB);
            }
            continue;
        }
        // A leaves for a lowercase letter, B for a control character; the test comes
        // before the digit run's.
        if (subset == sA ? IsLower(c) : IsControl(c)) {
            switchTo(subset == sA ? sB : sA);
        } else if (Code128HasDigitRunAt(data, i)) {
            switchTo(sC);
            run = 1;
        } else {
            n.In(subset) += 1;
        }
    }
    // The printer sends an odd last digit in subset B after a switch; an odd digit of
    // an earlier C stretch stays half a symbol character.
    if (subset == sC && run % 2 != 0) {
        n.nC -= 1;
        n.nB += 1;
        n.nX += 1;
    }
    return n.Modules();
}

}  // namespace

QString Code128Name(std::uint8_t subset)
{
    static const char* const names[] = {"Code 128",  "Code 128 A", "Code 128 B", "Code 128 C",
                                        "EAN 128 A", "EAN 128 B",  "EAN 128 C"};
    return QString::fromLatin1(names[subset <= c128EanC ? subset : 0]);
}

QString Code128StartPrefix(std::uint8_t subset)
{
    if (!IsFixed(subset))
        return QString();
    static const char* const starts[] = {">9", ">:", ">;"};
    QString prefix = QString::fromLatin1(starts[StartSubset(subset)]);
    if (IsEan(subset))
        prefix += QLatin1String(">8");
    return prefix;
}

QString Code128SubsetACode(char16_t c)
{
    if (!HasSubsetAValue(c))
        return QString();
    const int value = c < 32 ? c + 64 : c - 32;
    const char digits[2] = {char('0' + value / 10), char('0' + value % 10)};
    return QString::fromLatin1(digits, 2);
}

bool Code128HasDigitRunAt(const QString& data, qsizetype i)
{
    if (i < 0 || data.size() - i < 4)
        return false;
    for (qsizetype k = i; k < i + 4; ++k)
        if (!IsDigit(data[k].unicode()))
            return false;
    return true;
}

QString Code128EncodedText(const QString& data, std::uint8_t subsetNumber)
{
    QString out;
    out.reserve(data.size());
    if (!IsFixed(subsetNumber)) {
        for (const QChar c : data)
            if (c.unicode() < 128)
                out += c;
        return out;
    }
    WalkFixed(data, subsetNumber, nullptr, &out);
    return out;
}

QString Code128FieldData(const QString& data, std::uint8_t subsetNumber)
{
    if (!IsFixed(subsetNumber))
        return data;
    QString out;
    out.reserve(data.size() * 2);
    TSubset subset = StartSubset(subsetNumber);
    const qsizetype size = data.size();
    for (qsizetype i = 0; i < size;) {
        const char16_t code = CodeAt(data, i);
        if (AnyCodeTarget(code, subset)) {
            out += data[i];
            out += data[i + 1];
            i += 2;
            continue;
        }
        const char16_t c = data[i].unicode();
        if (subset == sA)
            out += Code128SubsetACode(c);
        else
            out += data[i];
        ++i;
    }
    return out;
}

QString Code128SerialMask(const QString& printerMask, const QString& counterMask, std::uint8_t subsetNumber)
{
    if (!IsFixed(subsetNumber))
        return printerMask;
    QString out = printerMask.left(2);
    qsizetype p = 2;
    TSubset subset = StartSubset(subsetNumber);
    const qsizetype size = counterMask.size();
    for (qsizetype i = 0; i < size;) {
        const char16_t code = CodeAt(counterMask, i);
        if (code == u'8' || SwitchTarget(code, subset)) {
            out += printerMask.mid(p, 2);
            p += 2;
            i += 2;
            continue;
        }
        const QString letter = printerMask.mid(p, 1);
        out += letter;
        // The field data holds two digits for each subset A character.
        if (subset == sA)
            out += letter;
        ++p;
        ++i;
    }
    out += printerMask.mid(p);
    return out;
}

bool Code128HasCounterInSubsetA(const QString& counterMask, std::uint8_t subsetNumber)
{
    if (!IsFixed(subsetNumber))
        return false;
    TSubset subset = StartSubset(subsetNumber);
    const qsizetype size = counterMask.size();
    for (qsizetype i = 0; i < size;) {
        if (SwitchTarget(CodeAt(counterMask, i), subset)) {
            i += 2;
            continue;
        }
        if (counterMask[i] == u'#' && subset == sA)
            return true;
        ++i;
    }
    return false;
}

double Code128Modules(const QString& data, std::uint8_t subset)
{
    if (!IsFixed(subset))
        return AutomaticModules(data);
    TCounts counts;
    WalkFixed(data, subset, &counts, nullptr);
    return counts.Modules();
}
