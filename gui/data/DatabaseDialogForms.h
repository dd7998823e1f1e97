#pragma once
// Installs the criteria query dialog and the ODBC error dialog as the database query's
// dialogs (data/DatabaseDialogs.h), the entries of the database set-up dialog and the
// start values and print list dialog (model/ObjectDialogs.h), and the list reports with
// their preview (data/ReportEntries.h); the program calls it once at start.

void InstallDatabaseDialogs();
