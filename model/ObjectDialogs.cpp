/*
 * Forwards each dialog request to a handler kept in one process-wide table. The Show functions
 * pass a pointer to their table member to Call, which looks the handler up and runs it. Installing
 * and looking up share one mutex, so a change reaches only the calls that look up their entry
 * after it.
 */
#include "model/ObjectDialogs.h"

#include "platform/MessageBox.h"

#include <mutex>
#include <utility>

namespace {

std::mutex g_tableLock;
TObjectDialogTable g_table;

// The installed entry called with the arguments, or cancel when none is installed.
template <class Entry, class... Args>
int Call(Entry TObjectDialogTable::*entry, Args... args)
{
    // A copy, not a reference: replacing the entry while its dialog is open cannot destroy the
    // running handler.
    Entry function;
    {
        // Held for the copy only. The mutex is not recursive, so a handler that opens another
        // dialog would otherwise lock it twice.
        std::lock_guard<std::mutex> lock(g_tableLock);
        function = g_table.*entry;
    }
    return function ? function(args...) : int(mrCancel);
}

}  // namespace

void SetObjectDialogTable(TObjectDialogTable table)
{
    std::lock_guard<std::mutex> lock(g_tableLock);
    g_table = std::move(table);
}

void ModifyObjectDialogTable(const std::function<void(TObjectDialogTable&)>& edit)
{
    std::lock_guard<std::mutex> lock(g_tableLock);
    // If edit throws, the lock is released but the changes already made stay.
    edit(g_table);
}

int ShowRechteckDialog(TGraphRechteck* box) { return Call(&TObjectDialogTable::ShowRechteckDialog, box); }
int ShowKreisDialog(TGraphKreis* circle) { return Call(&TObjectDialogTable::ShowKreisDialog, circle); }
int ShowLinieDialog(TGraphLinie* line) { return Call(&TObjectDialogTable::ShowLinieDialog, line); }
int ShowSeiteneigenschaftenDialog(TLabelContext* document, int firstPage)
{
    return Call(&TObjectDialogTable::ShowSeiteneigenschaftenDialog, document, firstPage);
}
int ShowTextDialog(TGraphText* text, int page) { return Call(&TObjectDialogTable::ShowTextDialog, text, page); }
int ShowBildDialog(TGraphBild* image) { return Call(&TObjectDialogTable::ShowBildDialog, image); }
int ShowBarcodeDialog(TGraphBarcode* barcode) { return Call(&TObjectDialogTable::ShowBarcodeDialog, barcode); }
int ShowTextgruppeDialog(std::vector<TGraphAtom*>* selection)
{
    return Call(&TObjectDialogTable::ShowTextgruppeDialog, selection);
}
int ShowStartwerteDrucklisteDialog(TLabelContext* document, TStartwert* table)
{
    return Call(&TObjectDialogTable::ShowStartwerteDrucklisteDialog, document, table);
}
int ShowDatenbanksetupDialog(TLabelContext* document, TZwDatabase* definition)
{
    return Call(&TObjectDialogTable::ShowDatenbanksetupDialog, document, definition);
}
