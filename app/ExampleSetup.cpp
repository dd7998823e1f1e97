#include "app/ExampleSetup.h"

#include "core/ZwEinstellungen.h"
#include "printing/PortNames.h"
#include "printing/ports/PortDeviceSettings.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinters.h"

#include <QDir>

namespace {

const QString kPort = QStringLiteral("LPT1");

}  // namespace

bool WriteExampleConfiguration(const QString& zplFile, const QString& labelFolder)
{
    if (!QDir::isAbsolutePath(zplFile))
        return false;
    TZwPrinters printers;  // loads what is stored
    printers.Clear();
    auto* printer = new TZwPrinter();
    printer->SetName(QStringLiteral("Example 203 dpi"));
    printer->SetModel(QStringLiteral("LM-204 Desktop"));
    printer->SetPort(kPort);
    printer->SetPortParameter(QStringLiteral("UNI"));
    printer->SetWidth(104);
    printer->SetDpi(203);
    printer->SetDefault(true);
    printers.Add(printer);
    if (!printers.SaveToRegistry())
        return false;

    const QString folder = QDir::cleanPath(QDir(labelFolder).absolutePath()) + QLatin1Char('/');
    {
        TZwEinstellungen settings;  // saves itself when it goes
        settings.SetEtikettenpfad(folder);
        settings.SetGrafikpfad(folder);
    }

    return SavePortDeviceOverride(kPort, QLatin1String(kFilePortMarker) + zplFile);
}
