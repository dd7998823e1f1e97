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
// The same SQLite database, read a row per fetch ("StepAPI=1"): without it the driver
// reads every row while executing and reports a bad row there.
inline const QString kSqliteStep = QStringLiteral("tvsqlite_step");
inline const QString kPostgres = QStringLiteral("tvpg");
// The same database, fetched through a cursor two rows at a time.
inline const QString kPostgresFetch2 = QStringLiteral("tvpg_fetch2");
// The server's own "postgres" database.
inline const QString kPostgresAdmin = QStringLiteral("tvpg_admin");
// A PostgreSQL data source whose server is the socket folder/silent/.s.PGSQL.5432,
// which a test makes and never answers (needs the driver only, no server).
inline const QString kPostgresSilent = QStringLiteral("tvpg_silent");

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
