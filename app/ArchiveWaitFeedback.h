#pragma once
// What the program does while a save waits for another program's save of the same print
// history archive (at most the save's bound for all archive names together): a
// termination signal ends the wait at once (the save then writes nothing and the
// program ends); a window program shows, after a moment, a small modal window that
// names the archive and the bound and keeps its windows painted (no user input is
// taken meanwhile, and automation calls that would change something answer "locked",
// as during any modal window). A quiet run shows nothing.

// Installs the wait hook of the print history's archive; once, after the termination
// signals, on the GUI thread.
void InstallArchiveWaitFeedback();
