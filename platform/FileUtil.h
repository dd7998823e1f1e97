#pragma once
// File helpers shared by every writer of user files (labels, registry, INI).

#include <QByteArray>
#include <QString>

namespace tvfile {

// Replaces the file's content safely: a file that exists and is not writable fails;
// otherwise the bytes go to a temporary file in the same folder that is renamed over
// the file (keeping its mode), or straight into the file when only the folder is
// read-only. Returns false on any failure and leaves the old content in place then
// (except for the in-place case, where the file is what could be written).
bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Reads a regular file of at most maxBytes; false for a missing, special or too large file.
bool ReadRegularFile(const QString& path, QByteArray& bytes, qint64 maxBytes, QString* error = nullptr);

// A stored file name as this platform sees it: every "\" read as "/".
QString NormalizeStoredPath(const QString& path);

}  // namespace tvfile
