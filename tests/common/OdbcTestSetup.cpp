/*
 * Writes the two ini files that describe the ODBC data sources, finds the driver libraries and the
 * PostgreSQL binaries on disk, and runs SQL against the sources. SetUpDataSources has to run
 * first: it gets the server's socket folder through Server() and sets the environment variables by
 * which ExecSql's connections find their source. PreparePostgresDatabase then goes through the
 * admin source to create the database that the other PostgreSQL sources name, so it needs a set-up
 * made with Postgres.
 */
#include "common/OdbcTestSetup.h"

#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcError.h"
#include "platform/odbc/OdbcStatement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace odbctest {

namespace {

// Patterns are tried in order and the first one with a match wins; among several matches of one
// pattern the last in name order is returned.
QString FirstExisting(const QStringList& patterns)
{
    for (const QString& pattern : patterns) {
        const QFileInfo info(pattern);
        const QStringList found = info.dir().entryList({info.fileName()}, QDir::Files, QDir::Name);
        if (!found.isEmpty())
            return info.dir().filePath(found.last());
    }
    return QString();
}

// Walks the version folders from the last name back: with 15 and 16 present it returns the bin
// folder of 16 if that holds an executable postgres, else that of 15.
QString ServerBinaries()
{
    const QStringList found = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (qsizetype i = found.size() - 1; i >= 0; --i) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(found[i]);
        if (QFileInfo(bin + QStringLiteral("/postgres")).isExecutable())
            return bin;
    }
    return QString();
}

// The server's folder: the test run's (started by its set-up step), else one this
// process starts and stops at its end.
class TServer {
public:
    // An existing socket file or a missing package leaves m_bOwn false, and the destructor then
    // stops nothing.
    TServer()
    {
        m_sDir = QStringLiteral(TV_PG_RUN_DIR);
        if (QFileInfo::exists(SocketDir() + QStringLiteral("/.s.PGSQL.5432")) || !PostgresMissing().isEmpty())
            return;
        // Not started by the test run (a test program run by hand): one of its own.
        m_sDir = QStringLiteral("/tmp/tvpg-%1").arg(getpid());
        // True only if the script reported success, so a failed start is not followed by a stop.
        m_bOwn = Script(QStringLiteral("start"));
    }
    ~TServer()
    {
        if (m_bOwn)
            Script(QStringLiteral("stop"));
    }
    QString SocketDir() const { return m_sDir + QStringLiteral("/socket"); }

private:
    // Blocks until the script has ended. A shell that cannot be started or crashes gives a
    // negative result and so counts as failure, like a non-zero exit code.
    bool Script(const QString& command) const
    {
        return QProcess::execute(QStringLiteral("sh"),
                                 {QStringLiteral(TV_TEST_SOURCE_DIR "/common/postgres_server.sh"), command, m_sDir}) == 0;
    }
    QString m_sDir;
    bool m_bOwn = false;
};

// The static inside the function delays the server's start to the first call and runs its
// destructor at the normal end of the process.
TServer& Server()
{
    static TServer server;
    return server;
}

// The process id keeps test programs that share a server apart: process 4711 uses tv_4711.
QString DatabaseName() { return QStringLiteral("tv_%1").arg(getpid()); }

// Appends one block: the name in brackets, one line per entry and a blank line that parts it from
// the next block.
void Section(QString& ini, const QString& name, const QStringList& lines)
{
    ini += QLatin1Char('[') + name + QStringLiteral("]\n") + lines.join(QLatin1Char('\n')) + QStringLiteral("\n\n");
}

}  // namespace

QString SqliteDriver()
{
    return FirstExisting({QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so"),
                          QStringLiteral("/usr/lib/*/odbc/libsqlite3odbc.so")});
}

QString PostgresDriver()
{
    return FirstExisting({QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so"),
                          QStringLiteral("/usr/lib/*/odbc/psqlodbcw.so")});
}

QString SqliteMissing()
{
    return SqliteDriver().isEmpty() ? QStringLiteral("the SQLite ODBC driver (package libsqliteodbc) not installed")
                                    : QString();
}

QString PostgresMissing()
{
    // Both parts are checked, so one message can name both, joined by "and", with a single "not
    // installed" at the end.
    QStringList missing;
    if (ServerBinaries().isEmpty())
        missing << QStringLiteral("the PostgreSQL server (package postgresql)");
    if (PostgresDriver().isEmpty())
        missing << QStringLiteral("the PostgreSQL ODBC driver (package odbc-postgresql)");
    return missing.isEmpty() ? QString() : missing.join(QStringLiteral(" and ")) + QStringLiteral(" not installed");
}

