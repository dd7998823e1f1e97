/*
 * Converts the translation table between JSON, a packed byte form and the in-memory hash. Both
 * readers fill a local table and move it into the caller's only on success, so a failed read
 * leaves the old texts in place. Packing and unpacking share the stream settings and must keep the
 * same field order: magic, format, count, then each key with its three texts.
 */
#include "platform/TranslationPack.h"

#include <QDataStream>
#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

constexpr quint32 kMagic = 0x52545654;  // "TVTR"
constexpr quint32 kFormat = 1;

void Prepare(QDataStream& stream)
{
    stream.setVersion(QDataStream::Qt_6_0);
    // The byte order of the machines the program runs on: strings need no swapping.
    stream.setByteOrder(QDataStream::LittleEndian);
}

}  // namespace

bool ReadTranslationJson(const QByteArray& json, TTranslationTable& table, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (!doc.isObject()) {
        if (error)
            *error = parseError.errorString();
        return false;
    }
    TTranslationTable read;
    const QJsonObject root = doc.object();
    read.reserve(root.size());
    for (auto it = root.begin(); it != root.end(); ++it) {
        // An entry that is no object, or lacks a language, gives empty texts instead of failing
        // the whole table.
        const QJsonObject entry = it.value().toObject();
        TTranslationTexts texts;
        texts[0] = entry.value(QLatin1String("de")).toString();
        texts[1] = entry.value(QLatin1String("ru")).toString();
        texts[2] = entry.value(QLatin1String("en")).toString();
        read.insert(it.key(), texts);
    }
    table = std::move(read);
    return true;
}

QByteArray PackTranslationTable(const TTranslationTable& table)
{
    QStringList keys = table.keys();
    // The order of a QHash can differ from run to run; sorting makes the bytes repeatable.
    std::sort(keys.begin(), keys.end());
    QByteArray packed;
    QDataStream stream(&packed, QIODevice::WriteOnly);
    Prepare(stream);
    stream << kMagic << kFormat << quint32(keys.size());
    for (const QString& key : std::as_const(keys)) {
        const TTranslationTexts& texts = table[key];
        stream << key << texts[0] << texts[1] << texts[2];
    }
    return packed;
}

bool UnpackTranslationTable(const QByteArray& packed, TTranslationTable& table)
{
    QDataStream stream(packed);
    Prepare(stream);
    quint32 magic = 0, format = 0, count = 0;
    stream >> magic >> format >> count;
    // Each entry takes at least 16 bytes, a four-byte length for each of its four strings, so a
    // count above the byte size cannot be genuine. Testing it here keeps a damaged header from
    // causing a huge reserve.
    if (stream.status() != QDataStream::Ok || magic != kMagic || format != kFormat || count > quint32(packed.size()))
        return false;
    TTranslationTable read;
    read.reserve(qsizetype(count));
    for (quint32 i = 0; i < count; ++i) {
        QString key;
        TTranslationTexts texts;
        stream >> key >> texts[0] >> texts[1] >> texts[2];
        if (stream.status() != QDataStream::Ok)
            return false;
        read.insert(key, texts);
    }
    // Bytes left after the last entry mean that count and content disagree, so the table is
    // refused.
    if (!stream.atEnd())
        return false;
    table = std::move(read);
    return true;
}
