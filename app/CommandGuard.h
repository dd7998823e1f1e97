#pragma once
// The main window's commands run inside this guard: an exception never leaves a slot
// into Qt's event loop. It is shown as an error message with the program's caption
// (quiet: written to the trace) and the program goes on.

#include <functional>

// True when the command ended without an exception.
bool RunCommandGuarded(const std::function<void()>& command);
