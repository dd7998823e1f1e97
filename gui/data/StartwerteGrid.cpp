#include "gui/data/StartwerteGrid.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>

#include <algorithm>
#include <vector>

// The cells in grid coordinates: m_aCells[row][column], row 0 and column 0 included;
// the view sees the data cells, and row 0 and column 0 as its headers.
class TStartwerteGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_iRows - 1; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_iCols - 1; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return Cell(index.column() + 1, index.row() + 1);
        return {};
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole || !index.isValid())
            return false;
        SetCell(index.column() + 1, index.row() + 1, value.toString());
        return true;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role == Qt::DisplayRole && orientation == Qt::Vertical && m_pRowNames)
            return ElidedRowName(Cell(0, section + 1));
        if (role == Qt::DisplayRole)
            return orientation == Qt::Horizontal ? Cell(section + 1, 0) : Cell(0, section + 1);
        // A row name cut to its column shows whole as the tool tip.
        if (role == Qt::ToolTipRole && orientation == Qt::Vertical) {
            const QString name = Cell(0, section + 1);
            if (m_pRowNames && ElidedRowName(name) != name)
                return QString(name).replace(QLatin1Char('\n'), QLatin1Char(' '));
            return {};
        }
        if (role == Qt::TextAlignmentRole && orientation == Qt::Vertical)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::NoItemFlags;
    }

    // The header that shows the row names; they are elided line by line to its width.
    void SetRowNameHeader(const QHeaderView* header) { m_pRowNames = header; }

    int Cols() const { return m_iCols; }
    int Rows() const { return m_iRows; }

    QString Cell(int column, int row) const
    {
        if (row < 0 || row >= m_iRows || column < 0 || column >= m_iCols)
            return {};
        const std::vector<QString>& cells = m_aCells[row];
        return column < int(cells.size()) ? cells[column] : QString();
    }

    void SetCell(int column, int row, const QString& text)
    {
        if (row < 0 || row >= m_iRows || column < 0 || column >= m_iCols)
            return;
        std::vector<QString>& cells = m_aCells[row];
        if (int(cells.size()) <= column) {
            if (text.isEmpty())
                return;
            cells.resize(column + 1);
        }
        if (cells[column] == text)
            return;
        cells[column] = text;
        if (row == 0 && column > 0)
            emit headerDataChanged(Qt::Horizontal, column - 1, column - 1);
        else if (column == 0 && row > 0)
            emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
        else if (row > 0 && column > 0)
            emit dataChanged(index(row - 1, column - 1), index(row - 1, column - 1));
    }

    void SetCols(int count)
    {
        count = std::max(1, count);
        if (count == m_iCols)
            return;
        if (count > m_iCols) {
            beginInsertColumns({}, m_iCols - 1, count - 2);
            m_iCols = count;
            endInsertColumns();
        } else {
            beginRemoveColumns({}, count - 1, m_iCols - 2);
            m_iCols = count;
            // Rows keep their texts only up to the new width, so a column added again
            // comes back empty.
            for (std::vector<QString>& cells : m_aCells)
                if (int(cells.size()) > count)
                    cells.resize(count);
            endRemoveColumns();
        }
    }

    void SetRows(int count)
    {
        count = std::max(1, count);
        if (count == m_iRows)
            return;
        if (count > m_iRows) {
            beginInsertRows({}, m_iRows - 1, count - 2);
            m_iRows = count;
            m_aCells.resize(count);
            m_aRowObjects.resize(count, nullptr);
            endInsertRows();
        } else {
            beginRemoveRows({}, count - 1, m_iRows - 2);
            m_iRows = count;
            m_aCells.resize(count);
            m_aRowObjects.resize(count);
            endRemoveRows();
        }
    }

    TRowInfo* RowObject(int row) const { return row >= 0 && row < m_iRows ? m_aRowObjects[row] : nullptr; }
    void SetRowObject(int row, TRowInfo* info)
    {
        if (row >= 0 && row < m_iRows)
            m_aRowObjects[row] = info;
    }

