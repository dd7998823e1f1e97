/*
 * Routes the database query's two dialogs through one replaceable table of functions, with a
 * fallback for each entry left empty. Calls work on a copy of the table taken under a mutex.
 */
#include "data/DatabaseDialogs.h"

#include "platform/MessageBox.h"
#include "platform/odbc/OdbcError.h"

#include <mutex>
#include <utility>

namespace {

std::mutex g_tableLock;
TDatabaseDialogTable g_table;

TDatabaseDialogTable Installed()
{
    // Copying lets the lock go before a dialog opens; held longer, it would block
    // SetDatabaseDialogTable until the user closes the dialog.
    std::lock_guard<std::mutex> lock(g_tableLock);
    return g_table;
}

}  // namespace

void SetDatabaseDialogTable(TDatabaseDialogTable table)
{
    std::lock_guard<std::mutex> lock(g_tableLock);
    g_table = std::move(table);
}

int ShowDatenbankabfrageDialog(const QStringList& queryNames, QStringList& values)
{
    const auto dialog = Installed().ShowDatenbankabfrageDialog;
    return dialog ? dialog(queryNames, values) : int(mrCancel);
}

void ShowOdbcErrorDialog(const EOdbcError& error)
{
    if (const auto dialog = Installed().ShowOdbcErrorDialog) {
        dialog(error);
        return;
    }
    ShowMessageBox(error.GetDetailLines().join(QLatin1Char('\n')), QStringLiteral("ODBC Error"), TMsgIcon::Error);
}
