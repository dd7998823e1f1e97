#pragma once
// The criteria query dialog: one row per query name (its label and an edit for the
// value), at least the eight designed rows, the unused ones hidden. OK writes the
// edits' texts into the values in row order; Cancel, Escape and closing the window
// leave the values as they were.

#include <QDialog>
#include <QStringList>

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmDatenbankabfrage : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDesignedRows = 8;

    // Pads values with empty texts to the number of query names.
    TfrmDatenbankabfrage(const QStringList& queryNames, QStringList& values, QWidget* parent = nullptr);

    int GetRowCount() const { return int(m_edtSelCrit.size()); }
    // Rows count from 1 as the designed controls lbl1 .. lbl8 and edtSelCrit1 .. 8 do.
    QLabel* lbl(int row) const { return m_lbl[std::size_t(row - 1)]; }
    QLineEdit* edtSelCrit(int row) const { return m_edtSelCrit[std::size_t(row - 1)]; }

    QPushButton* cmdOk = nullptr;
    QPushButton* cmdAbbrechen = nullptr;
    QPushButton* cmdHelp = nullptr;

public slots:
    void FormShow();
    void cmdOkClick();
    void cmdAbbrechenClick();
    void cmdHelpClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QStringList& m_Values;
    std::vector<QLabel*> m_lbl;
    std::vector<QLineEdit*> m_edtSelCrit;
};

// Creates the dialog for the call, shows it modally and returns mrOk or mrCancel.
int RunDatenbankabfrageDialog(const QStringList& queryNames, QStringList& values);
