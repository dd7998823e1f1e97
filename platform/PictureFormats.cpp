/*
 * Keeps a process-wide table from lower-cased extension to format and loads pictures through it.
 * LoadRegisteredPicture takes the extension from the path, finds the format, reads the file within
 * its size bound and hands the bytes to the loader.
 */
#include "platform/PictureFormats.h"

#include "platform/FileUtil.h"

#include <QHash>

namespace {

QHash<QString, TPictureFormat>& Formats()
{
    static QHash<QString, TPictureFormat> formats;
    return formats;
}

}  // namespace

void RegisterPictureFormat(const QString& extension, const TPictureFormat& format)
{
    Formats().insert(extension.toLower(), format);
}

void UnregisterPictureFormat(const QString& extension) { Formats().remove(extension.toLower()); }

bool FindPictureFormat(const QString& extension, TPictureFormat* format)
{
    const auto it = Formats().constFind(extension.toLower());
    if (it == Formats().constEnd())
        return false;
    if (format)
        *format = it.value();
    return true;
}

QString PictureFileExtension(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // In "/a.b/c" the last dot stands before the last slash, so it belongs to the folder and the
    // file has no extension.
    if (dot < 0 || dot < slash)
        return QString();
    return path.mid(dot + 1).toLower();
}

QImage LoadRegisteredPicture(const QString& path)
{
    TPictureFormat format;
    // Checked before the read, so a file without a usable loader is not opened.
    if (!FindPictureFormat(PictureFileExtension(path), &format) || !format.loader)
        return QImage();
    QByteArray bytes;
    if (!tvfile::ReadRegularFile(path, bytes, format.maxFileBytes))
        return QImage();
    return format.loader(bytes);
}
