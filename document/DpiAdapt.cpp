// Adapting a label to a printer resolution: printer bitmap fonts and barcodes take
// only the sizes the print head's dot grid allows, and those differ between 150, 203,
// 300 and 600 dpi printers.
//
// Every size below is computed for the new resolution passed explicitly, and the
// objects refit at the label's own resolution (its page's "defaultdpi", set first), so
// a label that is not the active one adapts exactly as the active one does.

#include "document/Etikette.h"

#include "barcode/GraphBarcode.h"
#include "core/Services.h"
#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "core/Units.h"
#include "model/GraphText.h"
#include "model/TextMeasure.h"
#include "model/ZebraFonts.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinters.h"

namespace {

constexpr int kFallbackDpi = 300;

void TraceDpi(const QString& text) { WriteTrace(6, QStringLiteral("I"), QStringLiteral("RecalcForDpi"), text); }

// The resolution of the label's standard printer (the last configured printer of
// exactly that name), else of the last default printer, else 300 dpi.
int StandardPrinterDpi(const QString& standardPrinter)
{
    const TProgramServices* services = Services();
    const TZwPrinters* printers = services ? services->GetPrinters() : nullptr;
    const TZwPrinter* named = nullptr;
    const TZwPrinter* byDefault = nullptr;
    for (int i = 0; printers && i < printers->GetCount(); ++i) {
        const TZwPrinter* printer = printers->GetPrinter(i);
        if (!printer)
            continue;
        if (printer->IsDefault())
            byDefault = printer;
        if (!standardPrinter.isEmpty() && printer->GetName() == standardPrinter)
            named = printer;
    }
    if (named)
        return named->GetDpi();
    return byDefault ? byDefault->GetDpi() : kFallbackDpi;
}

// A text in a printer bitmap font takes the magnifications nearest its sizes on the
// new dot grid; true when it was adapted. Scalable printer fonts only refit.
bool AdaptText(TGraphText* text, int dpiCode)
{
    if (!IsZebraFontName(text->GetFontName()))
        return false;
    const TZebraFontType font = ZebraFontNameToType(text->GetFontName());
    if (!IsZebraBitmapFontDefined(font, dpiCode)) {
        text->FitToData();
        return false;
    }
    const int heightMagnification =
        CalcZebraFontMagnification(font, dpiCode, text->GetFontSize(), zdHeight, zrNearest);
    const int widthMagnification =
        CalcZebraFontMagnification(font, dpiCode, text->GetFontSizeX(), zdWidth, zrNearest);
    double height = 0.0, width = 0.0, gap = 0.0, baseline = 0.0;
    GetZebraFontMetrics(font, dpiCode, heightMagnification, widthMagnification, height, width, gap, baseline);
    text->StoreFontSize(height);
    text->StoreFontSizeX(width);
    // Setting the font again refits the box to the new cell.
    text->SetFontName(text->GetFontName());
    return true;
}

// True when the object was adapted.
bool AdaptObject(TGraphAtom* atom, int dpiCode)
{
    switch (atom->GetType()) {
    case TGraphAtomType::eText:
        if (auto* text = dynamic_cast<TGraphText*>(atom))
            return AdaptText(text, dpiCode);
        return false;
    case TGraphAtomType::eBarcode:
        if (auto* barcode = dynamic_cast<TGraphBarcode*>(atom)) {
            barcode->RefitToSize();
            return true;
        }
        return false;
    default: return false;
    }
}

}  // namespace

void TEtikette::RecalcForDpi(int dpi)
{
    TraceDpi(QString::asprintf("DPI=%d", dpi));
    if (dpi == -1) {
        const QString standardPrinter = GetStandardPrinterName();
        TraceDpi(QStringLiteral("Standarddrucker=") + standardPrinter);
        dpi = StandardPrinterDpi(standardPrinter);
        TraceDpi(QString::asprintf("LabelPrinter DPI=%d", dpi));
    }
    if (dpi == GetDefaultDpi()) {
        TraceDpi(QStringLiteral("Auflösung stimmt bereits, return"));
        return;
    }
    SetDefaultDpi(dpi);
    TraceDpi(QStringLiteral("Umrechnung nötig"));

    const int dpiCode = DpiToResolutionIndex(dpi);
    int adapted = 0;
    for (TGraphAtom* atom : m_aMainObjectVect) {
        if (!AdaptObject(atom, dpiCode))
            continue;
        ++adapted;
        TraceDpi(QStringLiteral("Umrechnung für Objekt ") + atom->GetName() + QStringLiteral(" durchgeführt"));
    }
    if (adapted == 0)
        return;
    ShowStatus(1, FormatTranslatedText(QStringLiteral("IDT_DPIRECALCULATIONDONE"), {QString::number(dpi)}));
    RedrawAll();
}
