#pragma once
// Data sources for the database tests and benchmarks, started by the tests
// themselves: an SQLite database through the SQLite ODBC driver, and a PostgreSQL
// database through the psqlODBC driver on the server of the test run. The ini files
// go into a folder of the caller (the test home) and ODBCSYSINI/ODBCINI point at
// them, before the process makes its first ODBC call.

#include <QString>
#include <QStringList>

namespace odbctest {

// Names of the data sources.
inline const QString kSqlite = QStringLiteral("tvsqlite");
inline const QString kPostgres = QStringLiteral("tvpg");
// The same database, fetched through a cursor two rows at a time.
inline const QString kPostgresFetch2 = QStringLiteral("tvpg_fetch2");
// The server's own "postgres" database.
inline const QString kPostgresAdmin = QStringLiteral("tvpg_admin");

// The installed driver libraries; empty when missing.
QString SqliteDriver();
QString PostgresDriver();

// Writes the ini files into folder (once per process) and points the driver manager
// at them. The SQLite database is folder/sqlite.db, new for the process. With
// Postgres, the PostgreSQL data sources name the database of this process on the
// server of the test run (started by its set-up step; a test program run by hand
// starts one of its own and stops it at its end).
void SetUpDataSources(const QString& folder, bool withPostgres = false);

// Why the SQLite tests cannot run here ("... not installed"); empty when they can.
QString SqliteMissing();
// Why the PostgreSQL tests cannot run here ("... not installed"); empty when they
// can. A server that should run but does not is no reason: those tests fail.
QString PostgresMissing();
// Makes this process's PostgreSQL database (once); false with the error.
bool PreparePostgresDatabase(QString* error = nullptr);

// Runs statements one after another on a data source; false with the first error.
bool ExecSql(const QString& dsn, const QStringList& statements, QString* error = nullptr);

}  // namespace odbctest
