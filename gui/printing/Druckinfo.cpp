/*
 * Shows a print job's messages in a two-column grid and lets the user go on or stop. The
 * constructor reads the messages once through FillGrid, the kind as a number in column 0 and the
 * text in column 1, and TDruckinfoDelegate turns those strings into icons and wrapped lines when a
 * cell is painted. Each text is laid out for the row height and again for painting, so both places
 * must use the same font, width and height limit or the lines no longer fit their row.
 */
#include "gui/printing/Druckinfo.h"

#include "core/TranslatedText.h"
#include "gui/printing/MessageLayout.h"
#include "gui/widgets/DialogSupport.h"
#include "gui/widgets/FormRows.h"
#include "platform/MessageBox.h"
#include "platform/Types.h"
#include "printing/PrintJob.h"

#include <QHBoxLayout>
#include <QImage>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <map>

namespace {

constexpr char kForm[] = "FRMDRUCKINFO";
constexpr int kIconSize = 16;

// The three icons, drawn by the program: a blue "i", a yellow triangle with "!", a red
// circle with a cross.
QImage DrawKindIcon(int kind)
{
    QImage image(kIconSize, kIconSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset runs from 0.5 to 15.5, so a one-pixel outline falls on whole pixels and
    // is not cut off at the image edge.
    const QRectF box(0.5, 0.5, kIconSize - 1, kIconSize - 1);
    QFont font;
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    switch (kind) {
    case TPrintJobMessage::pmInfo:
        p.setPen(QColor(0, 70, 160));
        p.setBrush(QColor(40, 120, 220));
        p.drawEllipse(box);
        p.setPen(Qt::white);
        p.drawText(box, Qt::AlignCenter, QStringLiteral("i"));
        break;
    case TPrintJobMessage::pmWarning: {
        const QPointF triangle[3] = {{kIconSize / 2.0, 0.5}, {kIconSize - 0.5, kIconSize - 0.5}, {0.5, kIconSize - 0.5}};
        p.setPen(QColor(150, 110, 0));
        p.setBrush(QColor(250, 200, 30));
        p.drawPolygon(triangle, 3);
        p.setPen(Qt::black);
        // Moving only the top edge down by 2 lowers the centred "!" by 1 pixel, towards the wider
        // part of the triangle.
        p.drawText(box.adjusted(0, 2, 0, 0), Qt::AlignCenter, QStringLiteral("!"));
        break;
    }
    case TPrintJobMessage::pmError:
        p.setPen(QColor(140, 0, 0));
        p.setBrush(QColor(210, 30, 30));
        p.drawEllipse(box);
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(5, 5), QPointF(kIconSize - 5, kIconSize - 5));
        p.drawLine(QPointF(kIconSize - 5, 5), QPointF(5, kIconSize - 5));
        break;
    default:
        break;
    }
    p.end();
    return image;
}

// White cells with black text, narrowed by a pixel on each side: column 0 the icon of
// the kind written in the cell, column 1 the laid-out message centred in the row.
class TDruckinfoDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The view uses one painter for many cells, so the font and pen set here must not leak
        // into the next one.
        painter->save();
        // The full rectangle is filled before it is narrowed, so the one-pixel margins are white
        // too.
        painter->fillRect(option.rect, Qt::white);
        const QRect cell = option.rect.adjusted(1, 0, -1, 0);
        const QString text = index.data(Qt::DisplayRole).toString();
        if (index.column() == 0) {
            // Text that is not a number converts to 0, for which KindIcon gives a null pixmap, and
            // the cell stays white.
            const QPixmap icon = TfrmDruckinfo::KindIcon(text.toInt());
            if (!icon.isNull())
                painter->drawPixmap(cell.topLeft() + QPoint(1, 1), icon);
        } else {
            // The fixed kTextWidth is used instead of the cell's width, because FillGrid measured
            // the row with it; a wider column therefore does not wrap the text anew.
            const TMessageLayout layout =
                LayoutMessage(text, option.font, TfrmDruckinfo::kTextWidth, TfrmDruckinfo::kMaxRowHeight);
            painter->setFont(option.font);
            painter->setPen(Qt::black);
            // A single 14-pixel line in an 18-pixel row starts (18 - 14) / 2 = 2 pixels below the
            // top.
            int y = cell.top() + (cell.height() - layout.height) / 2;
            for (const QString& line : layout.lines) {
                painter->drawText(QRect(cell.left(), y, cell.width(), layout.lineHeight),
                                  Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, line);
                y += layout.lineHeight;
            }
        }
        painter->restore();
    }
};

}  // namespace

QPixmap TfrmDruckinfo::KindIcon(int kind)
{
    // Kept as images: a pixmap may not outlive the application object.
    static std::map<int, QImage> icons;
    // Unknown kinds leave before the lookup, so they never add an entry to the cache.
    if (kind < TPrintJobMessage::pmInfo || kind > TPrintJobMessage::pmError)
        return QPixmap();
    auto it = icons.find(kind);
    if (it == icons.end())
        it = icons.emplace(kind, DrawKindIcon(kind)).first;
    return QPixmap::fromImage(it->second);
}

