/*
 * Shows the configured printers in a three-column table and turns menu, key and double-click input
 * into changes of the TZwPrinters list it was given. FillPrinterGrid rebuilds the table from that
 * list and stores a tag in each row; the other methods read tag and printer name back from the
 * table, so no second list has to be kept in step. Setting the default and deleting follow one
 * order: change the list, save it, refill the table, select a row again. Whether a change is
 * allowed is asked again at the moment of each action, because a print run can begin while the
 * dialog is open.
 */
#include "gui/printing/DruckerEinrichten.h"

#include "core/PrintRunActive.h"
#include "core/Services.h"
#include "core/TranslatedText.h"
#include "gui/printing/DruckerEigenschaften.h"
#include "gui/printing/DruckerNeu.h"
#include "gui/printing/PrinterListDialog.h"
#include "gui/widgets/DialogSupport.h"
#include "gui/widgets/FormRows.h"
#include "gui/widgets/HelpKey.h"
#include "platform/MessageBox.h"
#include "platform/Types.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinters.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr char kForm[] = "FRMDRUCKEREINRICHTEN";
constexpr int kIconSize = 16;
// 22 pixels, which leaves 3 on either side of the centred icon.
constexpr int kIconStrip = kIconSize + 6;

// The three row icons, drawn once: a printer, the same with a check mark (the
// default), and a printer with a plus sign (a new printer).
const std::array<QPixmap, 3>& RowIcons()
{
    // Drawn at the first call and kept for the program's life. A static at file level would be
    // built before the application object exists, which QPixmap does not allow.
    static const std::array<QPixmap, 3> icons = [] {
        std::array<QPixmap, 3> result;
        // The tag is also the index into the array, so the values of TRowTag must stay 0, 1 and 2.
        for (int tag = 0; tag < 3; ++tag) {
            QPixmap pixmap(kIconSize, kIconSize);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(QColor(40, 40, 40), 1));
            painter.setBrush(QColor(235, 235, 235));
            // With a pen one pixel wide, coordinates ending in .5 put the line on the middle of a
            // pixel; whole numbers would smear it over two when antialiasing is on.
            painter.drawRect(QRectF(4.5, 1.5, 7, 5));          // paper going in
            painter.setBrush(QColor(150, 150, 160));
            painter.drawRoundedRect(QRectF(1.5, 5.5, 13, 6), 1.5, 1.5);  // body
            painter.setBrush(Qt::white);
            painter.drawRect(QRectF(4.5, 10.5, 7, 4));         // label coming out
            // The mark is painted over the finished printer; tagPrinter matches neither branch and
            // keeps the plain picture.
            if (tag == TfrmDruckerEinrichten::tagDefault) {
                painter.setPen(QPen(QColor(0, 140, 0), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                QPainterPath tick;
                tick.moveTo(8, 11);
                tick.lineTo(11, 14);
                tick.lineTo(15.5, 7.5);
                painter.drawPath(tick);
            } else if (tag == TfrmDruckerEinrichten::tagNewPrinter) {
                painter.setPen(QPen(QColor(200, 120, 0), 2.2, Qt::SolidLine, Qt::RoundCap));
                painter.drawLine(QPointF(12, 8), QPointF(12, 15));
                painter.drawLine(QPointF(8.5, 11.5), QPointF(15.5, 11.5));
            }
            result[size_t(tag)] = pixmap;
        }
        return result;
    }();
    return icons;
}

// Cells on one line, vertically centred and cut with an ellipsis; navy text where the
// cell is not selected; in the first column a strip with the row's icon.
class TPrinterRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Paints the whole cell itself without calling the base class, so background, selection and
    // text colour are all decided here.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        // The view uses the same painter for the other cells too, so font and pen must be put back
        // at the end.
        painter->save();
        painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
        QRect textRect = option.rect.adjusted(2, 0, -2, 0);
        if (index.column() == 0) {
            const QRect strip(option.rect.left(), option.rect.top(), kIconStrip, option.rect.height());
            // The strip keeps the button colour in a selected row as well, so the icon stands on
            // the same background in both states.
            painter->fillRect(strip, option.palette.button());
            const int tag = index.data(TfrmDruckerEinrichten::kTagRole).toInt();
            // Guards the array access against a tag that has no icon; such a row is drawn with an
            // empty strip.
            if (tag >= 0 && tag < 3)
                painter->drawPixmap(strip.left() + (strip.width() - kIconSize) / 2,
                                    strip.top() + (strip.height() - kIconSize) / 2, RowIcons()[size_t(tag)]);
            // In a cell that begins at x = 0 the strip covers 0 to 21, so the text begins at 25.
            textRect.setLeft(strip.right() + 4);
        }
        painter->setFont(option.font);
        painter->setPen(selected ? option.palette.highlightedText().color() : QColor(Qt::darkBlue));
        const QString text = option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, textRect.width());
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        painter->restore();
    }

    // Makes room for what paint draws: at least 20 pixels of height for the 16-pixel icon, and 22
    // more of width in the column with the strip.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), kIconSize + 4));
        if (index.column() == 0)
            size.setWidth(size.width() + kIconStrip);
        return size;
    }
};

