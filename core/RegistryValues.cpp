/*
 * Each read asks ValueExists first and calls the typed read just when the name is there, so def
 * stands for a missing value and nothing else.
 */
#include "core/RegistryValues.h"

QString ReadRegistryString(TRegistry& reg, const QString& name, const QString& def)
{
    return reg.ValueExists(name) ? reg.ReadString(name) : def;
}

int ReadRegistryInteger(TRegistry& reg, const QString& name, int def)
{
    return reg.ValueExists(name) ? reg.ReadInteger(name) : def;
}

double ReadRegistryFloat(TRegistry& reg, const QString& name, double def)
{
    return reg.ValueExists(name) ? reg.ReadFloat(name) : def;
}

bool ReadRegistryBool(TRegistry& reg, const QString& name, bool def)
{
    return reg.ValueExists(name) ? reg.ReadBool(name) : def;
}
