/*
 * Prints a merge into a file with nobody at the dialog, and measures its time and memory. A setup
 * object installs a print dialog table that fills in the printer, output file and counts for a run
 * started while it lives. The helpers put texts on a label and build a print list whose field
 * names match the label's objects. The merge prepares label and list first, so that only the print
 * itself is timed.
 */
#include "MergeRun.h"

#include "barcode/GraphBarcode.h"
#include "core/ZwEinstellungen.h"
#include "data/Startwert.h"
#include "document/Etikette.h"
#include "model/GraphText.h"
#include "printing/PrintDialogs.h"
#include "printing/PrintJob.h"

#include "bench/common/ResidentMemory.h"

#include <malloc.h>

#include <chrono>
#include <stdexcept>

namespace bench {

// The dialog callback keeps this and hands out a pointer to the printer member, so the object must
// outlive the print runs that use it. The output file lies in the temporary folder and is removed
// with it.
TFilePrintSetup::TFilePrintSetup()
{
    m_services.UseSettings()->SetDialogVorDruck(false);
    m_printer.SetName(QStringLiteral("Bench"));
    m_printer.SetModel(QStringLiteral("Bench"));
    m_printer.SetDpi(300);
    m_printer.SetWidth(104);
    m_printer.SetPort(QStringLiteral("LPT1"));
    m_file = m_dir.path() + QStringLiteral("/run.zpl");
    TPrintDialogTable table;
    table.ShowDruckenDialog = [this](TEtikette*, TPrintJobDescription* d, bool, bool, bool) {
        d->SetPrinter(&m_printer);
        d->SetFileName(m_file);
        d->SetNumLabels(1);
        d->SetNumCopies(1);
        return 1;
    };
    SetPrintDialogTable(table);
}

// The empty table drops the callback, whose captured pointer would dangle from here on.
TFilePrintSetup::~TFilePrintSetup() { SetPrintDialogTable({}); }

TGraphText* AddText(TEtikette& doc, const QString& name, TDataFieldTyp type, const QString& data, double y)
{
    TGraphText* text = doc.AddTextObject();
    text->SetName(name);
    text->StoreFontName(QStringLiteral("$ZebraFont0$"));
    text->StoreFontSize(3.0);
    text->StoreFontSizeX(3.0);
    text->SetXPos(2.0);
    text->SetYPos(y);
    text->SetWidth(60.0);
    text->SetHeight(4.0);
    text->SetDataFieldTyp(type);
    if (type == dftSerienummer)
        text->SetSerialNumberStart(data);
    else
        text->TDataField::SetData(data);
    // A formula's text goes to two places: the field's data above and the parse node here.
    if (type == dftFormel)
        text->ParseNode().SetFormula(data);
    return text;
}

TStartwert MakeList(const QStringList& fields, int rows)
{
    TStartwert list;
    list.SetDialogMode(true);
    for (const QString& field : fields)
        list.AddZeile(field, 0, TStartwertZeile::kField, false, nullptr);
    list.AddZeile(QStringLiteral("Anzahl"), 0, TStartwertZeile::kLabels, true, nullptr);
    for (int r = 0; r < rows; ++r) {
        // Row 7 of the field "Name" gets "Name-000007", so each row prints different values.
        for (const QString& field : fields)
            list.AddValue(field, QStringLiteral("%1-%2").arg(field).arg(r, 6, 10, QLatin1Char('0')), r);
        list.AddValue(QStringLiteral("Anzahl"), QStringLiteral("1"), r);
    }
    return list;
}

TMergeResult MergePrint(int rows)
{
    TFilePrintSetup setup;
    TEtikette doc;
    AddText(doc, QStringLiteral("Name"), dftDialogeingabe, QString(), 2.0);
    AddText(doc, QStringLiteral("Place"), dftDialogeingabe, QString(), 7.0);
    TGraphBarcode* barcode = doc.AddBarcodeObject();
    barcode->SetName(QStringLiteral("Code"));
    barcode->SetBarcodeType(6);  // Code 128
    barcode->SetDataFieldTyp(dftDialogeingabe);
    barcode->SetXPos(2.0);
    barcode->SetYPos(14.0);
    barcode->SetHeight(10.0);
    barcode->SetData(QStringLiteral("0"));
    TStartwert list = MakeList({QStringLiteral("Name"), QStringLiteral("Place"), QStringLiteral("Code")}, rows);
    // Memory freed before (an earlier run's) goes back to the system: reused, it is
    // touched again and counts.
    malloc_trim(0);
    // Without the reset, a higher peak from an earlier run would count as this one's.
    tvbench::ResetPeak();
    // Label and list exist by now, so their memory belongs to the starting value, not to the
    // growth.
    const long long before = tvbench::StatusBytes("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    // With a count of 1 per entry, a complete run returns exactly rows.
    if (doc.Print(&list, false, QString(), 1, 1, 0) != rows)
        throw std::runtime_error("the merge print did not print every row");
    TMergeResult result;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.peakGrowth = tvbench::StatusBytes("VmHWM:") - before;
    return result;
}

}  // namespace bench