// The name is both the key of the caption and the object name; the parent owns the action.
QAction* NewAction(QWidget* parent, const char* name)
{
    auto* action = new QAction(FormText(kForm, name), parent);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

}  // namespace

// Builds the table and the actions first, then connects them, then fills the table and selects the
// new-printer row. ActionListUpdate uses all three actions, so they must exist before a selection
// change can reach it.
TfrmDruckerEinrichten::TfrmDruckerEinrichten(TZwPrinters* printers, QWidget* parent)
    : QDialog(parent), m_pPrinters(printers)
{
    TV_ASSERT(printers, "m_pPrinters");
    setObjectName(QStringLiteral("TfrmDruckerEinrichten"));
    SetFormHelpContext(this, kHelpContext);
    setWindowTitle(FormText(kForm, "CAPTION"));

    sgDrucker = new QTableWidget(0, 3, this);
    sgDrucker->setObjectName(QStringLiteral("sgDrucker"));
    sgDrucker->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgDrucker->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgDrucker->setSelectionMode(QAbstractItemView::SingleSelection);
    sgDrucker->setWordWrap(false);
    sgDrucker->verticalHeader()->setVisible(false);
    sgDrucker->horizontalHeader()->setStretchLastSection(true);
    QFont headerFont = sgDrucker->horizontalHeader()->font();
    headerFont.setBold(true);
    sgDrucker->horizontalHeader()->setFont(headerFont);
    sgDrucker->setItemDelegate(new TPrinterRowDelegate(sgDrucker));
    sgDrucker->setContextMenuPolicy(Qt::DefaultContextMenu);
    // Both objects are watched because keys arrive at the table, while a right click arrives at
    // its viewport.
    sgDrucker->installEventFilter(this);
    sgDrucker->viewport()->installEventFilter(this);

    PrinterStandard = NewAction(this, "PrinterStandard");
    PrinterDelete = NewAction(this, "PrinterDelete");
    PrinterProperty = NewAction(this, "PrinterProperty");
    connect(PrinterStandard, &QAction::triggered, this, &TfrmDruckerEinrichten::PrinterStandardExecute);
    connect(PrinterDelete, &QAction::triggered, this, &TfrmDruckerEinrichten::PrinterDeleteExecute);
    connect(PrinterProperty, &QAction::triggered, this, &TfrmDruckerEinrichten::PrinterPropertyExecute);
    connect(sgDrucker, &QTableWidget::currentCellChanged, this, &TfrmDruckerEinrichten::ActionListUpdate);
    connect(sgDrucker, &QTableWidget::cellDoubleClicked, this, &TfrmDruckerEinrichten::sgDruckerDblClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sgDrucker);
    resize(560, 300);

    FillPrinterGrid();
    SelectRow(1);
    sgDrucker->setColumnWidth(0, 200);
    sgDrucker->setColumnWidth(1, 200);
    ActionListUpdate();
}

// Counts the header as a row: with two printers the table has three rows and the result is 4, so 1
// to 3 can be selected.
int TfrmDruckerEinrichten::RowCount() const
{
    return sgDrucker->rowCount() + 1;
}

// Gives -1 and not 0 when no cell is current, since 0 would mean the header.
int TfrmDruckerEinrichten::CurrentRow() const
{
    const int row = sgDrucker->currentRow();
    return row < 0 ? -1 : row + 1;
}