void SetUpDataSources(const QString& folder, bool withPostgres)
{
    // Only the first call has an effect. A later one with another folder, or with Postgres where
    // the first had none, returns at once, so the first call must already ask for all that the
    // process needs.
    static bool done = false;
    if (done)
        return;
    done = true;

    QString drivers;
    Section(drivers, QStringLiteral("TvSQLite3"), {QStringLiteral("Driver=") + SqliteDriver()});
    Section(drivers, QStringLiteral("TvPostgreSQL"), {QStringLiteral("Driver=") + PostgresDriver()});

    QString sources;
    const QString sqliteFile = folder + QStringLiteral("/sqlite.db");
    QFile::remove(sqliteFile);
    Section(sources, kSqlite, {QStringLiteral("Driver=TvSQLite3"), QStringLiteral("Database=") + sqliteFile});
    Section(sources, kSqliteStep,
            {QStringLiteral("Driver=TvSQLite3"), QStringLiteral("Database=") + sqliteFile, QStringLiteral("StepAPI=1")});
    if (!PostgresDriver().isEmpty())
        Section(sources, kPostgresSilent,
                {QStringLiteral("Driver=TvPostgreSQL"), QStringLiteral("Servername=") + folder + QStringLiteral("/silent"),
                 QStringLiteral("Port=5432"), QStringLiteral("Username=postgres"), QStringLiteral("Database=none")});
    // Server() is reached only through this branch, so a program that does not ask for Postgres
    // never starts a server.
    if (withPostgres && PostgresMissing().isEmpty()) {
        const QString socket = Server().SocketDir();
        const QStringList common{QStringLiteral("Driver=TvPostgreSQL"), QStringLiteral("Servername=") + socket,
                                 QStringLiteral("Port=5432"), QStringLiteral("Username=postgres")};
        Section(sources, kPostgres, common + QStringList{QStringLiteral("Database=") + DatabaseName()});
        Section(sources, kPostgresFetch2,
                common + QStringList{QStringLiteral("Database=") + DatabaseName(), QStringLiteral("UseDeclareFetch=1"),
                                     QStringLiteral("Fetch=2")});
        Section(sources, kPostgresAdmin, common + QStringList{QStringLiteral("Database=postgres")});
    }

    // The folder must exist before the files are opened, as QFile does not create missing folders.
    QDir().mkpath(folder);
    QFile inst(folder + QStringLiteral("/odbcinst.ini"));
    QFile ini(folder + QStringLiteral("/odbc.ini"));
    if (inst.open(QIODevice::WriteOnly | QIODevice::Truncate))
        inst.write(drivers.toUtf8());
    if (ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ini.write(sources.toUtf8());
    // The two variables differ in kind: ODBCSYSINI names the folder that holds odbcinst.ini,
    // ODBCINI the odbc.ini file itself.
    setenv("ODBCSYSINI", QFile::encodeName(folder).constData(), 1);
    setenv("ODBCINI", QFile::encodeName(ini.fileName()).constData(), 1);
}

bool PreparePostgresDatabase(QString* error)
{
    // The attempt is marked before it is made, so a failed one is not repeated; later calls report
    // the kept error text again. Empty text stands for success.
    static bool made = false;
    static QString failure;
    if (!made) {
        made = true;
        ExecSql(kPostgresAdmin, {QStringLiteral("CREATE DATABASE ") + DatabaseName()}, &failure);
    }
    if (error)
        *error = failure;
    return failure.isEmpty();
}

// Stops at the first statement that fails; those before it have already been executed. Only
// EOdbcError is turned into a result, other exceptions pass through to the caller.
bool ExecSql(const QString& dsn, const QStringList& statements, QString* error)
{
    try {
        TOdbcConnection connection;
        connection.Connect(dsn, QString(), QString());
        // Declared after the connection it uses, so it is destroyed before it, also when a
        // statement throws.
        TOdbcStatement statement(connection);
        for (const QString& sql : statements)
            statement.ExecuteDirect(sql);
        return true;
    } catch (const EOdbcError& e) {
        if (error)
            *error = e.GetOperation() + QStringLiteral(": ") + e.GetDetailLines().join(QLatin1Char('\n'));
        return false;
    }
}

}  // namespace odbctest
