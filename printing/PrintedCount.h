#pragma once
// A count of labels printed that the printer could not confirm to the end: a send whose
// printer dropped the connection, or whose printer did not answer the status request
// sent with the cancel, knows only the labels its last reply confirmed. The log, the
// result file and whoever reads the exit code are told that the count is a lower bound,
// all in the same words.

#include <QString>

enum class TUnconfirmedEnd { Dropped, Cancelled };

// " (gedruckt: mindestens N Etikett(en), die der Drucker vor der Trennung / vor dem
// Abbruch gemeldet hat; weitere können gedruckt sein)", to follow a message.
QString AtLeastPrintedText(long long labels, TUnconfirmedEnd end);
// Whether text already says so (a dropped connection's reason carries it).
bool SaysAtLeastPrinted(const QString& text);

// A cancelled send whose count is a lower bound (any thread); how many there were in
// this process so far.
void NoteUnconfirmedCancel();
long long UnconfirmedCancelsInProcess();
