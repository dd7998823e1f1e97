#pragma once
// Entry functions of the object property dialogs. Each shows its dialog modally for
// the object (or document) and returns the modal result, mrOk (1) when it was
// accepted. The declarations carry no widget types, so the label model calls them
// headless; the windowed program installs the dialogs at start
// (SetObjectDialogTable). An entry that is not installed reports cancel.

#include <functional>

class TLabelContext;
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
    std::function<int(TLabelContext*, TStartwert*)> ShowStartwerteDrucklisteDialog;
    std::function<int(TLabelContext*, TZwDatabase*)> ShowDatenbanksetupDialog;
};

// Replaces the whole table (tests install stand-ins; an empty table restores cancel).
void SetObjectDialogTable(TObjectDialogTable table);
