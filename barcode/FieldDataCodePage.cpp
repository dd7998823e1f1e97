/*
 * Turns text into the DOS code page bytes of a printer field, going through Windows code page 1251
 * or 1252 first.
 */
#include "barcode/FieldDataCodePage.h"

#include "core/CodePages.h"
#include "core/Services.h"
#include "printing/ZplHelpers.h"

int BarcodeFieldDataConversion() { return ProgramIsRussianLocale() ? 2 : 1; }

QByteArray BarcodeFieldDataBytes(const QString& text)
{
    if (BarcodeFieldDataConversion() == 2)
        return AnsiToCodePage866(EncodeCodePage(text, TCodePage::Cp1251));
    return AnsiToCodePage850(EncodeCodePage(text, TCodePage::Cp1252));
}
