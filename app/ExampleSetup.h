#pragma once
// The example printer configuration of a trial run, written through the program's own
// stores into the current user's registry (XDG_CONFIG_HOME): one default printer
// "Example 203 dpi" (model "LM-204 Desktop", port "LPT1", parameter "UNI", 104 mm), the
// port override LPT1 = "file:" + zplFile, and the label and image folders. Whatever the
// printer list held before is replaced. No other setting is written: the program's first
// run stores them, the information captions in its interface language.

#include <QString>

// zplFile must be absolute (a file port takes no relative path). False when a store
// could not be written.
bool WriteExampleConfiguration(const QString& zplFile, const QString& labelFolder);
