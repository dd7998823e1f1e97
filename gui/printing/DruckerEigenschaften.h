#pragma once
// The properties dialog of one configured printer: name, model (from "printerinfo.txt"),
// port and port parameters, the printer information used when the printer cannot be
// asked (font kits, firmware), and the print settings the printer imposes on every
// label. The port choice is held apart from the printer until OK, which writes every
// field and saves the whole printer list; Cancel leaves the printer as it was. Network
// port changes made on the Connections page are saved at once and stay after Cancel.
//
// Pages: 0 General Settings, 1 Model, 2 Connections, 3 Printer Control, 4 Additional
// Properties (the printer's live status: entering it opens the printer's port with
// status monitoring, leaving it closes the port); Help opens context 131221 + the page
// index. The Connections page's "New" menu finds print servers on the network or takes
// a typed address and adds them as network ports.

#include <QDialog>
#include <QString>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QWidget;
class TBusyCursor;
class TClickablePicture;
class TNetPorts;
class TPrintServerSearch;
class TZwPrinterStatus;
class TZwPrinter;
class TPrinterNameCheck;
class TZwPrinters;

class TfrmDruckerEigenschaften : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 131221;
    enum TPage { pageGeneral = 0, pageModel = 1, pageConnections = 2, pageControl = 3, pageStatus = 4 };

    // printers and printer may not be null; printer belongs to printers.
    TfrmDruckerEigenschaften(TZwPrinters* printers, TZwPrinter* printer, QWidget* parent = nullptr);
    // Closes the printer's port (harmless when none is open).
    ~TfrmDruckerEigenschaften() override;

    QTabWidget* pgDrucker = nullptr;

    // General Settings.
    QLineEdit* edtName = nullptr;
    QLabel* lblModell = nullptr;
    QLabel* lblAnschluss = nullptr;
    QLabel* lblParameter = nullptr;
    QLabel* lblDruckbreite = nullptr;
    QLabel* lblAufloesung = nullptr;
    QLabel* lblDruckerinformation = nullptr;
    QLabel* lblTriumvirateInstalled = nullptr;
    QLabel* lblUniversInstalled = nullptr;
    QLabel* lblCyrillicInstalled = nullptr;
    QLabel* lblFirmwareInstalled = nullptr;
    QComboBox* cboTriumvirateInstalled = nullptr;
    QComboBox* cboUniversInstalled = nullptr;
    QComboBox* cboCyrillicInstalled = nullptr;
    QLineEdit* edtFirmwareInstalled = nullptr;

    // Model.
    QTableWidget* sgDrucker = nullptr;

    // Connections.
    QTableWidget* sgAnschluss = nullptr;
    QPushButton* cmdEinstellungen = nullptr;
    QGroupBox* grpNetzwerkports = nullptr;
    QPushButton* cmdNetzwerkportLoeschen = nullptr;
    QPushButton* cmdNetzwerkportNeu = nullptr;
    QMenu* mnuNetzwerkportNeu = nullptr;

    // Printer Control.
    QCheckBox* chkOverrideDruckverfahren = nullptr;
    QComboBox* cboDruckverfahren = nullptr;
    QCheckBox* chkOverrideEtikettenmaterial = nullptr;
    QComboBox* cboEtikettenmaterial = nullptr;
    QCheckBox* chkOverrideDruckmodus = nullptr;
    QComboBox* cboDruckmodus = nullptr;
    QCheckBox* chkSchneidwerkPause = nullptr;
    QLabel* lblAnzahl = nullptr;
    QSpinBox* edtAnzahl = nullptr;
    QCheckBox* chkOverrideSchwaerzung = nullptr;
    QSlider* tbSchwaerzung = nullptr;
    TClickablePicture* imgHell = nullptr;
    TClickablePicture* imgDunkel = nullptr;
    QCheckBox* chkOverrideGeschwindigkeiten = nullptr;
    QComboBox* cboDruckgeschwindigkeit = nullptr;
    QComboBox* cboVorschubgeschwindigkeit = nullptr;
    QComboBox* cboRueckzuggeschwindigkeit = nullptr;

    // Additional Properties.
    QLabel* lblValid = nullptr;
    QLineEdit* edtModell = nullptr;
    QLineEdit* edtFirmware = nullptr;
    QLineEdit* edtAufloesung = nullptr;
    QLineEdit* edtRamTotal = nullptr;
    QLineEdit* edtRamMaxAvail = nullptr;
    QLineEdit* edtRamCurrAvail = nullptr;
    QCheckBox* chkPause = nullptr;
    QCheckBox* chkPaperOut = nullptr;
    QCheckBox* chkRibbonOut = nullptr;
    QCheckBox* chkHeadUp = nullptr;
    QCheckBox* chkTempLow = nullptr;
    QCheckBox* chkTempHigh = nullptr;
    QCheckBox* chkProfil = nullptr;
    QCheckBox* chkRamDef = nullptr;
    QCheckBox* chkDiagnose = nullptr;
    QCheckBox* chkBufferFull = nullptr;
    QLineEdit* edtEtikettenlaenge = nullptr;
    QLineEdit* edtDruckmodus = nullptr;
    QLineEdit* edtMediumArt = nullptr;
    QCheckBox* chkTriumvirate = nullptr;
    QCheckBox* chkUnivers = nullptr;
    QCheckBox* chkCyrillic = nullptr;
    QLabel* lblInstallierteSchriftartenAddInfo = nullptr;
    // The status refresh of page 4 (200 ms).
    QTimer* timTimer = nullptr;

    QPushButton* cmdOk = nullptr;
    QPushButton* cmdAbbrechen = nullptr;
    QPushButton* cmdHelp = nullptr;

    // The port and parameter the Connections page has chosen, and the last ones a page
    // change or a port settings dialog confirmed.
    const QString& CurrentPort() const { return m_sCurrentPort; }
    const QString& CurrentParameter() const { return m_sCurrentParameter; }
    const QString& CommittedPort() const { return m_sCommittedPort; }
    const QString& CommittedParameter() const { return m_sCommittedParameter; }

    // Fills the port grid: this machine's printer ports and every network port, sorted
    // and de-duplicated ignoring case; the printer's own port is kept as a row when the
    // list lacks it.
    void FillPortGrid();
    // Makes the port of a grid row the current port and derives its parameter.
    void SelectPortRow(int row);
    // The row of a port name in the port grid; -1 when it has none.
    int FindPortRow(const QString& port) const;
    // Enables the printer-information controls exactly when the printer, on the
    // current port with the current parameter, cannot answer; otherwise they show "No"
    // and nothing.
    void UpdatePrinterInfoEnabling();
    bool PrinterInfoEnabled() const;
    // The parameter display text of a port and its parameter.
    static QString ParameterDisplayText(const QString& port, const QString& parameter);

