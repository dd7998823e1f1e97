/*
 * Converts the Aztec size and error-correction texts to numbers, and those numbers to the
 * printer's size parameter. The plain readers replace an out-of-range value with a default, while
 * the override readers return false and leave the caller's variable untouched.
 */
#include "barcode/symbologies/AztecSettings.h"

#include "core/ValueText.h"

int ReadAztecSizeIndex(const QString& text)
{
    const int value = TextToInt(text);
    return value >= 0 && value < kAztecSizeCount ? value : 0;
}

int ReadAztecErrorCorrection(const QString& text)
{
    const int value = TextToInt(text);
    return value >= 1 && value <= 99 ? value : kAztecDefaultPercent;
}

namespace {

// The leading integer (blanks and a sign before the digits); false without digits.
bool ReadLeadingInt(const QString& text, int& value)
{
    const QString t = text.trimmed();
    const qsizetype digits = (t.startsWith(u'-') || t.startsWith(u'+')) ? 1 : 0;
    // A lone sign fails the length check, and the comparison with '9' rejects the non-ASCII digits
    // that isDigit accepts.
    if (t.size() <= digits || !t[digits].isDigit() || t[digits].unicode() > u'9')
        return false;
    value = TextToInt(t);
    return true;
}

}  // namespace

bool ReadAztecSizeOverride(const QString& text, int& sizeIndex)
{
    int value = 0;
    // An explicit "0" passes as the automatic size, but a text without digits is refused.
    if (!ReadLeadingInt(text, value) || value < 0 || value >= kAztecSizeCount)
        return false;
    sizeIndex = value;
    return true;
}

bool ReadAztecPercentOverride(const QString& text, int& percent)
{
    int value = 0;
    if (!ReadLeadingInt(text, value) || value < 1 || value > 99)
        return false;
    percent = value;
    return true;
}

QString AztecZplSizeCode(int sizeIndex, int percent)
{
    if (sizeIndex >= 1 && sizeIndex <= 4)
        return QString::number(100 + sizeIndex);
    // Full-range layers are the index less 4: 5 gives "201", 36 gives "232".
    if (sizeIndex >= 5 && sizeIndex <= 36)
        return QString::number(200 + sizeIndex - 4);
    if (sizeIndex == kAztecRuneIndex)
        return QStringLiteral("300");
    // Index 0 and any index above 37 end here.
    return QString::number(percent >= 1 && percent <= 99 ? percent : kAztecDefaultPercent);
}
