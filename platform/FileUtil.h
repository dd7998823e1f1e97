#pragma once
// File helpers shared by every writer of user files (labels, registry, INI).

#include <QByteArray>
#include <QString>

#include <cstdio>

namespace tvfile {

// Who may read a file that a writer creates: Shared follows the umask (labels),
// Private is the owner alone (files that hold scrambled passwords: the settings store,
// INI exports, the log). A file that exists keeps its mode either way.
enum class TNewFileMode { Shared, Private };

// Replaces the file's content safely: a file that exists and is not writable fails;
// otherwise the bytes go to a temporary file in the same folder that is renamed over
// the file (keeping its mode), or straight into the file when only the folder is
// read-only. Returns false on any failure and leaves the old content in place then
// (except for the in-place case, where the file is what could be written).
bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                     TNewFileMode mode = TNewFileMode::Shared);

// Creates the folder and its missing parents, each new one for its owner alone (0700);
// folders that exist keep their mode. True when the folder exists afterwards.
bool MakePrivateFolders(const QString& folder);

// Opens a file for appending, creating it for its owner alone (0600); null on failure.
std::FILE* OpenPrivateForAppend(const QString& path);

// Reads a regular file of at most maxBytes; false for a missing, special or too large file.
bool ReadRegularFile(const QString& path, QByteArray& bytes, qint64 maxBytes, QString* error = nullptr);

// A stored file name as this platform sees it: every "\" read as "/".
QString NormalizeStoredPath(const QString& path);

}  // namespace tvfile