private:
    // Each line of the name cut with an ellipsis where the row-name column ends (a name
    // of two lines would otherwise be cut after its first as one run of text).
    QString ElidedRowName(const QString& name) const
    {
        const int margin = 2 * m_pRowNames->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, m_pRowNames);
        const int width = m_pRowNames->width() - margin;
        const QFontMetrics metrics(m_pRowNames->font());
        QStringList lines = name.split(QLatin1Char('\n'));
        for (QString& line : lines)
            line = metrics.elidedText(line, Qt::ElideRight, width);
        return lines.join(QLatin1Char('\n'));
    }

    const QHeaderView* m_pRowNames = nullptr;
    int m_iCols = 1;
    int m_iRows = 1;
    // Rows hold their cells up to the last one written; the rest read as empty.
    std::vector<std::vector<QString>> m_aCells{1};
    std::vector<TRowInfo*> m_aRowObjects{1, nullptr};
};

namespace {

constexpr int kTextMargin = 2;
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kLightGrey(0xF0, 0xF0, 0xF0);

// Draws the data cells and runs the in-place line editor.
class TStartwerteCellDelegate : public QStyledItemDelegate {
public:
    explicit TStartwerteCellDelegate(TStartwerteGrid* grid) : QStyledItemDelegate(grid), m_pGrid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int column = index.column() + 1;
        const int row = index.row() + 1;
        const bool selected = option.state & QStyle::State_Selected;
        const bool focused = m_pGrid->hasFocus();
        const bool evenRow = row % 2 == 0;

        QColor background = evenRow ? kLightGrey : QColor(Qt::white);
        QColor text = kNavy;
        if (selected) {
            if (focused) {
                background = option.palette.color(QPalette::Active, QPalette::Highlight);
                text = option.palette.color(QPalette::Active, QPalette::HighlightedText);
            } else {
                text = Qt::black;
            }
        }
        if (m_pGrid->isTextRefused && m_pGrid->isTextRefused(column, row))
            text = Qt::red;

        painter->save();
        painter->fillRect(option.rect, background);
        if (selected && !focused) {
            painter->setPen(Qt::black);
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        const QRect textRect = option.rect.adjusted(kTextMargin, 0, -kTextMargin, 0);
        QString line = index.data(Qt::DisplayRole).toString();
        line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        painter->setFont(option.font);
        painter->setPen(text);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          option.fontMetrics.elidedText(line, Qt::ElideRight, textRect.width()));
        painter->restore();
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setObjectName(QStringLiteral("sgDataEditor"));
        editor->setFrame(false);
        // An open editor must not look like a selected cell of a grid without the focus
        // (black on white in a thin black frame): typing there would seem to go into the
        // cell while the focus is elsewhere.
        editor->setStyleSheet(QStringLiteral("QLineEdit { border: 2px solid palette(highlight); padding: 0px; }"));
        m_pGrid->EditorOpened(editor);
        const int column = index.column() + 1;
        const int row = index.row() + 1;
        if (m_pGrid->onGetEditText)
            m_pGrid->onGetEditText(column, row);
        TStartwerteGrid* grid = m_pGrid;
        QObject::connect(editor, &QLineEdit::textEdited, grid, [grid, column, row](const QString& text) {
            grid->SetCell(column, row, text);
            if (grid->onSetEditText)
                grid->onSetEditText(column, row, text);
        });
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The cell follows every change of the editor's text, so a repaint of the cell
        // must not put the text back (that would move the cursor to the end).
        auto* line = static_cast<QLineEdit*>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        if (line->text() != text)
            line->setText(text);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = qobject_cast<QLineEdit*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape) {
                const QModelIndex index = m_pGrid->currentIndex();
                if (m_pGrid->onEditEscape && index.isValid())
                    m_pGrid->onEditEscape(index.column() + 1, index.row() + 1);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                return true;
            }
            if (m_pGrid->EditorKey(editor, key->key(), key->modifiers()))
                return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    TStartwerteGrid* m_pGrid;
};

}  // namespace

