#pragma once
// Entry of a dialog that works on the program's printer list: the quiet rule (named
// formName), then no dialog while the program offers no printer list; else
// TForm(printers, args...) runs modally and its result comes back.

#include "core/Services.h"
#include "gui/widgets/DialogSupport.h"
#include "platform/MessageBox.h"

#include <QString>

class TZwPrinters;

template <class TForm, class... TArgs>
int RunPrinterListDialog(const QString& formName, TArgs... args)
{
    if (RefuseDialogWhileQuiet(formName))
        return mrCancel;
    TProgramServices* services = Services();
    TZwPrinters* printers = services ? services->GetPrinters() : nullptr;
    if (!printers)
        return mrCancel;
    TForm form(printers, args...);
    return RunModalDialog(form);
}
