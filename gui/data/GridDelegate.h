#pragma once
// The cell drawing of the database set-up dialog's grids: every cell on one line,
// vertically centred and cut with an ellipsis when too long; a selected cell in the
// highlight colours while its grid has the focus, otherwise black on white inside a
// one-pixel frame; every other cell black on white.

#include <QStyledItemDelegate>

class TGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
