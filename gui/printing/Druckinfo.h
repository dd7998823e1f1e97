#pragma once
// The job-information dialog: the messages of a print job, one row each with the icon
// of its kind (information, warning, error) and the text laid out by LayoutMessage.
// "Drucken" (1) prints, "Druck Abbrechen", Escape and the close button (2) stop the
// run; a job holding an error cannot be printed. The dialog has no Qt parent: it opens
// while the main window is disabled by the progress window, and a disabled parent would
// disable it too. It is centred over the main window instead.

#include <QDialog>
#include <QPixmap>
#include <QPointer>

class QPushButton;
class QTableWidget;
class TPrintJob;

class TfrmDruckinfo : public QDialog {
    Q_OBJECT
public:
    // Width of the text column the row heights are measured at; rows are at least
    // kMinRowHeight and at most kMaxRowHeight high.
    static constexpr int kTextWidth = 388;
    static constexpr int kMinRowHeight = 18;
    static constexpr int kMaxRowHeight = 500;
    static constexpr int kIconColumnWidth = 18;

    // pPrintJob may not be null (internal error); mainWindow only places the dialog.
    explicit TfrmDruckinfo(TPrintJob* pPrintJob, QWidget* mainWindow = nullptr);

    QTableWidget* sgDruckinfo = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdAbbrechen = nullptr;

    // The icon of a message kind (1 information, 2 warning, 3 error); null otherwise.
    static QPixmap KindIcon(int kind);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FillGrid();
    void SetColumnWidths();

    TPrintJob* m_pPrintJob;
    QPointer<QWidget> m_pMainWindow;
};

// The entry: the dialog for job over mainWindow; 1 print, 2 cancel. Refused (2, with a
// trace line) while the program is quiet.
int RunDruckinfoDialog(TPrintJob* job, QWidget* mainWindow);
