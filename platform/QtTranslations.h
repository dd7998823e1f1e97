#pragma once
// Qt's own texts (file dialogs, message box buttons, the print dialog, edit-field menus)
// in the user-interface language, from the translations Debian installs with
// qt6-translations-l10n.

#include "platform/Translator.h"

// Installs Qt's translation of the language in the application, replacing the one
// installed before; English installs none (Qt's texts are English). Called before the
// first window. False when the language's file is missing or unreadable: Qt's texts
// then stay English.
bool InstallQtTranslations(TTranslator::Language language);
