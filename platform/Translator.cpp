#include "platform/Translator.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

static void InitTranslationResource()
{
    Q_INIT_RESOURCE(platform);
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
    QFile f(QStringLiteral(":/trivanta/translations.json"));
    if (f.open(QIODevice::ReadOnly))
        LoadJson(f.readAll());
}

bool TTranslator::LoadJson(const QByteArray& json, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (!doc.isObject()) {
        if (error)
            *error = parseError.errorString();
        return false;
    }
    QHash<QString, Texts> table;
    const QJsonObject root = doc.object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        Texts texts;
        texts[German] = entry.value(QLatin1String("de")).toString();
        texts[Russian] = entry.value(QLatin1String("ru")).toString();
        texts[English] = entry.value(QLatin1String("en")).toString();
        table.insert(it.key(), texts);
    }
    m_table = std::move(table);
    return true;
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
    if (!(*it)[m_language].isEmpty())
        return (*it)[m_language];
    if (!(*it)[English].isEmpty())
        return (*it)[English];
    if (!(*it)[German].isEmpty())
        return (*it)[German];
    return key;
}
