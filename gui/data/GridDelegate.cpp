#include "gui/data/GridDelegate.h"

#include <QPainter>
#include <QWidget>

namespace {

// Room between the cell's left edge and its text.
constexpr int kTextMargin = 2;

}  // namespace

void TGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const bool focused = option.widget && option.widget->hasFocus();
    const QRect cell = option.rect;

    QColor background = Qt::white;
    QColor text = Qt::black;
    if (selected && focused) {
        background = option.palette.color(QPalette::Active, QPalette::Highlight);
        text = option.palette.color(QPalette::Active, QPalette::HighlightedText);
    }
    painter->save();
    painter->fillRect(cell, background);
    if (selected && !focused) {
        painter->setPen(Qt::black);
        painter->drawRect(cell.adjusted(0, 0, -1, -1));
    }
    const QRect textRect = cell.adjusted(kTextMargin, 0, -kTextMargin, 0);
    // One line: a line break of the value shows as a blank, and the text is cut as
    // that line.
    QString line = index.data(Qt::DisplayRole).toString();
    line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    const QString shown = option.fontMetrics.elidedText(line, Qt::ElideRight, textRect.width());
    painter->setFont(option.font);
    painter->setPen(text);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    painter->restore();
}
