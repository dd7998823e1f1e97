/*
 * Turns a recorded load failure into one sentence in the interface language. The kind selects a
 * text key, and the fields that kind uses (system error number, limit, or line and column) become
 * its arguments.
 */
#include "labelfile/XmlLoadError.h"

#include "core/TranslatedText.h"

#include <cstring>

namespace {

QString SystemText(int error)
{
    char buffer[256];
    // The GNU strerror_r returns the text, which need not be in buffer.
    return QString::fromLocal8Bit(::strerror_r(error, buffer, sizeof buffer));
}

// QString::number writes plain digits without grouping, so a limit of 4194304 appears exactly like
// that in any language.
QString Limited(const char* key, qint64 limit)
{
    return FormatTranslatedText(QString::fromLatin1(key), {QString::number(limit)});
}

}  // namespace

QString XmlLoadReason(const TXmlLoadError& error)
{
    // xeNone leaves the switch and reaches the empty string at the end, which tells the caller
    // that there is nothing to report.
    switch (error.kind) {
    case TXmlLoadError::xeNone: break;
    case TXmlLoadError::xeCannotRead:
        return FormatTranslatedText(QStringLiteral("IDT_LOADREASON_READ"), {SystemText(error.systemError)});
    case TXmlLoadError::xeNotRegularFile: return GetTranslatedText("IDT_LOADREASON_NOTFILE");
    case TXmlLoadError::xeTooLarge: return Limited("IDT_LOADREASON_TOOLARGE", error.limit);
    case TXmlLoadError::xeEncoding: return GetTranslatedText("IDT_LOADREASON_ENCODING");
    case TXmlLoadError::xeSyntax:
        // Both texts take the line first and the column second, so their placeholders must keep
        // that order.
        return FormatTranslatedText(QString::fromLatin1(error.atEnd ? "IDT_LOADREASON_XMLEND" : "IDT_LOADREASON_XML"),
                                    {QString::number(error.line), QString::number(error.column)});
    case TXmlLoadError::xeTooManyElements: return Limited("IDT_LOADREASON_ELEMENTS", error.limit);
    case TXmlLoadError::xeTooManyAttributes: return Limited("IDT_LOADREASON_ATTRIBUTES", error.limit);
    case TXmlLoadError::xeTooDeep: return Limited("IDT_LOADREASON_DEPTH", error.limit);
    case TXmlLoadError::xeValueTooLong: return Limited("IDT_LOADREASON_VALUE", error.limit);
    case TXmlLoadError::xeEmpty: return GetTranslatedText("IDT_LOADREASON_EMPTY");
    case TXmlLoadError::xeNotLabelForm: return GetTranslatedText("IDT_LOADREASON_FORM");
    }
    return QString();
}
