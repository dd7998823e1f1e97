#pragma once
// The list of configured printers: the first row adds a printer (the new-printer
// wizard), every further row is one printer of the main window's printer list with its
// model and connection, the default printer marked by its icon. The pop-up menu makes a
// printer the default, deletes it or opens its properties; a double click opens the
// properties (or the wizard on the first row). Every change is saved at once.
//
// While a print run is active the list cannot be changed: the run holds its printer,
// and deleting or altering that printer would pull it from under the job.

#include <QDialog>
#include <QString>

class QAction;
class QTableWidget;
class TZwPrinters;

class TfrmDruckerEinrichten : public QDialog {
    Q_OBJECT
public:
    // The help F1 opens (the form has no Help button).
    static constexpr int kHelpContext = 131400;

    // The row tags, stored as item data of a row's first cell; they choose the icon.
    enum TRowTag { tagPrinter = 0, tagDefault = 1, tagNewPrinter = 2 };
    // The item data role holding the tag.
    static constexpr int kTagRole = Qt::UserRole + 1;

    // printers may not be null.
    explicit TfrmDruckerEinrichten(TZwPrinters* printers, QWidget* parent = nullptr);

    QTableWidget* sgDrucker = nullptr;
    QAction* PrinterStandard = nullptr;
    QAction* PrinterDelete = nullptr;
    QAction* PrinterProperty = nullptr;

    // Rows as the list counts them: 0 is the header, 1 the new-printer row, 2 + i
    // printer i. The table itself has no header row, so row r is table row r - 1.
    int RowCount() const;
    int CurrentRow() const;
    void SelectRow(int row);
    QString CellText(int row, int column) const;
    // The tag of a row; -1 for the header and rows outside the list.
    int RowTag(int row) const;

    void FillPrinterGrid();
    void DeleteSelectedPrinter();

public slots:
    void ActionListUpdate();
    void PrinterStandardExecute();
    void PrinterDeleteExecute();
    void PrinterPropertyExecute();
    void sgDruckerDblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the list may be changed now (no print run active).
    bool ChangesAllowed() const;

    TZwPrinters* m_pPrinters;
};

// Shows the printer list of the main window's printers modally; its modal result (2
// when closed, also while the program is quiet or without a printer list).
int ShowDruckerEinrichtenDialog();
