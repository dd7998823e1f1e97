#include "printing/PrintedCount.h"

#include <atomic>

namespace {

std::atomic<long long> g_unconfirmedCancels{0};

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

void NoteUnconfirmedCancel() { g_unconfirmedCancels.fetch_add(1); }

long long UnconfirmedCancelsInProcess() { return g_unconfirmedCancels.load(); }
