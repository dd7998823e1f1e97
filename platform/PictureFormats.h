#pragma once
// The picture formats that the program's own file dialogs preview: a file extension
// (lower case, without the dot) with a description and a loader that turns the file's
// bytes into a picture. A part registers its format at start and removes it at end;
// the file dialogs ask the registry for the picture of a selected file. For the
// user-interface thread only.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

// The picture of a file's bytes; a null image when the bytes give none.
using TPictureLoader = std::function<QImage(const QByteArray& bytes)>;

struct TPictureFormat {
    QString description;
    TPictureLoader loader;
    // Larger files are not read and get no picture.
    qint64 maxFileBytes = 0;
};

// Enters or replaces the format of the extension (case is ignored).
void RegisterPictureFormat(const QString& extension, const TPictureFormat& format);
void UnregisterPictureFormat(const QString& extension);
// The format of the extension; false when none is registered.
bool FindPictureFormat(const QString& extension, TPictureFormat* format = nullptr);

// The lower-cased text after the last "." of the file name (not of the folder); empty
// without one.
QString PictureFileExtension(const QString& path);

// The picture of the file through the format of its extension. Null when no format is
// registered, when the file is not a regular file (a FIFO or device never blocks) of at
// most the format's bound, or when the loader gives none.
QImage LoadRegisteredPicture(const QString& path);
