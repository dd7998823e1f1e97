/*
 * Enters the run functions of eight property dialogs in the model's dialog table, so that callers
 * open a dialog through a table entry and need none of the widget classes. No entry depends on
 * another, so their order is free.
 */
#include "gui/objects/ObjectDialogForms.h"

#include "gui/objects/BarcodeDialog.h"
#include "gui/objects/BildDialog.h"
#include "gui/objects/KreisDialog.h"
#include "gui/objects/LinieDialog.h"
#include "gui/objects/RechteckDialog.h"
#include "gui/objects/SeiteneigenschaftenDialog.h"
#include "gui/objects/TextDialog.h"
#include "gui/objects/TextgruppeDialog.h"
#include "model/ObjectDialogs.h"

void InstallObjectDialogs()
{
    // Each dialog installs its entry here through ModifyObjectDialogTable.
    ModifyObjectDialogTable([](TObjectDialogTable& t) { t.ShowTextDialog = RunTextDialog; });
    // One call can set several entries: the lambda gets the table by reference and changes only
    // the fields it names.
    ModifyObjectDialogTable([](TObjectDialogTable& t) {
        t.ShowBildDialog = RunBildDialog;
        t.ShowKreisDialog = RunKreisDialog;
        t.ShowLinieDialog = RunLinieDialog;
        t.ShowRechteckDialog = RunRechteckDialog;
        t.ShowSeiteneigenschaftenDialog = RunSeiteneigenschaftenDialog;
    });
    ModifyObjectDialogTable([](TObjectDialogTable& t) { t.ShowTextgruppeDialog = RunTextgruppeDialog; });
    ModifyObjectDialogTable([](TObjectDialogTable& t) { t.ShowBarcodeDialog = RunBarcodeDialog; });
}
