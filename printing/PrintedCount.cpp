/*
 * Builds the German lower-bound text and keeps one process-wide record of such ends, which
 * concurrent sends update and readers copy out under the same lock.
 */
#include "printing/PrintedCount.h"

#include <mutex>

namespace {

std::mutex g_lock;
TUnconfirmedCancels g_unconfirmed;  // under g_lock

}  // namespace

QString AtLeastPrintedText(long long labels, TUnconfirmedEnd end)
{
    const QString when = end == TUnconfirmedEnd::Dropped ? QStringLiteral("vor der Trennung")
                                                          : QStringLiteral("vor dem Abbruch");
    return QStringLiteral(" (gedruckt: mindestens %1 Etikett(en), die der Drucker %2 gemeldet hat; weitere können "
                          "gedruckt sein)")
        .arg(labels)
        .arg(when);
}

void NoteUnconfirmedCancel(TUnconfirmedEnd end)
{
    // Count and last end change under one lock, so a reader never gets a new count with an old
    // end.
    std::lock_guard<std::mutex> lock(g_lock);
    ++g_unconfirmed.count;
    g_unconfirmed.lastEnd = end;
}

TUnconfirmedCancels UnconfirmedCancelsInProcess()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_unconfirmed;
}
