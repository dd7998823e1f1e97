/*
 * Lets the print run open its dialogs through a table of functions installed at run time,
 * answering cancel while an entry is empty and holding the mutex only to copy or replace the
 * table, not while a dialog is open.
 */
#include "printing/PrintDialogs.h"

#include <mutex>

namespace {

// Same value as mrCancel, so a run without installed forms stops instead of printing unasked.
constexpr int kCancel = 2;

std::mutex g_tableMutex;
TPrintDialogTable& Table()
{
    static TPrintDialogTable table;
    return table;
}

// A copy of the installed entries: an entry may install another table while it runs.
TPrintDialogTable CurrentTable()
{
    std::lock_guard<std::mutex> lock(g_tableMutex);
    return Table();
}

}  // namespace

void SetPrintDialogTable(TPrintDialogTable table)
{
    std::lock_guard<std::mutex> lock(g_tableMutex);
    Table() = std::move(table);
}

int ShowDruckenDialog(TEtikette* document, TPrintJobDescription* description, bool listPresent,
                      bool listWithoutDatabaseFields, bool listWithBlankLabels)
{
    const TPrintDialogTable table = CurrentTable();
    if (!table.ShowDruckenDialog)
        return kCancel;
    return table.ShowDruckenDialog(document, description, listPresent, listWithoutDatabaseFields,
                                   listWithBlankLabels);
}

int ShowDruckinfoDialog(TPrintJob* job)
{
    const TPrintDialogTable table = CurrentTable();
    return table.ShowDruckinfoDialog ? table.ShowDruckinfoDialog(job) : kCancel;
}
