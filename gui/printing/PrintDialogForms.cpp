/*
 * Connects the print code to its windows by registering callbacks: a table with the two dialogs
 * and a factory for the progress window. Each callback passes the main window on as it is at the
 * time of the call.
 */
#include "gui/printing/PrintDialogForms.h"

#include "printing/PrintDialogs.h"
#include "printing/PrintJob.h"
#include "gui/printing/Druckinfo.h"
#include "gui/printing/Drucken.h"
#include "gui/printing/PrintProgress.h"

#include <QPointer>
#include <QWidget>

void InstallPrintDialogs(QWidget* mainWindow)
{
    // The callbacks are kept after this function returns; once the main window is destroyed, the
    // guarded pointer yields null instead of a dangling address.
    const QPointer<QWidget> main(mainWindow);
    TPrintDialogTable table;
    table.ShowDruckenDialog = [main](TEtikette* document, TPrintJobDescription* description, bool listPresent,
                                     bool listWithoutDatabaseFields, bool listWithBlankLabels) {
        return RunDruckenDialog(document, description, listPresent, listWithoutDatabaseFields, listWithBlankLabels,
                                main.data());
    };
    table.ShowDruckinfoDialog = [main](TPrintJob* job) { return RunDruckinfoDialog(job, main.data()); };
    SetPrintDialogTable(std::move(table));
    SetPrintProgressFactory([main](bool silent) { return MakePrintProgress(main.data(), silent); });
}
