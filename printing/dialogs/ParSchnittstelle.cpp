/*
 * Edits a parallel port's parameter string through a single check box for bidirectional use. The
 * string is parsed into the box when the form is built and built anew from the box on OK.
 */
#include "printing/dialogs/ParSchnittstelle.h"

#include "dialogs/DialogSupport.h"
#include "platform/Types.h"
#include "printing/ZwPrinter.h"

#include <QCheckBox>

namespace {
constexpr char kForm[] = "FRMPARSCHNITTSTELLE";
}

// The form keeps the pointer, not a copy, so the string must outlive the form.
TfrmParSchnittstelle::TfrmParSchnittstelle(const QString& printerName, QString* parameter, QWidget* parent)
    : TPortDialogFrame(kForm, "TfrmParSchnittstelle", printerName, parent), m_pParameter(parameter)
{
    TV_ASSERT(parameter, "m_pParameter");
    chkBidirektional = NewFormCheckBox(this, kForm, "chkBidirektional");
    Rows().AddWide(chkBidirektional);
    FinishLayout();
    // The same rule the printer follows: only "UNI" (in any case) is unidirectional.
    chkBidirektional->setChecked(ParseParallelPortParameter(*parameter));
}

void TfrmParSchnittstelle::cmdOkClick()
{
    TV_ASSERT(m_pParameter, "m_pParameter");
    *m_pParameter = BuildParallelPortParameter(chkBidirektional->isChecked());
    accept();
}

int ShowParSchnittstelleDialog(const QString& printerName, QString& parameter)
{
    // A refused dialog leaves the caller's string untouched.
    if (RefuseDialogWhileQuiet(QStringLiteral("TfrmParSchnittstelle")))
        return 2;
    // Passing the address is enough here, because the form is gone before this function returns.
    TfrmParSchnittstelle form(printerName, &parameter, QApplication::activeWindow());
    return RunModalDialog(form);
}
