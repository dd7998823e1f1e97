/*
 * Shows the diagnostic records of a failed ODBC call as rows of a flat list and waits until the
 * user closes it. The constructor copies the records into list items, so the form does not need
 * the error object once it is built; RunOdbcErrorDialog creates the form on the stack and runs it
 * modally.
 */
#include "gui/data/OdbcErrorDialog.h"

#include "core/TranslatedText.h"
#include "gui/widgets/DialogSupport.h"
#include "platform/odbc/OdbcError.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmOdbcError::TfrmOdbcError(const EOdbcError& error, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("ODBC Error"));
    tvRecords = new QTreeWidget(this);
    tvRecords->setRootIsDecorated(false);
    tvRecords->setHeaderLabels({GetTranslatedText("IDT_ODBCERRORSTATE"), GetTranslatedText("IDT_ODBCERRORNATIVE"),
                                GetTranslatedText("IDT_ODBCERRORMESSAGE")});
    for (const TOdbcDiagRecord& record : error.GetRecords())
        tvRecords->addTopLevelItem(
            new QTreeWidgetItem({record.sqlState, QString::number(record.nativeCode), record.message}));
    tvRecords->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

    // Layout, list and button box are children of the dialog and are deleted with it.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tvRecords);
    layout->addWidget(buttons);
    resize(640, 240);
}

void RunOdbcErrorDialog(const EOdbcError& error)
{
    TfrmOdbcError form(error);
    RunModalDialog(form);
}
