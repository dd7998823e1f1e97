#pragma once
// One print run at a time. A print run processes window messages while it waits for
// the printer and builds its jobs, so a command arriving meanwhile (a menu, the
// automation server, the scripting interface) could start a second run or change the
// label under the first. The run holds this flag for its whole length; the entry
// points test it and answer "locked" instead of running inside the run.

// True while a print run holds the flag.
bool IsPrintRunActive();

// Called on the thread of the run whenever a run takes or gives back the flag (the main
// window re-checks which commands it allows); null for none.
void SetPrintRunChangeHandler(void (*handler)());

// Takes the flag for its lifetime when it is free; a second one made meanwhile does
// not get it (IsOwner false) and gives nothing back when it goes.
class TPrintRunActive {
public:
    TPrintRunActive();
    ~TPrintRunActive();
    TPrintRunActive(const TPrintRunActive&) = delete;
    TPrintRunActive& operator=(const TPrintRunActive&) = delete;

    bool IsOwner() const { return m_bOwner; }

private:
    bool m_bOwner = false;
};
