/*
 * Moves port overrides between the registry and the port-name map. Loading hands each usable
 * string value to SetPortDeviceOverride; saving writes the registry only, so a saved entry takes
 * effect in the map through a later load.
 */
#include "printing/ports/PortDeviceSettings.h"

#include "core/TraceThread.h"
#include "platform/Registry.h"
#include "printing/PortNames.h"

namespace {

const QString kKey = QStringLiteral("SOFTWARE\\Zelvorn\\TrivaNTA\\Portgeraete");

void Warn(const QString& text) { WriteTrace(2, QStringLiteral("W"), QStringLiteral("Ports"), text); }

}  // namespace

int LoadPortDeviceOverrides()
{
    TRegistry reg;
    // A key that cannot be opened counts as no overrides: the result is 0, without a warning.
    if (!reg.OpenKeyReadOnly(kKey))
        return 0;
    int count = 0;
    for (const QString& name : reg.GetValueNames()) {
        if (reg.GetDataType(name) != TRegDataType::rdString) {
            Warn(QStringLiteral("Eintrag >%1< ist kein Text, übergangen").arg(name));
            continue;
        }
        const QString path = reg.ReadString(name);
        if (path.isEmpty() || !SetPortDeviceOverride(name, path)) {
            Warn(QStringLiteral("Eintrag >%1< ist kein gültiger Portname oder ohne Gerät, übergangen").arg(name));
            continue;
        }
        // Only accepted entries count; a bad one is skipped alone.
        ++count;
    }
    return count;
}

bool SavePortDeviceOverride(const QString& port, const QString& device)
{
    TRegistry reg;
    if (!reg.OpenKey(kKey, true))
        return false;
    reg.WriteString(port, device);
    return true;
}
