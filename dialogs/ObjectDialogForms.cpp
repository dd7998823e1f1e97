#include "dialogs/ObjectDialogForms.h"

#include "dialogs/TextDialog.h"
#include "model/ObjectDialogs.h"

void InstallObjectDialogs()
{
    // Each dialog installs its entry here through ModifyObjectDialogTable.
    ModifyObjectDialogTable([](TObjectDialogTable& t) { t.ShowTextDialog = RunTextDialog; });
}
