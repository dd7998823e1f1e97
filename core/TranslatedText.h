#pragma once
// Translated texts: the key's text in the active user-interface language, and the
// same with its printf-style placeholders filled.

#include <QString>
#include <QStringList>

// The key's text in the active user-interface language; callers fill it printf-style.
QString GetTranslatedText(const QString& key);
QString GetTranslatedText(const char* key);

// printf-style placeholders "%s" and "%d" take the arguments in order; "%%" is one
// percent sign. An argument is inserted as it stands, never read as a format.
QString FillPlaceholders(const QString& format, const QStringList& arguments);

// The translated text of key with its "%s" and "%d" placeholders replaced in order by
// the arguments (printf style, without letting an argument be read as a format).
QString FormatTranslatedText(const QString& key, const QStringList& arguments);
