#pragma once
// Every printer port of the process, for an end that cannot go back to the print runs
// that use them: when the display goes away, Qt ends the program from inside its event
// processing, so a running print never sees a cancel of its own. Its port is cancelled
// here instead, as the user's cancel does it, from any thread and without the event
// loop.
//
// Each port registers its shared state when it is made and leaves when it is destroyed
// (TZwComBase); the list holds weak references only.

#include <memory>

class TZwComState;

void RegisterLivePort(const std::shared_ptr<TZwComState>& state);
void UnregisterLivePort(const TZwComState* state);

// Cancels every open port that has taken print data: it drops its queues and sends
// "~DN" and "~JA" ahead of anything else (once per port: one the print run cancelled
// already is not cancelled again). Then waits until every cancelled port has written
// them, at most waitMs in all; a port that closes meanwhile is not waited for.
// Returns the number of ports cancelled by this call (not those cancelled before).
int CancelPrintingPorts(int waitMs);
