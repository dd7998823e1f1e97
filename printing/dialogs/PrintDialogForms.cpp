#include "printing/dialogs/PrintDialogForms.h"

void InstallPrintDialogs(QWidget* /*mainWindow*/)
{
    // Each printing dialog installs its entry here (SetPrintDialogTable,
    // SetPrintProgressFactory).
}
