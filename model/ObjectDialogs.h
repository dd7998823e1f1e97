#pragma once
// Entry functions of the object property dialogs. Each shows its dialog modally for
// the object (or document) and returns the modal result, mrOk (1) when it was
// accepted. The declarations carry no widget types, so the label model calls them
// headless; the windowed program installs each dialog at start through
// ModifyObjectDialogTable, one entry at a time, so the dialogs of different parts of
// the program never replace each other's. An entry that is not installed reports
// cancel.

#include <functional>
#include <vector>

class TLabelContext;
class TGraphAtom;
class TGraphBarcode;
class TGraphBild;
class TGraphKreis;
class TGraphLinie;
class TGraphRechteck;
class TGraphText;
class TStartwert;
class TZwDatabase;

int ShowRechteckDialog(TGraphRechteck* box);
int ShowKreisDialog(TGraphKreis* circle);
int ShowLinieDialog(TGraphLinie* line);
// firstPage: -1 the default first page, 1 the sync-mark and border page.
int ShowSeiteneigenschaftenDialog(TLabelContext* document, int firstPage);
// page: -1 the first page, else 0 look, 1 data, 2 format.
int ShowTextDialog(TGraphText* text, int page);
int ShowBildDialog(TGraphBild* image);
int ShowBarcodeDialog(TGraphBarcode* barcode);
// The group dialog on the selected objects: 3 without showing for a missing or empty
// selection or one that holds anything but text objects.
int ShowTextgruppeDialog(std::vector<TGraphAtom*>* selection);
// The start-values or print-list dialog, by the table's dialog mode; it edits the
// table in place.
int ShowStartwerteDrucklisteDialog(TLabelContext* document, TStartwert* table);
// The database set-up dialog on the label's database definition, which it edits.
int ShowDatenbanksetupDialog(TLabelContext* document, TZwDatabase* definition);

// The installed dialogs; an empty entry reports cancel.
struct TObjectDialogTable {
    std::function<int(TGraphRechteck*)> ShowRechteckDialog;
    std::function<int(TGraphKreis*)> ShowKreisDialog;
    std::function<int(TGraphLinie*)> ShowLinieDialog;
    std::function<int(TLabelContext*, int)> ShowSeiteneigenschaftenDialog;
    std::function<int(TGraphText*, int)> ShowTextDialog;
    std::function<int(TGraphBild*)> ShowBildDialog;
    std::function<int(TGraphBarcode*)> ShowBarcodeDialog;
    std::function<int(std::vector<TGraphAtom*>*)> ShowTextgruppeDialog;
    std::function<int(TLabelContext*, TStartwert*)> ShowStartwerteDrucklisteDialog;
    std::function<int(TLabelContext*, TZwDatabase*)> ShowDatenbanksetupDialog;
};

// Replaces the whole table. Only tests call it (stand-ins; an empty table restores
// cancel): the program installs through ModifyObjectDialogTable.
void SetObjectDialogTable(TObjectDialogTable table);
// Edits the installed table under its lock, e.g. to install one entry:
//   ModifyObjectDialogTable([](TObjectDialogTable& t) { t.ShowTextDialog = RunTextDialog; });
// The edit must not call an entry (the lock is held).
void ModifyObjectDialogTable(const std::function<void(TObjectDialogTable&)>& edit);