// The job is borrowed and read only during construction, so messages added to it later do not
// appear. The main window is held by a QPointer, which turns null if that window is destroyed
// first.
TfrmDruckinfo::TfrmDruckinfo(TPrintJob* pPrintJob, QWidget* mainWindow)
    : QDialog(nullptr), m_pPrintJob(pPrintJob), m_pMainWindow(mainWindow)
{
    TV_ASSERT(pPrintJob, "pPrintJob");
    setObjectName(QStringLiteral("TfrmDruckinfo"));
    setWindowTitle(FormText(kForm, "CAPTION"));
    setSizeGripEnabled(true);

    sgDruckinfo = new QTableWidget(0, 2, this);
    sgDruckinfo->setObjectName(QStringLiteral("sgDruckinfo"));
    sgDruckinfo->horizontalHeader()->setVisible(false);
    // Without a minimum of 0 the style's own minimum could widen the 18-pixel icon column; the
    // vertical header needs the same for the 18-pixel rows.
    sgDruckinfo->horizontalHeader()->setMinimumSectionSize(0);
    sgDruckinfo->verticalHeader()->setMinimumSectionSize(0);
    sgDruckinfo->verticalHeader()->setVisible(false);
    sgDruckinfo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgDruckinfo->setSelectionMode(QAbstractItemView::NoSelection);
    sgDruckinfo->setShowGrid(false);
    // The view does not take ownership of a delegate, so the grid is made its parent to have it
    // deleted.
    sgDruckinfo->setItemDelegate(new TDruckinfoDelegate(sgDruckinfo));
    // 18 + 388 + 20 = 426 pixels, the width at which SetColumnWidths gives the text column exactly
    // kTextWidth.
    sgDruckinfo->setMinimumSize(kIconColumnWidth + kTextWidth + 20, 200);

    cmdOk = new QPushButton(FormText(kForm, "cmdOk"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdAbbrechen = new QPushButton(FormText(kForm, "cmdAbbrechen"), this);
    cmdAbbrechen->setObjectName(QStringLiteral("cmdAbbrechen"));
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdAbbrechen);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sgDruckinfo, 1);
    layout->addLayout(buttons);

    // Decided once here; showEvent later reads this state to choose the focused button.
    cmdOk->setEnabled(!pPrintJob->HasErrorMessages());
    FillGrid();
    SetColumnWidths();
}

void TfrmDruckinfo::FillGrid()
{
    const int count = m_pPrintJob->GetMessageCount();
    // The rows must exist before setItem fills them; a job without messages leaves the grid empty.
    sgDruckinfo->setRowCount(count);
    TPrintJobMessage message;
    // A failed GetMessage ends the filling early, and the remaining rows stay without items.
    for (int row = 0; row < count && m_pPrintJob->GetMessage(row, message); ++row) {
        sgDruckinfo->setItem(row, 0, new QTableWidgetItem(QString::number(message.GetKind())));
        sgDruckinfo->setItem(row, 1, new QTableWidgetItem(message.GetText()));
        const TMessageLayout layout = LayoutMessage(message.GetText(), sgDruckinfo->font(), kTextWidth, kMaxRowHeight);
        // With 14-pixel lines, one line gives a row of 18 and three lines give 42.
        sgDruckinfo->setRowHeight(row, std::max(kMinRowHeight, layout.height));
    }
}

void TfrmDruckinfo::SetColumnWidths()
{
    sgDruckinfo->setColumnWidth(0, kIconColumnWidth);
    // A grid 600 pixels wide gives the text 600 - 18 - 20 = 562; a narrow one keeps 388, so the
    // column is never smaller than the measured width.
    sgDruckinfo->setColumnWidth(1, std::max(kTextWidth, sgDruckinfo->width() - kIconColumnWidth - 20));
}

void TfrmDruckinfo::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    SetColumnWidths();
}

void TfrmDruckinfo::showEvent(QShowEvent* event)
{
    if (m_pMainWindow) {
        QRect frame = frameGeometry();
        frame.moveCenter(m_pMainWindow->frameGeometry().center());
        move(frame.topLeft());
    }
    QDialog::showEvent(event);
    // A disabled button cannot take the focus, so with an error in the job it goes to the cancel
    // button.
    if (cmdOk->isEnabled())
        cmdOk->setFocus();
    else
        cmdAbbrechen->setFocus();
}

int RunDruckinfoDialog(TPrintJob* job, QWidget* mainWindow)
{
    // Asked before the form is built, so a quiet program creates no window and does not touch the
    // job.
    if (RefuseDialogWhileQuiet(QStringLiteral("TfrmDruckinfo")))
        return mrCancel;
    TfrmDruckinfo form(job, mainWindow);
    // Above the application-modal progress window, and the only window taking input.
    form.setWindowModality(Qt::ApplicationModal);
    return RunModalDialog(form);
}
