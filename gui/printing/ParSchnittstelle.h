#pragma once
// The parallel port dialog: whether the printer on the parallel port answers
// ("BI") or only receives ("UNI"). OK writes the caller's parameter text.

#include "gui/printing/PortDialogFrame.h"

class QCheckBox;

class TfrmParSchnittstelle : public TPortTextDialogFrame {
    Q_OBJECT
public:
    // parameter may not be null; it changes only on OK.
    TfrmParSchnittstelle(const QString& printerName, QString* parameter, QWidget* parent = nullptr);

    QCheckBox* chkBidirektional = nullptr;

public slots:
    void cmdOkClick() override;
};

// Shows the dialog for the printer's parallel parameter text; 1 on OK (the text
// changed), 2 otherwise (also while the program is quiet).
int ShowParSchnittstelleDialog(const QString& printerName, QString& parameter);
