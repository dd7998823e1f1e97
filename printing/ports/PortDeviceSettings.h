#pragma once

#include <QString>

// The port override map as the user keeps it: registry key
// SOFTWARE\Zelvorn\TrivaNTA\Portgeraete (current user), one string value per port name
// ("COM1", "LPT2", "USB001") holding the device path it stands for ("/dev/ttyUSB0",
// or "file:/path" for a file port). Read when the main window is built.

// Sets an override for every value of the key; names outside the port-name grammar and
// values that are not strings are skipped with a warning in the trace. Returns the
// number of overrides set.
int LoadPortDeviceOverrides();

// Stores an override: port name -> device path (or "file:" and a path). False when the
// key cannot be opened for writing.
bool SavePortDeviceOverride(const QString& port, const QString& device);
