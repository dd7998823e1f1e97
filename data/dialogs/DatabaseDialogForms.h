#pragma once
// Installs the criteria query dialog and the ODBC error dialog as the database query's
// dialogs (data/DatabaseDialogs.h), and the database set-up dialog's entry
// (model/ObjectDialogs.h); the program calls it once at start.

void InstallDatabaseDialogs();
