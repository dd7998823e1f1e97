#pragma once
// The string grid of the start values and print list dialog. It speaks in the grid's
// own coordinates, Cell(column, row), with row 0 (the series headers) and column 0
// (the row names) fixed: they are the view's header sections, so they stay in sight
// while the data scrolls. Data cells are edited in place by a line editor.
//
// The form decides through hooks: whether the current cell may move (asked before
// every move by mouse, keys or SelectCell), what happens when the editor opens and on
// every change of its text, Escape in the editor, the keys it wants for itself, and
// which cells show their text in red.

#include <QLineEdit>
#include <QPointer>
#include <QTableView>

#include <functional>

class TStartwerteGridModel;
struct TRowInfo;

class TStartwerteGrid : public QTableView {
    Q_OBJECT
public:
    explicit TStartwerteGrid(QWidget* parent);
    ~TStartwerteGrid() override;

    // Counts include the fixed row and column (at least 1 each).
    int ColCount() const;
    int RowCount() const;
    void SetColCount(int count);
    void SetRowCount(int count);
    // Empty outside the grid; writing outside it does nothing.
    QString Cell(int column, int row) const;
    void SetCell(int column, int row, const QString& text);
    // The record of a row (not owned); null when none.
    TRowInfo* RowObject(int row) const;
    void SetRowObject(int row, TRowInfo* info);

    // Width of column 0 and of every data column; height of one row.
    void SetFirstColWidth(int width);
    int FirstColWidth() const;
    // The width column 0 needs to show every row name whole, each line of it on one line.
    int RowNamesWidth() const;
    void SetDataColWidth(int width);
    int DataColWidth() const;
    void SetRowHeight(int row, int height);
    int RowHeight(int row) const;

    // The current cell (1, 1 at the start; 0, 0 in a grid without data cells).
    int Col() const;
    int Row() const;
    // Moves the current cell, as a click would: asks the move hook first. True when the
    // cell is current afterwards.
    bool SelectCell(int column, int row);
    // Sets the current cell without asking (opening the grid).
    void SetCurrentCell(int column, int row);

    // The open in-place editor; null when none is open.
    QLineEdit* Editor() const;
    // Opens the editor on the current cell.
    void EditCurrentCell();

    // The form's hooks (any may stay empty).
    std::function<bool(int column, int row)> onSelectCell;  // permission to make the cell current
    std::function<void(int column, int row)> onGetEditText;  // the editor opened on the cell
    std::function<void(int column, int row, const QString& text)> onSetEditText;  // editor text changed
    std::function<void(int column, int row)> onEditEscape;   // Escape in the editor
    std::function<void()> onExit;                           // the focus left the grid
    std::function<bool(int key, Qt::KeyboardModifiers modifiers)> onKeyDown;  // true: consumed
    std::function<bool(int column, int row)> isTextRefused;  // draw the cell's text in red

    // Called by the cell editor's maker.
    void EditorOpened(QLineEdit* editor);
    // Used by the editor's key filter: the hook first, else the grid's own handling.
    bool EditorKey(QLineEdit* editor, int key, Qt::KeyboardModifiers modifiers);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool AllowMoveTo(const QModelIndex& index);
    void FocusChanged(QWidget* old, QWidget* now);
    void PaintCorner(QWidget* corner);

    TStartwerteGridModel* m_pModel = nullptr;
    QWidget* m_pCorner = nullptr;
    QPointer<QLineEdit> m_pEditor;
    bool m_bAsking = false;  // a move hook is running (it may show a message box)
};
