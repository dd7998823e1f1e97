#pragma once
// The ODBC error dialog: "ODBC Error" with one line per diagnostic record of the
// failed call (SQLSTATE, native code, message).

#include <QDialog>

class EOdbcError;
class QTreeWidget;

class TfrmOdbcError : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOdbcError(const EOdbcError& error, QWidget* parent = nullptr);

    QTreeWidget* tvRecords = nullptr;
};

void RunOdbcErrorDialog(const EOdbcError& error);