TStartwerteGrid::TStartwerteGrid(QWidget* parent) : QTableView(parent), m_pModel(new TStartwerteGridModel(this))
{
    setModel(m_pModel);
    setItemDelegate(new TStartwerteCellDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setCornerButtonEnabled(false);

    QHeaderView* top = horizontalHeader();
    top->setSectionResizeMode(QHeaderView::Interactive);
    top->setMinimumSectionSize(1);
    top->setHighlightSections(false);
    top->setTextElideMode(Qt::ElideRight);
    QFont bold = top->font();
    bold.setBold(true);
    top->setFont(bold);
    top->setFixedHeight(20);

    QHeaderView* left = verticalHeader();
    left->setSectionResizeMode(QHeaderView::Interactive);
    left->setMinimumSectionSize(1);
    left->setDefaultSectionSize(20);
    left->setHighlightSections(false);
    // The model elides the row names itself, line by line.
    left->setTextElideMode(Qt::ElideNone);
    left->setFixedWidth(110);
    m_pModel->SetRowNameHeader(left);

    // The corner is cell (0, 0): the header names the column of row names.
    m_pCorner = findChild<QAbstractButton*>();
    if (m_pCorner)
        m_pCorner->installEventFilter(this);

    connect(qApp, &QApplication::focusChanged, this, &TStartwerteGrid::FocusChanged);
}

TStartwerteGrid::~TStartwerteGrid() = default;

int TStartwerteGrid::ColCount() const { return m_pModel->Cols(); }
int TStartwerteGrid::RowCount() const { return m_pModel->Rows(); }
void TStartwerteGrid::SetColCount(int count) { m_pModel->SetCols(count); }
void TStartwerteGrid::SetRowCount(int count) { m_pModel->SetRows(count); }
QString TStartwerteGrid::Cell(int column, int row) const { return m_pModel->Cell(column, row); }

void TStartwerteGrid::SetCell(int column, int row, const QString& text)
{
    m_pModel->SetCell(column, row, text);
    if (column == 0 && row == 0 && m_pCorner)
        m_pCorner->update();
}

TRowInfo* TStartwerteGrid::RowObject(int row) const { return m_pModel->RowObject(row); }
void TStartwerteGrid::SetRowObject(int row, TRowInfo* info) { m_pModel->SetRowObject(row, info); }

void TStartwerteGrid::SetFirstColWidth(int width) { verticalHeader()->setFixedWidth(width); }

int TStartwerteGrid::FirstColWidth() const { return verticalHeader()->width(); }

int TStartwerteGrid::RowNamesWidth() const
{
    const QHeaderView* header = verticalHeader();
    const QFontMetrics metrics(header->font());
    int widest = 0;
    for (int row = 1; row < RowCount(); ++row)
        for (const QString& line : Cell(0, row).split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line));
    // The margins the header leaves on both sides of its text.
    return widest + 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 1;
}

void TStartwerteGrid::SetDataColWidth(int width)
{
    // Every data column has the same width: one default size instead of a resize per
    // column keeps a list of many series quick to open.
    horizontalHeader()->setDefaultSectionSize(std::max(1, width));
}

int TStartwerteGrid::DataColWidth() const { return horizontalHeader()->defaultSectionSize(); }

void TStartwerteGrid::SetRowHeight(int row, int height)
{
    if (row == 0)
        horizontalHeader()->setFixedHeight(height);
    else if (row > 0 && row < RowCount())
        verticalHeader()->resizeSection(row - 1, height);
}

int TStartwerteGrid::RowHeight(int row) const
{
    if (row == 0)
        return horizontalHeader()->height();
    return row < RowCount() ? verticalHeader()->sectionSize(row - 1) : 0;
}

int TStartwerteGrid::Col() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.column() + 1 : 0;
}

int TStartwerteGrid::Row() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() + 1 : 0;
}

