/*
 * Holds the process's one translation table, filled when Instance is first called, and answers
 * lookups from it. GetText reads exactly one language, while GetTextOrDefault falls back through
 * others to the key.
 */
#include "platform/Translator.h"

#include "platform/TranslationPack.h"

#include <QFile>

// Q_INIT_RESOURCE must not be used inside a namespace, hence a plain static function. The explicit
// calls register the resources even when they are linked from a static library.
static void InitTranslationResource()
{
    Q_INIT_RESOURCE(platform);
    Q_INIT_RESOURCE(translations_packed);
}

TTranslator& TTranslator::Instance()
{
    static TTranslator instance;
    return instance;
}

TTranslator::TTranslator() { LoadBuiltIn(); }

void TTranslator::LoadBuiltIn()
{
    InitTranslationResource();
    // The binary form made from the JSON at build time; the JSON itself only if that
    // is missing or damaged.
    QFile packed(QStringLiteral(":/trivanta/translations.bin"));
    if (packed.open(QIODevice::ReadOnly) && UnpackTranslationTable(packed.readAll(), m_table))
        return;
    QFile f(QStringLiteral(":/trivanta/translations.json"));
    if (f.open(QIODevice::ReadOnly))
        LoadJson(f.readAll());
}

bool TTranslator::LoadJson(const QByteArray& json, QString* error)
{
    return ReadTranslationJson(json, m_table, error);
}

QString TTranslator::GetText(const QString& key, Language language) const
{
    const auto it = m_table.constFind(key);
    if (it == m_table.constEnd())
        return {};
    return (*it)[language];
}

QString TTranslator::GetTextOrDefault(const QString& key) const
{
    const auto it = m_table.constFind(key);
    if (it == m_table.constEnd())
        return key;
    // An empty text counts as missing: with Russian active and only "de" filled, the German text
    // is returned.
    if (!(*it)[m_language].isEmpty())
        return (*it)[m_language];
    if (!(*it)[English].isEmpty())
        return (*it)[English];
    if (!(*it)[German].isEmpty())
        return (*it)[German];
    return key;
}
