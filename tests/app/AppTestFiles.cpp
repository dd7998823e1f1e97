/*
 * Writes the label file and the printer settings that a child run of the program later reads from
 * disk, then collects how that run ended. Both setup functions must therefore finish before the
 * process starts.
 */
#include "AppTestFiles.h"

#include "document/Etikette.h"
#include "model/GraphText.h"
#include "platform/Registry.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinters.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace tvtest {

bool WriteBoxLabel(const QString& path, int dpi, const QString& printer)
{
    TEtikette label;
    label.SetLabelWidth(60);
    label.SetLabelHeight(30);
    label.SetDefaultDpi(dpi);
    label.SetStandardPrinterName(printer);
    TGraphText* text = label.AddTextObject();
    text->SetName(QStringLiteral("T1"));
    text->SetXPos(5);
    text->SetYPos(5);
    // A printer font: its text reaches the printer as field data.
    text->SetFontName(QStringLiteral("$ZebraFont0$"));
    text->StoreFontSize(3);
    text->StoreFontSizeX(3);
    text->SetData(QStringLiteral("ABC"));
    return label.SaveToFile(path);
}

bool ConfigureSimPrinter(const QString& address)
{
    TZwPrinters printers;
    printers.Clear();
    auto* printer = new TZwPrinter();
    printer->SetName(QStringLiteral("Sim"));
    printer->SetModel(QStringLiteral("SIM-203"));
    printer->SetPort(QStringLiteral("NET001"));
    // The address becomes the first of four comma-separated fields, so it must hold no comma
    // itself.
    printer->SetPortParameter(address + QStringLiteral(",,,TRUE"));
    printer->SetWidth(104);
    printer->SetDpi(203);
    printer->SetDefault(true);
    printers.Add(printer);
    const bool saved = printers.SaveToRegistry();
    // Runs after a failed save too, which is why the result is kept first.
    TRegistry::ResetCache();
    return saved;
}

TProgramRun FinishProgramRun(QProcess& process)
{
    TProgramRun run;
    // Also false for a process that never started or was already seen to finish.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        // Unlike FAIL(), this works in a function that returns a value; exitCode keeps its initial
        // -1.
        ADD_FAILURE() << "the program did not end";
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.stdErr = process.readAllStandardError();
    return run;
}

}  // namespace tvtest