// A row outside the list, the header included, is ignored and the selection stays as it is.
void TfrmDruckerEinrichten::SelectRow(int row)
{
    if (row >= 1 && row < RowCount())
        sgDrucker->setCurrentCell(row - 1, 0);
}

// Never fails for a missing cell: header or item may be null, and the text is then empty.
QString TfrmDruckerEinrichten::CellText(int row, int column) const
{
    if (row == 0) {
        const QTableWidgetItem* header = sgDrucker->horizontalHeaderItem(column);
        return header ? header->text() : QString();
    }
    const QTableWidgetItem* item = sgDrucker->item(row - 1, column);
    return item ? item->text() : QString();
}

int TfrmDruckerEinrichten::RowTag(int row) const
{
    const QTableWidgetItem* item = row >= 1 ? sgDrucker->item(row - 1, 0) : nullptr;
    return item ? item->data(kTagRole).toInt() : -1;
}

// Rebuilds the rows from m_pPrinters. It does not restore the selection, so a caller has to note
// the row beforehand and select it afterwards.
void TfrmDruckerEinrichten::FillPrinterGrid()
{
    const auto setRow = [this](int tableRow, const QString& name, const QString& model, const QString& port, int tag) {
        const QStringList cells{name, model, port};
        for (int column = 0; column < 3; ++column) {
            auto* item = new QTableWidgetItem(cells.at(column));
            if (column == 0)
                item->setData(kTagRole, tag);
            sgDrucker->setItem(tableRow, column, item);
        }
    };
    // Holds back the table's own signals, so ActionListUpdate is not run on half-filled rows. The
    // model is not blocked, and the view still follows its changes.
    const QSignalBlocker blocker(sgDrucker);
    // Cutting the table to one row drops the old printer rows before the new ones are added.
    sgDrucker->setRowCount(1);
    sgDrucker->setHorizontalHeaderLabels(
        {GetTranslatedText("IDT_NAME"), GetTranslatedText("IDT_MODELL"), GetTranslatedText("IDT_ANSCHLUSS")});
    setRow(0, GetTranslatedText("IDT_NEUERDRUCKER"), QString(), QString(), tagNewPrinter);
    sgDrucker->setRowCount(m_pPrinters->GetCount() + 1);
    for (int i = 0; i < m_pPrinters->GetCount(); ++i) {
        const TZwPrinter* printer = m_pPrinters->GetPrinter(i);
        // Printer 0 goes to table row 1, which is row 2 in the counting of SelectRow and CellText.
        setRow(i + 1, printer->GetName(), printer->GetModel(), printer->GetPort(),
               printer->IsDefault() ? tagDefault : tagPrinter);
    }
}

bool TfrmDruckerEinrichten::ChangesAllowed() const
{
    return !IsPrintRunActive();
}

void TfrmDruckerEinrichten::ActionListUpdate()
{
    // The test for a row of at least 1 is needed besides the tag: without a current row RowTag
    // gives -1, which also differs from tagNewPrinter.
    const bool enabled = ChangesAllowed() && RowTag(CurrentRow()) != tagNewPrinter && CurrentRow() >= 1;
    PrinterStandard->setEnabled(enabled);
    PrinterDelete->setEnabled(enabled);
    PrinterProperty->setEnabled(enabled);
}

void TfrmDruckerEinrichten::PrinterStandardExecute()
{
    // The enabled state may be out of date, because the start of a print run sends no signal to
    // this dialog. The other two action slots do the same.
    ActionListUpdate();
    if (!PrinterStandard->isEnabled())
        return;
    const int row = CurrentRow();
    // The list is addressed by the name in the first column, so printer names must be unique.
    m_pPrinters->SetDefaultPrinter(CellText(row, 0));
    m_pPrinters->SaveToRegistry();
    FillPrinterGrid();
    SelectRow(row);
}

void TfrmDruckerEinrichten::PrinterDeleteExecute()
{
    ActionListUpdate();
    if (PrinterDelete->isEnabled())
        DeleteSelectedPrinter();
}

