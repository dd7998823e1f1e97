#pragma once
// The print dialog of an interactive print run: printer, counts, darkness, print
// direction and mirror on the first page, the label's print settings on the second.
// Settings the chosen printer overrides show the printer's values and are locked. OK
// writes the choices into the run's description and the print settings back into the
// label page (one undo step); Cancel changes nothing.
//
// Pages: 0 General Settings (help context 131218), 1 Options (131219).

#include "gui/widgets/PrintControls.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class TClickablePicture;
class TEtikette;
class TPrintJobDescription;
class TZwPrinter;

class TfrmDrucken : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 131218;
    enum TPage { pageGeneral = 0, pageOptions = 1 };

    // Asks for the output file: (dialog, suggested name) -> the chosen path, empty when
    // cancelled. Tests install one; the default is a non-native save dialog.
    using TSaveDialogRunner = std::function<QString(QWidget* parent)>;
    // Installs runner for every later dialog (an empty one restores the save dialog)
    // and returns the one installed before.
    static TSaveDialogRunner SetSaveDialogRunner(TSaveDialogRunner runner);

    // pEtikette may not be null (internal error); the description receives the choices
    // on OK. The flags: a print list gives the labels, the copies, the blank labels.
    TfrmDrucken(TEtikette* pEtikette, TPrintJobDescription* pPrintJobDescription, bool listGivesLabels,
                bool listGivesCopies, bool listGivesBlankLabels, QWidget* parent = nullptr);

    QTabWidget* pgOption = nullptr;
    // General Settings.
    QComboBox* cboDrucker = nullptr;
    QSpinBox* edAnzahlEtiketten = nullptr;
    QSpinBox* edAnzahlKopien = nullptr;
    QSpinBox* edAnzahlLeeretiketten = nullptr;
    QLabel* lblSchwaerzung = nullptr;
    QSlider* tbSchwaerzung = nullptr;
    TClickablePicture* imgHell = nullptr;
    TClickablePicture* imgDunkel = nullptr;
    QRadioButton* rbFussVoraus = nullptr;
    QRadioButton* rbRechtsVoraus = nullptr;
    QRadioButton* rbKopfVoraus = nullptr;
    QRadioButton* rbLinksVoraus = nullptr;
    QCheckBox* chkGespiegelt = nullptr;
    QLabel* imgPreview = nullptr;
    QCheckBox* chkInFile = nullptr;
    // Options.
    QLabel* lblDruckverfahren = nullptr;
    QComboBox* cboDruckverfahren = nullptr;
    QLabel* lblEtikettenmaterial = nullptr;
    QComboBox* cboEtikettenmaterial = nullptr;
    QLabel* lblDruckmodus = nullptr;
    QComboBox* cboDruckmodus = nullptr;
    QCheckBox* chkPause = nullptr;
    QLabel* lblAnzahl = nullptr;
    QSpinBox* edtAnzahl = nullptr;
    QLabel* lblDruckgeschwindigkeit = nullptr;
    QComboBox* cboDruckgeschwindigkeit = nullptr;
    QLabel* lblDruckgeschwindigkeitDefault = nullptr;
    QLabel* lblVorschubgeschwindigkeit = nullptr;
    QComboBox* cboVorschubgeschwindigkeit = nullptr;
    QLabel* lblVorschubgeschwindigkeitDefault = nullptr;
    QLabel* lblRueckzuggeschwindigkeit = nullptr;
    QComboBox* cboRueckzuggeschwindigkeit = nullptr;
    QLabel* lblRueckzuggeschwindigkeitDefault = nullptr;
    QLabel* lblDeaktInfo = nullptr;

    QPushButton* cmdOk = nullptr;
    QPushButton* cmdAbbrechen = nullptr;
    QPushButton* cmdHelp = nullptr;

    // The printer of the selected entry; null when the list is empty.
    TZwPrinter* SelectedPrinter() const;

public slots:
    void FormActivate();
    void rbFussVorausClick() { DrawPreview(); }
    void rbLinksVorausClick() { DrawPreview(); }
    void rbKopfVorausClick() { DrawPreview(); }
    void rbRechtsVorausClick() { DrawPreview(); }
    void chkGespiegeltClick() { DrawPreview(); }
    void cmdOkClick();
    void cmdAbbrechenClick();
    void cmdHelpClick();
    void tbSchwaerzungChange();
    void cboDruckmodusChange();
    void cboDruckerChange();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildGeneralPage();
    QWidget* BuildOptionsPage();
    void FillPrinterList();
    void DrawPreview();
    int CheckedOrientation() const;
    TDirectionButtons DirectionButtons() const;
    // The output file of OK: empty when not printing to a file; false when the user
    // cancelled or the path cannot take the job (the dialog stays open).
    bool AskOutputFile(QString& fileName);
    void WriteDescription(const QString& fileName);
    void WriteLabelPage();

    TEtikette* m_pEtikette;
    TPrintJobDescription* m_pPrintJobDescription;
    // The printer of each entry of cboDrucker.
    std::vector<TZwPrinter*> m_printers;
    QString m_sDarknessCaption;
    bool m_bActivated = false;
    // The mode group as the print-module lock and the printer leave it.
    bool m_bModeGroupEnabled = true;
};

// The entry of the run (ShowDruckenDialog): the form over mainWindow; 1 prints, 2 not.
// Refused (2, with a trace line) while the program is quiet.
int RunDruckenDialog(TEtikette* document, TPrintJobDescription* description, bool listPresent,
                     bool listWithoutDatabaseFields, bool listWithBlankLabels, QWidget* mainWindow);
