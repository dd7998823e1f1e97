#pragma once
// When the display goes away (the X server or the Wayland compositor ends, a remote
// session drops), Qt's platform plugin ends the process on the spot, without coming
// back to the event loop: the X11 plugin through exit(), the Wayland plugin after its
// warning through _exit() (or a fatal message). No label window closes then, so none
// removes its lock file, and the next user would be told the label is being edited;
// a running print would go on in the printer with nobody left to count or stop it.
// The hooks installed here act on that way out:
// - a link in Qt's message handler chain that acts on the plugins' message that the
//   connection broke, which comes right before the end: it runs the program's end for
//   a lost display (SetDisplayLossEnd) once, then removes the locks this process holds
//   (RemoveProcessLocks, each only while it still holds this process's text);
// - an exit handler that removes the locks, for every end through exit().
// Neither needs the event loop or any widget, and the message may come on any thread
// (the Wayland plugin reads its connection on a thread of its own). Unsaved changes
// are lost as before.

#include <QString>

// Once per process, after any other Qt message handler was installed (the new one
// passes every message on to it first).
void InstallDisplayLossCleanup();

// Whether a Qt message says the connection to the display broke for good.
bool IsDisplayLossMessage(const QString& text);

// What the program does when its display is lost, before the locks go and Qt ends the
// process: it must not need the event loop, and must end its waits within about two
// seconds (the main window's end gives the printer's cancel and the trace one second
// each). Runs once after it was set, on the thread that saw the loss; null (the
// default) does nothing more than remove the locks.
using TDisplayLossEnd = void (*)();
void SetDisplayLossEnd(TDisplayLossEnd end);
