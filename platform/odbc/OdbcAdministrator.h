#pragma once
// The ODBC data-source administrator. unixODBC's installer library opens it through an
// administrator plug-in, a user-interface library the user names (ODBCINSTUI, or the
// [ODBC] section of odbcinst.ini); where none is installed nothing opens and the call
// reports failure. Data sources are then set up in odbc.ini and odbcinst.ini.

#include <functional>

// Opens the administrator and returns when it closes; false when none could be started.
bool OpenOdbcAdministrator();

using TOdbcAdministratorLauncher = std::function<bool()>;
// Replaces the launcher (tests record the call); an empty one restores unixODBC's.
void SetOdbcAdministratorLauncher(TOdbcAdministratorLauncher launcher);