// Checks neither the row nor the print run; both callers, the action and the Delete key, do so
// beforehand.
void TfrmDruckerEinrichten::DeleteSelectedPrinter()
{
    const int row = CurrentRow();
    const QString name = CellText(row, 0);
    const QString question =
        GetTranslatedText("IDT_DRUCKERLOESCHEN").replace(QStringLiteral("%s"), QLatin1Char('"') + name + QLatin1Char('"'));
    TProgramServices* services = Services();
    const int answer = services ? services->ShowMessage(question, int(TMsgIcon::Question), mbYesNo)
                                : ShowMessageBox(question, QString(), TMsgIcon::Question, mbYesNo);
    if (answer != mrYes)
        return;
    // Uses the name read before the question was asked, not the row that is current now.
    m_pPrinters->DeletePrinter(name);
    m_pPrinters->SaveToRegistry();
    FillPrinterGrid();
    // Keeps the position or moves up at the end: after deleting row 4 of three printers RowCount
    // is 4, so row 3 is selected. When the last printer goes, this is the new-printer row.
    SelectRow(std::min(row, RowCount() - 1));
    ActionListUpdate();
}

void TfrmDruckerEinrichten::PrinterPropertyExecute()
{
    ActionListUpdate();
    if (!PrinterProperty->isEnabled())
        return;
    const int row = CurrentRow();
    TZwPrinter* printer = m_pPrinters->FindPrinter(CellText(row, 0));
    // The name from the table may have no match in the list; then there is nothing to edit.
    if (!printer)
        return;
    // The dialog can change name, port and default mark, so the rows are read again after OK;
    // after Cancel the table is left alone.
    if (ShowPrinterPropertiesDialog(printer) == mrOk) {
        FillPrinterGrid();
        SelectRow(row);
    }
}

void TfrmDruckerEinrichten::sgDruckerDblClick()
{
    const int row = CurrentRow();
    if (row < 1)
        return;
    if (RowTag(row) != tagNewPrinter) {
        PrinterPropertyExecute();
        return;
    }
    // The new-printer row is not covered by the actions, which are disabled on it, so the print
    // run has to be checked here.
    if (!ChangesAllowed())
        return;
    if (ShowDruckerNeuDialog() == mrOk) {
        FillPrinterGrid();
        SelectRow(row);
    }
}

// Handles the Delete key and the pop-up menu, and passes everything else on to QDialog.
bool TfrmDruckerEinrichten::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == sgDrucker && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            const int row = CurrentRow();
            if (row >= 1 && RowTag(row) != tagNewPrinter && ChangesAllowed())
                DeleteSelectedPrinter();
            // The key counts as handled even when nothing may be deleted, so the table does not
            // get it in that case either.
            return true;
        }
    }
    // The mouse opens the menu on the row under it; the menu key (or Shift+F10) on the
    // grid opens it for the selected row.
    const bool byMouse = watched == sgDrucker->viewport();
    if ((byMouse || watched == sgDrucker) && event->type() == QEvent::ContextMenu) {
        const auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        QPoint at = menuEvent->globalPos();
        if (byMouse) {
            // rowAt gives -1 below the last row; the menu then opens for the row already selected.
            const int tableRow = sgDrucker->rowAt(menuEvent->pos().y());
            if (tableRow >= 0)
                SelectRow(tableRow + 1);
        } else if (sgDrucker->currentRow() >= 0) {
            // The menu key has no meaningful mouse position, so the menu is placed on the middle
            // of the selected row's first cell.
            const QRect cell = sgDrucker->visualRect(sgDrucker->model()->index(sgDrucker->currentRow(), 0));
            at = sgDrucker->viewport()->mapToGlobal(cell.center());
        }
        // Needed even when the click did not change the selection, since a print run may have
        // begun or ended since the last update.
        ActionListUpdate();
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("PopupMenu"));
        menu.addAction(PrinterStandard);
        menu.addAction(PrinterDelete);
        menu.addAction(PrinterProperty);
        // exec returns after the menu has closed, so the menu can live on the stack. The actions
        // belong to the dialog and outlast it.
        menu.exec(at);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

int ShowDruckerEinrichtenDialog()
{
    return RunPrinterListDialog<TfrmDruckerEinrichten>(QStringLiteral("TfrmDruckerEinrichten"));
}