public slots:
    void sgDruckerSelectCell(int row);
    void sgAnschlussSelectCell(int row);
    void cmdOkClick();
    void cmdHelpClick();
    void edtNameEnter();
    void edtNameExit();
    void cmdEinstellungenClick();
    void cmdNetzwerkportLoeschenClick();
    void chkOverrideClick();
    void cboDruckmodusChange();
    void tbSchwaerzungChange();
    void pgDruckerChange(int index);
    void timTimerTimer();
    void MenuAutomatischClick();
    void MenuManuellClick();
    // The status record's copy shown on page 4; an invalid copy empties the page.
    void FillStatusPage(const TZwPrinterStatus& status);
    // DNS name, title and heading of each address (see ReadPrintServerInfo of
    // printing/ports/PrintServerSearch.h), with the busy cursor and the pages locked.
    bool ReadPrintServerInfo(const QStringList& addresses, QStringList& dnsNames, QStringList& titles,
                             QStringList& headings);
    // Cancel and Escape: the printer's port and parameter go back to those on entry.
    void reject() override;

private:
    QWidget* BuildGeneralPage();
    QWidget* BuildModelPage();
    QWidget* BuildConnectionsPage();
    QWidget* BuildControlPage();
    QWidget* BuildStatusPage();
    void OpenStatusConnection();
    void CloseStatusConnection();
    void SetStatusText(const char* key, bool alarm);
    void EndPrintServerSearch();
    void ShowSearchMessage(const char* key, int count, bool warning);
    void FillModelGrid();
    void LoadControlPage();
    void StoreControlPage();
    void UpdateCaption();
    void ShowParameter();
    TNetPorts* NetPorts() const;
    void Commit();

    TZwPrinters* m_pPrinters;
    TZwPrinter* m_pPrinter;
    TPrinterNameCheck* m_pNameCheck = nullptr;
    QString m_sDesignedCaption;
    QString m_sDesignedDarknessCaption;
    QString m_sCurrentPort;
    QString m_sCurrentParameter;
    QString m_sPortOnEntry;
    QString m_sParameterOnEntry;
    QString m_sCommittedPort;
    QString m_sCommittedParameter;
    int m_iLastPage = 0;
    // The last name check refused: a refusal while OK is being clicked (the button's
    // press takes the focus from the edit) stops that click from storing.
    bool m_bNameRefused = false;
    TPrintServerSearch* m_pSearch = nullptr;
    std::unique_ptr<TBusyCursor> m_pSearchCursor;
};

// Shows the properties dialog of a printer of the main window's printer list; 1 on OK
// (the printer changed and the list was saved), 2 otherwise (also while the program is
// quiet, and without a printer list).
int ShowPrinterPropertiesDialog(TZwPrinter* printer);
