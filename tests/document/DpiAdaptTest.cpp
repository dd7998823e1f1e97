// Adapting a label to a printer resolution: which resolution -1 means, which objects
// are refitted and how, the trace it writes, and that a label adapts alike whether it
// is the active one or not.

#include "document/ServiceLabel.h"
#include "document/ViewFixture.h"

#include "common/TestServices.h"
#include "core/TranslatedText.h"
#include "core/ValueText.h"
#include "model/GraphLinie.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinters.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tvtest;

namespace {

// A printer list of the test's own (whatever an earlier test stored is dropped).
struct TPrinterList {
    TPrinterList() { printers.Clear(); }
    // Gives back the list itself so that calls can be chained; their order is the order of the
    // printers, on which the cases with two matching printers depend.
    TPrinterList& Add(const char* name, int dpi, bool isDefault = false)
    {
        auto* printer = new TZwPrinter();
        printer->SetName(QString::fromLatin1(name));
        printer->SetDpi(dpi);
        printer->SetDefault(isDefault);
        printers.Add(printer);
        return *this;
    }
    TZwPrinters printers;
};

// Runs the adaptation with the printers (none: no list) and gives the texts of the
// trace lines it wrote.
QStringList AdaptTraced(TEtikette& doc, int dpi, TZwPrinters* printers = nullptr)
{
    const QString log = CaptureTrace(6, [&] {
        // The cast needs a TTestServices to be the current services, so the calling test must have
        // one alive, its own or that of its fixture. With no printers given, a list set by an
        // earlier call is taken away.
        static_cast<TTestServices*>(Services())->SetPrinters(printers);
        doc.RecalcForDpi(dpi);
    });
    QStringList texts;
    // Time stamp, kind, the source cut to ten characters, the text.
    const QString marker = QStringLiteral(" I RecalcForD ");
    for (const QString& line : log.split(QLatin1Char('\n'))) {
        // RecalcForDpi cut to ten characters is RecalcForD. Lines from other sources lack the
        // marker and are skipped, so the tests can compare the whole list exactly.
        const qsizetype at = line.indexOf(marker);
        if (at >= 0)
            texts << line.mid(at + marker.size()).trimmed();
    }
    return texts;
}

QString Done(const char* name) { return QStringLiteral("Umrechnung für Objekt %1 durchgeführt").arg(name); }

TGraphText* BitmapFontText(TEtikette& doc, const char* name, double height, double width)
{
    TGraphText* text = AddTextField(doc, name, dftFesterWert, "AB", "$ZebraFontA$");
    text->SetFontSize(height);
    text->SetFontSizeX(width);
    return text;
}

TGraphBarcode* Code39(TEtikette& doc)
{
    // The width fits the bars at 300 dpi: Code 39 adds a start and a stop character to ABC, and
    // with a ratio of 2 the five characters take 5 x 12 modules and 4 gaps, 64 in all. At 3 dots
    // each that is 192 dots, or 192 / 300 x 25.4 = 16.256 mm.
    TGraphBarcode* barcode = AddBarcodeField(doc, "BC", dftFesterWert, "ABC", 4);
    barcode->SetModuleWidth(3);
    barcode->SetPrintRatio(2.0);
    barcode->SetWidth(16.256);
    barcode->SetHeight(10.0);
    return barcode;
}

}  // namespace