bool TStartwerteGrid::SelectCell(int column, int row)
{
    const QModelIndex index = m_pModel->index(row - 1, column - 1);
    if (!index.isValid())
        return false;
    if (index != currentIndex() && !AllowMoveTo(index))
        return false;
    setCurrentIndex(index);
    return true;
}

void TStartwerteGrid::SetCurrentCell(int column, int row)
{
    const QModelIndex index = m_pModel->index(row - 1, column - 1);
    if (index.isValid())
        setCurrentIndex(index);
}

QLineEdit* TStartwerteGrid::Editor() const
{
    return state() == EditingState ? m_pEditor.data() : nullptr;
}

void TStartwerteGrid::EditorOpened(QLineEdit* editor) { m_pEditor = editor; }

void TStartwerteGrid::EditCurrentCell()
{
    if (currentIndex().isValid())
        edit(currentIndex());
}

bool TStartwerteGrid::EditorKey(QLineEdit* editor, int key, Qt::KeyboardModifiers modifiers)
{
    const bool navigation = key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return ||
                            key == Qt::Key_Enter;
    if (!navigation)
        return false;
    if (onKeyDown && onKeyDown(key, modifiers))
        return true;
    // Tab and Shift+Tab move to the next or previous cell as they do without the
    // editor; the editor closes when the current cell changes.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        const bool back = key == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier);
        const QModelIndex next = moveCursor(back ? MovePrevious : MoveNext, modifiers);
        if (next.isValid() && next != currentIndex())
            setCurrentIndex(next);
        return true;
    }
    Q_UNUSED(editor);
    return false;
}

void TStartwerteGrid::keyPressEvent(QKeyEvent* event)
{
    if (onKeyDown && onKeyDown(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TStartwerteGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && index != currentIndex() && !AllowMoveTo(index)) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void TStartwerteGrid::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging a range moves the current cell along, so it asks as a click does.
    if (event->buttons() & Qt::LeftButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && index != currentIndex() && !AllowMoveTo(index)) {
            event->accept();
            return;
        }
    }
    QTableView::mouseMoveEvent(event);
}

QModelIndex TStartwerteGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex next = QTableView::moveCursor(action, modifiers);
    if (next.isValid() && next != currentIndex() && !AllowMoveTo(next))
        return currentIndex();
    return next;
}

bool TStartwerteGrid::AllowMoveTo(const QModelIndex& index)
{
    if (!onSelectCell || m_bAsking)
        return !m_bAsking;
    // The hook may show a message box, whose events must not start a second move.
    m_bAsking = true;
    const bool allowed = onSelectCell(index.column() + 1, index.row() + 1);
    m_bAsking = false;
    return allowed;
}

void TStartwerteGrid::FocusChanged(QWidget* old, QWidget* now)
{
    const auto inGrid = [this](QWidget* w) { return w && (w == this || isAncestorOf(w)); };
    // Only a move to another control of the dialog leaves the grid; closing the dialog
    // or switching to another program does not.
    if (inGrid(old) && now && !inGrid(now) && now->window() == window() && onExit && !m_bAsking) {
        m_bAsking = true;
        onExit();
        m_bAsking = false;
    }
}

bool TStartwerteGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pCorner && event->type() == QEvent::Paint) {
        PaintCorner(m_pCorner);
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void TStartwerteGrid::PaintCorner(QWidget* corner)
{
    QStyleOptionHeader option;
    option.initFrom(corner);
    // The corner button is disabled (a click would select every cell), but its text is
    // a header like the others.
    option.state |= QStyle::State_Enabled | QStyle::State_Raised;
    option.palette = horizontalHeader()->palette();
    option.rect = corner->rect();
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.text = Cell(0, 0);
    option.textAlignment = Qt::AlignCenter;
    QPainter painter(corner);
    painter.setFont(horizontalHeader()->font());
    option.fontMetrics = painter.fontMetrics();
    corner->style()->drawControl(QStyle::CE_Header, &option, &painter, corner);
}
