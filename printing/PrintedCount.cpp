#include "printing/PrintedCount.h"

#include <atomic>

namespace {

std::atomic<long long> g_unconfirmedCancels{0};

// The words that mark a count as a lower bound.
QString AtLeastWords() { return QStringLiteral(" (gedruckt: mindestens "); }

}  // namespace

QString AtLeastPrintedText(long long labels, TUnconfirmedEnd end)
{
    const QString when = end == TUnconfirmedEnd::Dropped ? QStringLiteral("vor der Trennung")
                                                          : QStringLiteral("vor dem Abbruch");
    return AtLeastWords() + QStringLiteral("%1 Etikett(en), die der Drucker %2 gemeldet hat; weitere können gedruckt sein)")
                          .arg(labels)
                          .arg(when);
}

bool SaysAtLeastPrinted(const QString& text) { return text.contains(AtLeastWords()); }

void NoteUnconfirmedCancel() { g_unconfirmedCancels.fetch_add(1); }

long long UnconfirmedCancelsInProcess() { return g_unconfirmedCancels.load(); }