TEST(DpiAdapt, WhichResolutionMinusOneMeans)
{
    TTestServices services;
    // Each row has its own printers and the resolution they must lead to. In the third, Z at 600
    // wins over the earlier Z at 203 and over the default printer at 150; in the first two there
    // is nothing to choose from and 300 is taken.
    const struct {
        const char* why;
        const char* standardPrinter;
        std::function<void(TPrinterList&)> configure;
        bool withList;
        int dpi;
    } rows[] = {
        {"no printer list", "Z", [](TPrinterList&) {}, false, 300},
        {"no printer", "Z", [](TPrinterList&) {}, true, 300},
        {"the later of two printers of the standard printer's name", "Z",
         [](TPrinterList& l) { l.Add("Z", 203).Add("D", 150, true).Add("Z", 600); }, true, 600},
        {"names compare case-sensitively: the default printer", "z",
         [](TPrinterList& l) { l.Add("Z", 203).Add("D", 150, true); }, true, 150},
        {"no standard printer: the later default printer", "",
         [](TPrinterList& l) { l.Add("", 203).Add("D", 150, true).Add("E", 600, true); }, true, 600},
    };
    for (const auto& row : rows) {
        TEtikette doc;
        // A resolution that no row expects. If the label already had the right one, the adaptation
        // would return early and the last trace line would be missing.
        doc.SetDefaultDpi(1);
        doc.SetStandardPrinterName(QString::fromLatin1(row.standardPrinter));
        TPrinterList list;
        row.configure(list);
        const QStringList trace = AdaptTraced(doc, -1, row.withList ? &list.printers : nullptr);
        EXPECT_EQ(doc.GetDefaultDpi(), row.dpi) << row.why;
        EXPECT_EQ(trace, (QStringList{"DPI=-1", QStringLiteral("Standarddrucker=") + row.standardPrinter,
                                      QStringLiteral("LabelPrinter DPI=%1").arg(row.dpi), "Umrechnung nötig"}))
            << row.why;
    }
}

TEST(DpiAdapt, BitmapFontsSnapScalableFontsRefitScreenFontsStay)
{
    TViewFixture fixture;
    TEtikette& doc = fixture.doc;
    doc.SetDefaultDpi(300);
    // Font A at 300 dpi: cells of 9 x 5 dots at 12 dots per mm; magnification 2.
    TGraphText* fontA = BitmapFontText(doc, "A", 1.5, 10.0 / 12.0);
    // 1.5 mm is 18 dots, twice the cell height of 9, so the size must come through the setters
    // unchanged. Otherwise the test would start from another magnification than the one it
    // calculates with.
    ASSERT_DOUBLE_EQ(fontA->GetFontSize(), 1.5);
    TGraphText* scalable = AddTextField(doc, "S", dftFesterWert, "Scalable", kScalablePrinterFont);
    scalable->SetWidth(99.0);  // stale: the adaptation refits it
    TGraphText* screen = AddTextField(doc, "W", dftFesterWert, "Screen", kScreenFont);
    screen->SetWidth(99.0);
    // Adding the texts may mark the view for repainting, so this is reset to let the check further
    // down see only what the adaptation does.
    fixture.ClearDirty();

    const QStringList trace = AdaptTraced(doc, 203);
    // Only the text in the bitmap font gets a line of its own; the scalable one is refitted
    // without being named.
    EXPECT_EQ(trace, (QStringList{"DPI=203", "Umrechnung nötig", Done("A")}));
    // 1.5 mm is 12.18 dots at 8.12 dots per mm: magnification 1 of 9 dots; the width
    // 0.833 mm is 6.77 dots: magnification 1 of 5 dots.
    EXPECT_DOUBLE_EQ(fontA->GetFontSize(), 9 / 8.12);
    EXPECT_DOUBLE_EQ(fontA->GetFontSizeX(), 5 / 8.12);
    // Any width below 99 shows that the stale value was replaced; the exact one depends on the
    // font. The screen font's text keeps its 99.
    EXPECT_LT(scalable->GetWidth(), 99.0);
    EXPECT_DOUBLE_EQ(screen->GetWidth(), 99.0);
    EXPECT_EQ(fixture.window.statuses,
              QStringList{"1 " + FormatTranslatedText("IDT_DPIRECALCULATIONDONE", {"203"})});
    EXPECT_TRUE(doc.GetPaintInterface().IsTopDirty()) << "redrawn";
    // The sizes have changed, yet the label does not count as edited and gets no undo step, so
    // nobody is asked to save it for this.
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.CanUndo());

    // Once more at the same resolution: nothing happens.
    fixture.window.statuses.clear();
    // The resolution alone decides about the early return, so the second run does not round the
    // sizes again and gives no status message.
    EXPECT_EQ(AdaptTraced(doc, 203), (QStringList{"DPI=203", "Auflösung stimmt bereits, return"}));
    EXPECT_DOUBLE_EQ(fontA->GetFontSize(), 9 / 8.12);
    EXPECT_TRUE(fixture.window.statuses.isEmpty());
}

