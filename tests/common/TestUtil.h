#pragma once

#include <QByteArray>
#include <QString>

namespace tvtest {

// The temporary home folder of this test process (HOME and XDG_CONFIG_HOME lie below it).
QString TestHome();
void SetTestHome(const QString& path);

// Reads or writes a whole file as bytes; an unreadable file gives an empty array.
QByteArray ReadFileBytes(const QString& path);
bool WriteFileBytes(const QString& path, const QByteArray& bytes);

// Source folder of the test fixtures (tests/ in the repository).
QString FixtureDir();

}  // namespace tvtest
