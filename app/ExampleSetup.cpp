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

// The captions of the five information fields that the settings do not hold yet.
QStringList CaptionsNotStored()
{
    QStringList names;
    TRegistry reg(TRootKey::HKEY_CURRENT_USER);
    const bool open = reg.OpenKeyReadOnly(QString::fromLatin1(TZwEinstellungen::kRegistryKey));
    for (int n = 1; n <= 5; ++n) {
        const QString name = QStringLiteral("EtiInfo%1Beschreib").arg(n);
        if (!open || !reg.ValueExists(name))
            names << name;
    }
    return names;
}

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
    const QStringList newCaptions = CaptionsNotStored();
    {
        TZwEinstellungen settings;  // saves itself when it goes
        settings.SetEtikettenpfad(folder);
        settings.SetGrafikpfad(folder);
    }
    // The information captions are the program's to store, in the language its first
    // run shows: this program has no interface language of its own.
    TRegistry reg(TRootKey::HKEY_CURRENT_USER);
    if (!newCaptions.isEmpty() && reg.OpenKey(QString::fromLatin1(TZwEinstellungen::kRegistryKey), false)) {
        for (const QString& name : newCaptions)
            reg.DeleteValue(name);
        reg.CloseKey();
    }

    return SavePortDeviceOverride(kPort, QLatin1String(kFilePortMarker) + zplFile);
}