TEST(DpiAdapt, ALabelWithoutPrinterFontsOrBarcodesOnlyTakesTheResolution)
{
    TViewFixture fixture;
    TEtikette& doc = fixture.doc;
    doc.SetDefaultDpi(300);
    AddTextField(doc, "W", dftFesterWert, "Screen", kScreenFont);
    AddBox(doc, 1, 1, 5, 5);
    TEtiketteTestAccess::Add(doc, new TGraphLinie(&doc))->SetName("L");
    fixture.ClearDirty();

    // The change is still reported as needed, but no object line follows. The new resolution is
    // stored all the same, while the status message and the repaint are left out.
    EXPECT_EQ(AdaptTraced(doc, 600), (QStringList{"DPI=600", "Umrechnung nötig"}));
    EXPECT_EQ(doc.GetDefaultDpi(), 600);
    EXPECT_TRUE(fixture.window.statuses.isEmpty());
    EXPECT_FALSE(doc.GetPaintInterface().IsTopDirty());
}

TEST(DpiAdapt, Code39ForTheStandardPrinter)
{
    TViewFixture fixture;
    TEtikette& doc = fixture.doc;
    doc.SetDefaultDpi(300);
    doc.SetStandardPrinterName("Label 203");
    TGraphBarcode* barcode = Code39(doc);
    TPrinterList list;
    // The default printer comes first and has another resolution, so 203 can only come from the
    // standard printer's name.
    list.Add("Other", 600, true).Add("Label 203", 203);

    const QStringList trace = AdaptTraced(doc, -1, &list.printers);
    EXPECT_EQ(trace, (QStringList{"DPI=-1", "Standarddrucker=Label 203", "LabelPrinter DPI=203", "Umrechnung nötig",
                                  Done("BC")}));
    EXPECT_EQ(doc.GetDefaultDpi(), 203);
    // Three dots at 300 dpi are 3 x 203 / 300 = 2.03 dots at 203 dpi, so the module becomes 2
    // dots. The 64 modules then take 128 dots, or 128 / 203 x 25.4 = 16.0158 mm.
    EXPECT_EQ(barcode->GetModuleWidth(), 2);
    EXPECT_DOUBLE_EQ(barcode->GetPrintRatio(), 2.0);
    EXPECT_NEAR(barcode->GetWidth(), 16.0158, 1e-4);
    // The text form cuts off after three decimals; rounding would give 16.016.
    EXPECT_EQ(DoubleToText(barcode->GetWidth()), "16.015");
    EXPECT_EQ(fixture.window.statuses,
              QStringList{"1 " + FormatTranslatedText("IDT_DPIRECALCULATIONDONE", {"203"})});
    EXPECT_FALSE(doc.IsModified());
}

// After the printer set-up every open label is adapted, the active one and the others:
// a label gets the same sizes either way.
TEST(DpiAdapt, ALabelAdaptsAloneWhateverTheActiveResolution)
{
    // The comparison is the defaulted one, so the sizes must agree exactly, without a tolerance. A
    // tiny difference from calculating with the active resolution would already show.
    struct TSizes {
        double fontHeight, fontWidth, textWidth, textHeight, scalableWidth, barcodeWidth;
        int moduleWidth;
        bool operator==(const TSizes&) const = default;
    };
    // Builds the same label from nothing on each call, with services of its own, so the active
    // resolution code is the only thing that differs between two results.
    auto adapt = [](int activeCode) {
        TTestServices services;
        services.SetDpiCode(activeCode);
        TEtikette doc;
        doc.SetDefaultDpi(300);
        TGraphText* fontA = BitmapFontText(doc, "A", 1.5, 10.0 / 12.0);
        TGraphText* scalable = AddTextField(doc, "S", dftFesterWert, "Scalable", kScalablePrinterFont);
        scalable->SetFontSize(4.0);
        TGraphBarcode* barcode = Code39(doc);
        doc.RecalcForDpi(203);
        return TSizes{fontA->GetFontSize(), fontA->GetFontSizeX(), fontA->GetWidth(), fontA->GetHeight(),
                      scalable->GetWidth(), barcode->GetWidth(),   barcode->GetModuleWidth()};
    };
    const TSizes active = adapt(1);
    for (const int otherCode : {0, 2, 3})
        EXPECT_TRUE(adapt(otherCode) == active) << "active resolution code " << otherCode;
}
