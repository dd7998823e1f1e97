/*
 * Enters the database forms' Run functions into the dialog tables, so code that calls through
 * those tables reaches these forms once InstallDatabaseDialogs has run.
 */
#include "gui/data/DatabaseDialogForms.h"

#include "data/DatabaseDialogs.h"
#include "gui/data/Datenbankabfrage.h"
#include "gui/data/Datenbanksetup.h"
#include "gui/data/OdbcErrorDialog.h"
#include "gui/data/ReportPreview.h"
#include "gui/data/StartwerteDruckliste.h"
#include "model/ObjectDialogs.h"

void InstallDatabaseDialogs()
{
    TDatabaseDialogTable table;
    table.ShowDatenbankabfrageDialog = RunDatenbankabfrageDialog;
    table.ShowOdbcErrorDialog = RunOdbcErrorDialog;
    SetDatabaseDialogTable(std::move(table));
    // Sets two entries in place and leaves the table's others untouched.
    ModifyObjectDialogTable([](TObjectDialogTable& t) {
        t.ShowDatenbanksetupDialog = RunDatenbanksetupDialog;
        t.ShowStartwerteDrucklisteDialog = RunStartwerteDrucklisteDialog;
    });
    InstallReportEntries();
}
