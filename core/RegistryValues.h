#pragma once
// Typed registry reads that fall back to a default when the value is missing.

#include "platform/Registry.h"

#include <QString>

QString ReadRegistryString(TRegistry& reg, const QString& name, const QString& def);
int ReadRegistryInteger(TRegistry& reg, const QString& name, int def);
double ReadRegistryFloat(TRegistry& reg, const QString& name, double def);
bool ReadRegistryBool(TRegistry& reg, const QString& name, bool def);
