#pragma once
// The translation table in the binary form the program carries (a QDataStream of the
// keys and their three texts), made at build time from translations.json, which stays
// the table's source: reading it is several times faster than parsing the JSON at
// every start.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <array>

using TTranslationTexts = std::array<QString, 3>;  // German, Russian, English
using TTranslationTable = QHash<QString, TTranslationTexts>;

// The table in the JSON form ({"KEY": {"de": .., "ru": .., "en": ..}}); false and an
// error text when the text is not such a table.
bool ReadTranslationJson(const QByteArray& json, TTranslationTable& table, QString* error = nullptr);
// The binary form, keys in sorted order (the same table gives the same bytes).
QByteArray PackTranslationTable(const TTranslationTable& table);
// False when the bytes are not a whole table of the binary form; the table is then
// left unchanged.
bool UnpackTranslationTable(const QByteArray& packed, TTranslationTable& table);
