#include "dialogs/ObjectDialogForms.h"

#include "model/ObjectDialogs.h"

void InstallObjectDialogs()
{
    // Each dialog installs its entry here through ModifyObjectDialogTable, e.g.
    //   ModifyObjectDialogTable([](TObjectDialogTable& t) { t.ShowTextDialog = RunTextDialog; });
}
