#pragma once
// When the display goes away (the X server or the Wayland compositor ends, a remote
// session drops), Qt's platform plugin ends the process on the spot, without coming
// back to the event loop: the X11 plugin through exit(), the Wayland plugin after its
// warning through _exit() (or a fatal message). No label window closes then, so none
// removes its lock file, and the next user would be told the label is being edited.
// The hooks installed here remove the locks this process holds (RemoveProcessLocks,
// each only while it still holds this process's text) on that way out:
// - an exit handler, for every end through exit();
// - a link in Qt's message handler chain that acts on the plugins' message that the
//   connection broke, which comes right before an end that runs no exit handler.
// Neither needs the event loop or any widget. Unsaved changes are lost as before.

#include <QString>

// Once per process, after any other Qt message handler was installed (the new one
// passes every message on to it).
void InstallDisplayLossCleanup();

// Whether a Qt message says the connection to the display broke for good.
bool IsDisplayLossMessage(const QString& text);
