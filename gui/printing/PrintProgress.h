#pragma once
// The progress window of a print job: four progress rows (printer information,
// preparation, sending, printout), the two size texts, the printout text and Cancel.
// The job makes it (through the progress factory InstallPrintDialogs installs) and
// frees it when it ends.
//
// A run that is not silent shows the window application-modal at the lower right of
// the main window and keeps the main window disabled while the window exists; the
// window therefore has no Qt parent (a disabled parent would disable it too) and keeps
// the main window only for placement and enabling. A silent run's window is never
// shown, leaves the main window alone and is never cancelled.
//
// The setters store, clamped into each bar's range; a shown window takes the values at
// most every kRefreshMs and repaints through update(), delivered by the run's waits.

#include "printing/PrintJob.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class TfrmPrintProgress : public QWidget, public TPrintProgress {
    Q_OBJECT
public:
    // mainWindow: placed against and disabled while this exists (may be null).
    TfrmPrintProgress(QWidget* mainWindow, bool silent);
    ~TfrmPrintProgress() override;

    QLabel* lblDruckerinfo = nullptr;
    QProgressBar* pbDruckerinfo = nullptr;
    QLabel* lblVorbereiten = nullptr;
    QProgressBar* pbVorbereiten = nullptr;
    QLabel* lblTotalSize = nullptr;
    QLabel* lblSenden = nullptr;
    QProgressBar* pbSenden = nullptr;
    QLabel* lblSentSize = nullptr;
    QLabel* lblAusdruck = nullptr;
    QProgressBar* pbAusdruck = nullptr;
    QLabel* lblAusdruckEx = nullptr;
    QLabel* lblNoPrinterStatus1 = nullptr;
    QLabel* lblNoPrinterStatus2 = nullptr;
    QLabel* lblNoPrinterStatus3 = nullptr;
    QPushButton* cmdAbbrechen = nullptr;

    // TPrintProgress.
    void SetPrinterInfoMax(int max) override;
    void SetPrinterInfoPosition(int position) override;
    void SetPrepareMax(int max) override;
    void SetPreparePosition(int position) override;
    void SetSendMax(int max) override;
    void SetSendPosition(int position) override;
    void SetTotalSize(int kb) override;
    void SetSentSize(int kb) override;
    void SetPrintedMax(int max) override;
    void SetPrintedPosition(int position) override;
    void SetPrintedRange(int before, int count) override;
    bool IsCancelled() const override { return m_bCancelled; }

    bool IsSilent() const { return m_bSilent; }
    // Shows the window (not for a silent run): application-modal, placed at the main
    // window's lower right.
    void ShowForRun();
    // Cancelled, hidden, and the main window enabled and focused again (not silent).
    void Cancel();
    // Where the window asks to sit for a main window frame and its own size.
    static QPoint PlacementFor(const QRect& mainFrame, const QSize& ownSize);

    // How often a shown window takes new values, at most.
    static constexpr int kRefreshMs = 50;
    // Brings the stored values into the bars and texts now (the refresh timer of a
    // shown window and showing it do so otherwise).
    void ShowValues();

public slots:
    void cmdAbbrechenClick() { Cancel(); }

protected:
    // Windows the run opens over the disabled main window (message boxes) are enabled
    // again as they are shown.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;


private:
    // The four bars, then the two size texts.
    enum TGauge { kPrinterInfo, kPrepare, kSend, kPrinted, kGauges, kTotalSize = kGauges, kSentSize };
    struct TGaugeValue {
        int max = 100;
        int position = 0;
    };
    void SetGaugeMax(TGauge gauge, int max);
    void SetGaugePosition(TGauge gauge, int position);
    // Starts the refresh timer of a shown window.
    void Refresh();
    void ApplyGauge(int gauge);
    void SetPrintedText();
    void ReleaseMainWindow();

    QPointer<QWidget> m_pMainWindow;
    // The program's window that was active when the job was made, activated again
    // when this goes.
    QPointer<QWidget> m_pPreviouslyActive;
    const bool m_bSilent;
    bool m_bCancelled = false;
    bool m_bMainDisabled = false;
    TGaugeValue m_gauges[kGauges];
    int m_totalKb = 0;
    int m_sentKb = 0;
    // The printout's range of the current job (SetPrintedRange); none: positions as given.
    int m_printedBefore = 0;
    int m_printedCount = -1;
    QTimer* m_pRefresh = nullptr;
};

// The progress factory of the program: a TfrmPrintProgress against mainWindow, shown
// unless silent.
std::unique_ptr<TPrintProgress> MakePrintProgress(QWidget* mainWindow, bool silent);
