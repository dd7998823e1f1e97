/*
 * Connects the dialogs' run functions to two tables of entries: the query's table is built here
 * and handed over whole, while the object table is modified in place.
 */
#include "data/dialogs/DatabaseDialogForms.h"

#include "data/DatabaseDialogs.h"
#include "data/dialogs/Datenbankabfrage.h"
#include "data/dialogs/Datenbanksetup.h"
#include "data/dialogs/OdbcErrorDialog.h"
#include "data/dialogs/StartwerteDruckliste.h"
#include "model/ObjectDialogs.h"

void InstallDatabaseDialogs()
{
    TDatabaseDialogTable table;
    table.ShowDatenbankabfrageDialog = RunDatenbankabfrageDialog;
    table.ShowOdbcErrorDialog = RunOdbcErrorDialog;
    SetDatabaseDialogTable(std::move(table));
    // InstallObjectDialogs sets other entries of this same table.
    ModifyObjectDialogTable([](TObjectDialogTable& t) {
        t.ShowDatenbanksetupDialog = RunDatenbanksetupDialog;
        t.ShowStartwerteDrucklisteDialog = RunStartwerteDrucklisteDialog;
    });
}
