#pragma once
// A count of labels printed that the printer could not confirm to the end: a send whose
// printer dropped the connection, or whose printer's answer to the status request sent
// with the cancel did not show how far it had come, knows only the labels its replies
// before confirmed. The log, the result file and whoever reads the exit code are told
// that the count is a lower bound, all in the same words.

#include <QString>

enum class TUnconfirmedEnd { Dropped, Cancelled };

// " (gedruckt: mindestens N Etikett(en), die der Drucker vor der Trennung / vor dem
// Abbruch gemeldet hat; weitere können gedruckt sein)", to follow a message.
QString AtLeastPrintedText(long long labels, TUnconfirmedEnd end);

// The sends of this process whose count is a lower bound: how many ended so, and how
// the last of them ended (which words the result file takes).
struct TUnconfirmedCancels {
    long long count = 0;
    TUnconfirmedEnd lastEnd = TUnconfirmedEnd::Cancelled;
};
// A send ended with a count that is a lower bound (any thread).
void NoteUnconfirmedCancel(TUnconfirmedEnd end = TUnconfirmedEnd::Cancelled);
TUnconfirmedCancels UnconfirmedCancelsInProcess();
