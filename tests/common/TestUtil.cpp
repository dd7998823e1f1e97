#include "common/TestUtil.h"

#include <QFile>

namespace tvtest {

static QString g_home;

QString TestHome() { return g_home; }
void SetTestHome(const QString& path) { g_home = path; }

QByteArray ReadFileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

QString FixtureDir() { return QStringLiteral(TV_TEST_SOURCE_DIR); }

}  // namespace tvtest
