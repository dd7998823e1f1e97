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

QString AztecZplSizeCode(int sizeIndex, int percent)
{
    if (sizeIndex >= 1 && sizeIndex <= 4)
        return QString::number(100 + sizeIndex);
    if (sizeIndex >= 5 && sizeIndex <= 36)
        return QString::number(200 + sizeIndex - 4);
    if (sizeIndex == kAztecRuneIndex)
        return QStringLiteral("300");
    return QString::number(percent >= 1 && percent <= 99 ? percent : kAztecDefaultPercent);
}
