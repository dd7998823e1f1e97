#include "data/dialogs/DatabaseDialogForms.h"

#include "data/DatabaseDialogs.h"
#include "data/dialogs/Datenbankabfrage.h"
#include "data/dialogs/OdbcErrorDialog.h"
#include "data/dialogs/ReportPreview.h"

void InstallDatabaseDialogs()
{
    TDatabaseDialogTable table;
    table.ShowDatenbankabfrageDialog = RunDatenbankabfrageDialog;
    table.ShowOdbcErrorDialog = RunOdbcErrorDialog;
    SetDatabaseDialogTable(std::move(table));
    InstallReportEntries();
}
