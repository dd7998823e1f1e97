/*
 * Asks the system for the facts of a path and turns a failure, or a file that is not regular, into
 * text worded like a load error, so that a caller can refuse before loading. An empty result lets
 * the file through.
 */
#include "document/LabelOpenCheck.h"

#include "core/TranslatedText.h"
#include "labelfile/XmlLoadError.h"
#include "platform/LockedFile.h"

#include <cerrno>

namespace {

// Said as a load failure is: the load error and why.
QString LoadRefusal(const QString& reason)
{
    return GetTranslatedText("IDT_LOADERROR") + QLatin1Char('\n') + reason;
}

}  // namespace

TLabelOpenRefusal LabelFileOpenRefusal(const QString& path)
{
    tvfile::TFileFacts facts;
    int code = 0;
    if (!tvfile::FactsOfName(path, true, facts, code)) {
        // ENOTDIR arises when an earlier part of the path is a file, as in "box.tv/a.tv".
        if (code == ENOENT || code == ENOTDIR)
            return {GetTranslatedText("IDT_FILENOTEXIST"), true};
        TXmlLoadError why;
        why.Set(TXmlLoadError::xeCannotRead, QString());
        why.systemError = code;
        return {LoadRefusal(XmlLoadReason(why)), false};
    }
    if (!facts.regular) {
        TXmlLoadError why;
        why.Set(TXmlLoadError::xeNotRegularFile, QString());
        return {LoadRefusal(XmlLoadReason(why)), false};
    }
    return {};
}

QString LabelFileExtensionRefusal() { return LoadRefusal(GetTranslatedText("IDT_LOADREASON_EXTENSION")); }
