#include "gui/printing/MessageLayout.h"

#include <QFontMetrics>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace {

const QString kEllipsis = QStringLiteral("\u2026");

// The lines of one paragraph, each no wider than width.
void BreakParagraph(const QString& paragraph, const QFont& font, const QFontMetrics& metrics, int width,
                    QStringList& lines, int maxLines)
{
    if (paragraph.isEmpty()) {
        lines << QString();
        return;
    }
    QTextLayout layout(paragraph, font);
    QTextOption option;
    // Word boundaries only: a word wider than the line stays whole and is cut below.
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        QString text = paragraph.mid(line.textStart(), line.textLength());
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        if (metrics.horizontalAdvance(text) > width)
            text = metrics.elidedText(text, Qt::ElideRight, width);
        lines << text;
        // More lines than can be shown are never drawn; a long text stops early.
        if (lines.size() > maxLines)
            break;
    }
    layout.endLayout();
}

}  // namespace

TMessageLayout LayoutMessage(const QString& text, const QFont& font, int width, int maxHeight)
{
    const QFontMetrics metrics(font);
    TMessageLayout result;
    result.lineHeight = std::max(1, metrics.height());
    const int maxLines = std::max(1, maxHeight / result.lineHeight);
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList paragraphs = plain.split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        BreakParagraph(paragraph, font, metrics, std::max(1, width), result.lines, maxLines);
        if (result.lines.size() > maxLines)
            break;
    }
    if (result.lines.size() > maxLines) {
        result.lines = result.lines.mid(0, maxLines);
        QString& last = result.lines.last();
        // The last line shown says that the text goes on.
        if (metrics.horizontalAdvance(last + kEllipsis) <= width)
            last += kEllipsis;
        else
            last = metrics.elidedText(last + kEllipsis, Qt::ElideRight, std::max(1, width));
    }
    result.height = int(result.lines.size()) * result.lineHeight;
    return result;
}
