#pragma once
// The choices made from the machine and the user at start: the user-interface language
// and whether the system locale is Russian (barcode data then uses code page 866).

#include <QString>
#include <QStringList>

// The user-interface language: 1 German, 2 Russian, 3 English. The value "Language"
// of "SOFTWARE\Zelvorn\TrivaNTA" is read under HKEY_LOCAL_MACHINE, then under
// HKEY_CURRENT_USER; the user's valid value (1..3) wins over the machine's, and with
// neither the language is German. A value stored with another type counts as missing;
// a line for the trace saying so is appended to warnings (the trace writer does not run
// yet when the language is chosen).
int ReadLanguageSetting(QStringList* warnings = nullptr);
