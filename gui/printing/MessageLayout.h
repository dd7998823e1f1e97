#pragma once
// The text layout of a job message in the job-information dialog: broken at word
// boundaries into lines no wider than the cell, a word wider than a line cut with "…"
// at its end, and, when the lines are taller than the height limit, the last line that
// fits ending with "…". The text is plain text: a message may carry a database value
// or typed input and is never read as markup.

#include <QFont>
#include <QString>
#include <QStringList>

struct TMessageLayout {
    QStringList lines;  // the lines as drawn
    int lineHeight = 0;
    int height = 0;     // lines * lineHeight
};

TMessageLayout LayoutMessage(const QString& text, const QFont& font, int width, int maxHeight);
