#include "document/LabelOpenCheck.h"

#include "core/TranslatedText.h"
#include "labelfile/XmlLoadError.h"

#include <QFile>

#include <cerrno>

#include <sys/stat.h>

namespace {

// Said as a load failure is: the load error and why.
QString LoadRefusal(const QString& reason)
{
    return GetTranslatedText("IDT_LOADERROR") + QLatin1Char('\n') + reason;
}

}  // namespace

TLabelOpenRefusal LabelFileOpenRefusal(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        const int code = errno;
        if (code == ENOENT || code == ENOTDIR)
            return {GetTranslatedText("IDT_FILENOTEXIST"), true};
        TXmlLoadError why;
        why.Set(TXmlLoadError::xeCannotRead, QString());
        why.systemError = code;
        return {LoadRefusal(XmlLoadReason(why)), false};
    }
    if (!S_ISREG(st.st_mode)) {
        TXmlLoadError why;
        why.Set(TXmlLoadError::xeNotRegularFile, QString());
        return {LoadRefusal(XmlLoadReason(why)), false};
    }
    return {};
}

QString LabelFileExtensionRefusal() { return LoadRefusal(GetTranslatedText("IDT_LOADREASON_EXTENSION")); }
