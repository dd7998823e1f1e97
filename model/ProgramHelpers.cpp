/*
 * Wraps the translator, the registry, pugixml and POSIX file calls in stateless free functions.
 * The registry reads share one pattern: test for the value, then read it or fall back to the
 * caller's default. After a failed save, SaveErrorKey runs the write test and turns its flags into
 * a message key, which the caller still has to translate.
 */
#include "model/ProgramHelpers.h"

#include "platform/Translator.h"

#include <QFileInfo>

#include <pugixml.hpp>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

QString GetTranslatedText(const QString& key) { return TTranslator::Instance().GetTextOrDefault(key); }
QString GetTranslatedText(const char* key) { return GetTranslatedText(QString::fromLatin1(key)); }

// The default stands in only for a missing value; a stored empty string comes back as it is.
QString ReadRegistryString(TRegistry& reg, const QString& name, const QString& def)
{
    return reg.ValueExists(name) ? reg.ReadString(name) : def;
}

int ReadRegistryInteger(TRegistry& reg, const QString& name, int def)
{
    return reg.ValueExists(name) ? reg.ReadInteger(name) : def;
}

double ReadRegistryFloat(TRegistry& reg, const QString& name, double def)
{
    return reg.ValueExists(name) ? reg.ReadFloat(name) : def;
}

bool ReadRegistryBool(TRegistry& reg, const QString& name, bool def)
{
    return reg.ValueExists(name) ? reg.ReadBool(name) : def;
}

void CheckFileWriteAccess(const QString& path, bool& existed, bool& fileProtected, bool& folderProtected)
{
    existed = false;
    fileProtected = false;
    folderProtected = false;
    const QByteArray native = QFile::encodeName(path);
    existed = ::access(native.constData(), F_OK) == 0;

    // O_NONBLOCK keeps the open from hanging on a pipe that has no reader; it fails instead and
    // counts as protected.
    if (existed) {
        // Appending neither truncates nor changes the file.
        const int fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        else
            fileProtected = true;
    } else {
        // Create exclusively so that only a file this test made is ever removed.
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(native.constData());
        } else {
            // A dangling link also ends here: access() reports it missing, yet O_EXCL refuses its
            // name.
            fileProtected = true;
        }
    }

    if (!fileProtected)
        return;
    // A uniquely named probe in the folder tells a protected folder from a protected file.
    QString folder = QFileInfo(path).absolutePath();
    QByteArray probe = QFile::encodeName(folder + QStringLiteral("/.tvtest-XXXXXX"));
    // mkostemp writes the chosen name over the X's in probe, so the unlink below removes that very
    // file.
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);  // O_CREAT|O_EXCL, never follows a link
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.constData());
        folderProtected = false;
    } else {
        folderProtected = true;
    }
}

QString TrimBlanks(const QString& text)
{
    // The range is half open: for "  a " begin stops at 2 and end at 3. Text of blanks only leaves
    // begin == end, giving an empty result.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return (begin == 0 && end == text.size()) ? text : text.mid(begin, end - begin);
}

QString SaveErrorKey(const QString& path)
{
    bool existed = false, fileProtected = false, folderProtected = false;
    CheckFileWriteAccess(path, existed, fileProtected, folderProtected);
    // Must come first: folderProtected is only ever set together with fileProtected.
    if (folderProtected)
        return QStringLiteral("IDT_SAVEERRORDIRPROTFN");
    if (fileProtected)
        return QStringLiteral("IDT_SAVEERRORFILEPROTFN");
    return QStringLiteral("IDT_SAVEERRORFN");
}

void GetFontStyleIndex(bool bold, bool italic, int& index) { index = (bold ? 2 : 0) + (italic ? 1 : 0); }

// Inverse of GetFontStyleIndex: 3 gives both flags. An index of -1 would too, so MeasureText
// replaces it beforehand.
void GetFontStyleFlags(int index, bool& bold, bool& italic)
{
    bold = (index & 2) != 0;
    italic = (index & 1) != 0;
}

TFontStyles MakeFontStyles(bool bold, bool italic) { return (bold ? fsBold : 0u) | (italic ? fsItalic : 0u); }

QString ReadXmlAttribute(const pugi::xml_node& node, const QString& name)
{
    const pugi::xml_attribute attr = node.attribute(name.toUtf8().constData());
    if (!attr)
        return QString();
    return QString::fromUtf8(attr.value());
}
