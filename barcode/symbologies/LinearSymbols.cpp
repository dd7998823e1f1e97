/*
 * Adds up start and stop patterns, characters and gaps to get a symbol's length in modules, which
 * ModulesToMm then scales to millimetres.
 */
#include "barcode/symbologies/LinearSymbols.h"

#include "core/Units.h"

// Start and stop have three wide elements where a digit has two, hence 2 * (r - 1); n + 2
// characters leave n + 1 gaps.
double CodabarModules(int n, double r) { return (n + 2) * (2 * r + 5) + 2 * (r - 1) + (n + 1); }

double Code11Modules(int n, double r, const QString& checkDigitChar)
{
    const int k = n + 1 + (checkDigitChar == QLatin1String("N") ? 1 : 0);
    // Each character is counted with the gap after it, so the last gap comes off again.
    return (2 * r + 4) * (k + 2) - 1;
}

double Code39Modules(int n, double r, bool checkDigit)
{
    const int g = n + (checkDigit ? 1 : 0);
    return (6 * r + 12) + g * (3 * r + 6) + (g + 1);
}

double Code93Modules(int n, bool checkDigit) { return 9.0 * (n + (checkDigit ? 1 : 0) + 4) + 1; }

double Industrial2of5Modules(int n, double r) { return n * (2 * r + 7) + (4 * r + 6) + (n + 1); }

double Interleaved2of5Modules(int n, double r)
{
    const int even = n % 2 != 0 ? n + 1 : n;
    // Digits go in pairs: n = 5 becomes 6, and r = 2 gives 8 + 3 * 14 = 50.
    return (r + 6) + (even / 2) * (4 * r + 6);
}

double MsiModules(int n, double r, const QString& checkDigitChar)
{
    int k = n;
    if (checkDigitChar == QLatin1String("B"))
        k += 1;
    else if (checkDigitChar == QLatin1String("C") || checkDigitChar == QLatin1String("D"))
        k += 2;
    return 4.0 * k * (r + 1) + 7;
}

double PlesseyModules(int n, double r) { return 4.0 * (n + 4.0) * (r + 1) + 4; }

double PostNetModules(int n) { return (n + 1.0) * 5 * 2.4 + 3; }

double Standard2of5Modules(int n, double r) { return n * (2 * r + 7) + (r + 5) + (n + 1); }

double UpcEanExtensionModules(int n) { return n > 2 ? 46.0 : 20.0; }

void MsiDataLength(const QString& checkDigitChar, int& min, int& max)
{
    // Keep these options in step with the ones MsiModules adds characters for.
    const bool withCheckDigit = checkDigitChar == QLatin1String("B") || checkDigitChar == QLatin1String("C") ||
                                checkDigitChar == QLatin1String("D");
    min = 1;
    max = withCheckDigit ? 14 : 13;
}

double ModulesToMm(double modules, int moduleWidth, int dpi) { return modules * DotsToMm(moduleWidth, dpi); }
