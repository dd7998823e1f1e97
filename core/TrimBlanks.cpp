/*
 * Moves both ends inwards and copies the middle; a text with nothing to trim is returned as it is.
 */
#include "core/TrimBlanks.h"

QString TrimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    // Stopping at begin makes an all-blank text come out empty.
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return (begin == 0 && end == text.size()) ? text : text.mid(begin, end - begin);
}
