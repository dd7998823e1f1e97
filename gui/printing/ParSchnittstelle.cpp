/*
 * Turns the caller's parallel parameter text into one check box and back; OK hands the new text to
 * Finish, which writes it and accepts.
 */
#include "gui/printing/ParSchnittstelle.h"

#include "printing/ZwPrinter.h"

#include <QCheckBox>

namespace {
constexpr char kForm[] = "FRMPARSCHNITTSTELLE";
}

TfrmParSchnittstelle::TfrmParSchnittstelle(const QString& printerName, QString* parameter, QWidget* parent)
    : TPortTextDialogFrame(kForm, "TfrmParSchnittstelle", printerName, parameter, parent)
{
    chkBidirektional = NewFormCheckBox(this, kForm, "chkBidirektional");
    Rows().AddWide(chkBidirektional);
    FinishLayout();
    // The same rule the printer follows: only "UNI" (in any case) is unidirectional.
    chkBidirektional->setChecked(ParseParallelPortParameter(Parameter()));
}

void TfrmParSchnittstelle::cmdOkClick()
{
    // Built from the box alone: nothing else of the old text is carried over, even when the box
    // was not touched.
    Finish(BuildParallelPortParameter(chkBidirektional->isChecked()));
}

int ShowParSchnittstelleDialog(const QString& printerName, QString& parameter)
{
    return RunPortDialog<TfrmParSchnittstelle>(printerName, &parameter);
}
