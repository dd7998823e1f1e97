#pragma once
// Installs the criteria query dialog and the ODBC error dialog as the database query's
// dialogs (data/DatabaseDialogs.h), the database set-up dialog's entry
// (model/ObjectDialogs.h), and the list reports with their preview
// (data/ReportEntries.h); the program calls it once at start.

void InstallDatabaseDialogs();
