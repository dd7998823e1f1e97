#pragma once
// The wizard that adds one printer to the main window's printer list: welcome,
// connection (this machine's serial, parallel and USB ports), serial settings (serial
// ports only), model (from "printerinfo.txt"), name and default choice, summary. Finish
// adds the printer and saves the list; Cancel on any page changes nothing.
//
// The first connection and the first model are chosen when the wizard opens, as a grid's
// current row is. A printer that the list would drop when it is next loaded cannot be
// finished: Next stays disabled on the connection page without a connection (the page
// then says that none was found), on the model page without a model and on the name
// page without a name.
// A name another printer has is refused when the name field is left and again when Next
// is pressed, so no two printers share a name.

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;
class QWidget;
class TPrinterNameCheck;
class TZwPrinters;

class TfrmDruckerNeu : public QDialog {
    Q_OBJECT
public:
    // The help F1 opens (the form has no Help button).
    static constexpr int kHelpContext = 131401;

    // The pages by their numbers; 21 holds the serial settings.
    enum TStep { stepWelcome = 1, stepPort = 2, stepSerial = 21, stepModel = 3, stepName = 4, stepSummary = 5 };

    // printers may not be null.
    explicit TfrmDruckerNeu(TZwPrinters* printers, QWidget* parent = nullptr);

    QStackedWidget* pnlSeiten = nullptr;
    QTableWidget* sgAnschluss = nullptr;
    QLabel* lblKeinAnschluss = nullptr;
    QComboBox* cboBitsProSekunde = nullptr;
    QComboBox* cboDatenbits = nullptr;
    QComboBox* cboParitaet = nullptr;
    QComboBox* cboStopbits = nullptr;
    QComboBox* cboFlusssteuerung = nullptr;
    QTableWidget* sgDrucker = nullptr;
    QLineEdit* edtName = nullptr;
    QRadioButton* rbStandardJa = nullptr;
    QRadioButton* rbStandardNein = nullptr;
    QLabel* lblZusatzinfo = nullptr;
    QLabel* lblSumName = nullptr;
    QLabel* lblSumAnschluss = nullptr;
    QLabel* lblSumParameter = nullptr;
    QLabel* lblSumModell = nullptr;
    QLabel* lblSumStandard = nullptr;
    QPushButton* cmdZurueck = nullptr;
    QPushButton* cmdWeiter = nullptr;
    QPushButton* cmdAbbrechen = nullptr;

    int CurrentStep() const { return m_iStep; }
    void ShowStep(int step);

    // The values the pages hold now.
    struct TValues {
        QString name;
        QString model;
        int dpi = 0;
        int width = 0;
        QString port;
        QString parameter;
        bool isDefault = false;
    };
    TValues CollectValues() const;
    void FillSummary();
    void ProposePrinterName(int modelRow);

public slots:
    void cmdZurueckClick();
    void cmdWeiterClick();
    void cmdAbbrechenClick();
    void sgDruckerSelectCell(int row);
    void edtNameEnter();
    void edtNameExit();

private:
    QWidget* BuildWelcomePage();
    QWidget* BuildPortPage();
    QWidget* BuildSerialPage();
    QWidget* BuildModelPage();
    QWidget* BuildNamePage();
    QWidget* BuildSummaryPage();
    void FillPortGrid();
    void FillModelGrid();
    void UpdateNextEnabled();
    void Finish();

    TZwPrinters* m_pPrinters;
    int m_iStep = 0;
    TPrinterNameCheck* m_pNameCheck = nullptr;
};

// Shows the wizard for the main window's printer list; 1 after Finish, 2 otherwise
// (also while the program is quiet or without a printer list).
int ShowDruckerNeuDialog();
