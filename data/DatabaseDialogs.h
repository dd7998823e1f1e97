#pragma once
// The two dialogs the database query opens, reached without widget types: the
// criteria query dialog, which asks for the values of criteria given at print time,
// and the ODBC error dialog. The windowed program installs them at start
// (SetDatabaseDialogTable); tests install stand-ins.

#include <QStringList>

#include <functional>

class EOdbcError;

// One row per query name, the values edited in place (padded to the names, at least
// eight); mrOk (1) or mrCancel (2). Cancel until a dialog is installed.
int ShowDatenbankabfrageDialog(const QStringList& queryNames, QStringList& values);
// "ODBC Error" with one line per diagnostic record (SQLSTATE, native code, message).
// Until a dialog is installed, a message box with the same lines.
void ShowOdbcErrorDialog(const EOdbcError& error);

struct TDatabaseDialogTable {
    std::function<int(const QStringList&, QStringList&)> ShowDatenbankabfrageDialog;
    std::function<void(const EOdbcError&)> ShowOdbcErrorDialog;
};

// Replaces the whole table; an empty table restores the defaults.
void SetDatabaseDialogTable(TDatabaseDialogTable table);
