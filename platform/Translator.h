#pragma once
// The program's translation table: every user-visible text is looked up by its key
// ("IDT_..." texts, "IDC_..." questions) in the active language at the moment of use.

#include "platform/TranslationPack.h"

#include <QString>

class TTranslator {
public:
    // Language numbers as the registry value "Language" counts them, less one.
    enum Language { German = 0, Russian = 1, English = 2 };

    // The one translator of the process; it exists without a main window.
    static TTranslator& Instance();

    Language GetLanguage() const { return m_language; }
    void SetLanguage(Language language) { m_language = language; }

    // The key's text in the active language; a text missing in that language falls
    // back to English, then German; an unknown key gives the key itself.
    QString GetTextOrDefault(const QString& key) const;
    // The text of one language, empty when the table has none.
    QString GetText(const QString& key, Language language) const;
    bool HasKey(const QString& key) const { return m_table.contains(key); }
    int KeyCount() const { return int(m_table.size()); }

    // Loads a table in the JSON form of the built-in one ({"KEY": {"de": .., "ru": .., "en": ..}}).
    // Returns false and leaves the table unchanged when the text is not such a table.
    bool LoadJson(const QByteArray& json, QString* error = nullptr);
    // Loads the table compiled into the program.
    void LoadBuiltIn();

private:
    TTranslator();
    TTranslationTable m_table;
    Language m_language = German;
};
