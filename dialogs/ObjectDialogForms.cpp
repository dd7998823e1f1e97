/*
 * Fills the object dialog table in four steps, each a lambda that receives the table by reference
 * and assigns only its own entries, so no step touches what another has set.
 */
#include "dialogs/ObjectDialogForms.h"

#include "dialogs/BarcodeDialog.h"
#include "dialogs/BildDialog.h"
#include "dialogs/KreisDialog.h"
#include "dialogs/LinieDialog.h"
#include "dialogs/RechteckDialog.h"
#include "dialogs/TextDialog.h"
#include "dialogs/TextgruppeDialog.h"
#include "model/ObjectDialogs.h"

void InstallObjectDialogs()
{
    // Each dialog installs its entry here through ModifyObjectDialogTable.
    ModifyObjectDialogTable([](TObjectDialogTable& t) { t.ShowTextDialog = RunTextDialog; });
    // One call may set several entries; these four dialogs share a single one.
    ModifyObjectDialogTable([](TObjectDialogTable& t) {
        t.ShowBildDialog = RunBildDialog;
        t.ShowKreisDialog = RunKreisDialog;
        t.ShowLinieDialog = RunLinieDialog;
        t.ShowRechteckDialog = RunRechteckDialog;
    });
    ModifyObjectDialogTable([](TObjectDialogTable& t) { t.ShowTextgruppeDialog = RunTextgruppeDialog; });
    ModifyObjectDialogTable([](TObjectDialogTable& t) { t.ShowBarcodeDialog = RunBarcodeDialog; });
}
