/*
 * Looks up a text by its key in the shared TTranslator and fills its placeholders in one pass from
 * left to right.
 */
#include "core/TranslatedText.h"

#include "platform/Translator.h"

QString GetTranslatedText(const QString& key) { return TTranslator::Instance().GetTextOrDefault(key); }
QString GetTranslatedText(const char* key) { return GetTranslatedText(QString::fromLatin1(key)); }

QString FillPlaceholders(const QString& format, const QStringList& arguments)
{
    QString out;
    out.reserve(format.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('%') && i + 1 < format.size()) {
            const QChar f = format[i + 1];
            if (f == QLatin1Char('%')) {
                out += c;
                ++i;
                continue;
            }
            // A placeholder with no argument left stays visible, and surplus arguments are
            // ignored: "%d of %s, 5%%" with the single argument "2" gives "2 of %s, 5%".
            if ((f == QLatin1Char('s') || f == QLatin1Char('d')) && next < arguments.size()) {
                out += arguments[next++];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString FormatTranslatedText(const QString& key, const QStringList& arguments)
{
    return FillPlaceholders(GetTranslatedText(key), arguments);
}
