#pragma once
// The defaults dialog: the page size, margins, labels side by side, print method, mode,
// material, darkness, cutter and speeds that new labels take. OK stores every field into
// the settings and saves them to the registry at once; Cancel stores nothing.

#include "gui/widgets/PrintControlFields.h"

#include <QDialog>
#include <QString>

class QPushButton;
class QTabWidget;
class TFloatSpinField;
class TIntSpinField;
class TZwEinstellungen;

// The controls of page "Drucksteuerung" are those of TPrintControlFields.
class TfrmVorgabewerte : public QDialog, public TPrintControlFields {
    Q_OBJECT

public:
    // Help topics of the two pages.
    static constexpr int kHelpContextLabel = 131334;
    static constexpr int kHelpContextPrinterControl = 131335;

    explicit TfrmVorgabewerte(TZwEinstellungen& settings, QWidget* parent = nullptr);

    QTabWidget* PageControl = nullptr;

    // Page "Etikette".
    TFloatSpinField* edtWidth = nullptr;
    TFloatSpinField* edtHeight = nullptr;
    TFloatSpinField* edtLeft = nullptr;
    TFloatSpinField* edtSpace = nullptr;
    TIntSpinField* edtNutzen = nullptr;
    TFloatSpinField* edtXVersatz = nullptr;

    QPushButton* cmdOk = nullptr;
    QPushButton* cmdAbbrechen = nullptr;
    QPushButton* cmdHelp = nullptr;

public slots:
    void cmdOkClick();
    void cmdAbbrechenClick();
    void cmdHelpClick();
    // The darkness label shows the position: "Schwärzung:" becomes "Schwärzung (25):".
    void tbSchwaerzungChange();
    // The print-mode rule on the cutter count and pause.
    void cboDruckmodusChange();

private:
    QWidget* BuildLabelPage();
    QWidget* BuildPrinterControlPage();
    void FillFromSettings();

    TZwEinstellungen& m_Settings;
    // The darkness label's caption as the form was made.
    QString m_SchwaerzungCaption;
};

// Shows the defaults dialog on the program's settings; mrOk (1) when confirmed, else
// mrCancel (2), also without settings or while the program runs quiet.
int ShowVorgabewerteDialog();
