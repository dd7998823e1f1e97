// Headless definitions of the property dialog entry functions: the dialogs themselves
// do not exist yet, so every call ends as if the user had cancelled. The windowed
// dialogs replace these definitions.

#include "dialogs/ObjectDialogs.h"

#include "platform/MessageBox.h"

int ShowRechteckDialog(TGraphRechteck* /*box*/) { return mrCancel; }
int ShowKreisDialog(TGraphKreis* /*circle*/) { return mrCancel; }
int ShowLinieDialog(TGraphLinie* /*line*/) { return mrCancel; }
int ShowSeiteneigenschaftenDialog(TEtikette* /*document*/, int /*firstPage*/) { return mrCancel; }
int ShowTextDialog(TGraphText* /*text*/, int /*page*/) { return mrCancel; }
int ShowBildDialog(TGraphBild* /*image*/) { return mrCancel; }
int ShowBarcodeDialog(TGraphBarcode* /*barcode*/) { return mrCancel; }
