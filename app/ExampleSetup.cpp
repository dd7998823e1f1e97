#include "app/ExampleSetup.h"

#include "core/ZwEinstellungen.h"
#include "platform/Registry.h"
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

    // Only the two folders: every other setting, the information captions among them, is
    // the program's to store at its first run, in the interface language it shows then.
    const QString folder = QDir::cleanPath(QDir(labelFolder).absolutePath()) + QLatin1Char('/');
    const QString key = QString::fromLatin1(TZwEinstellungen::kRegistryKey);
    if (!TRegistry::WriteGroup(TRootKey::HKEY_CURRENT_USER,
                               {TRegistryChange::String(key, QStringLiteral("Etikettenpfad"), folder),
                                TRegistryChange::String(key, QStringLiteral("Grafikpfad"), folder)}))
        return false;

    return SavePortDeviceOverride(kPort, QLatin1String(kFilePortMarker) + zplFile);
}
