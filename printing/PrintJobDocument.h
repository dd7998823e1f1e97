#pragma once
// What a print job needs of the label document it prints: moving the label's counters
// along with the labels the printer reports as printed. The document implements it and
// the print run hands it to the job (TPrintJob::SetDocument); a job without one moves
// no counters.

class TPrintJobDocument {
public:
    virtual ~TPrintJobDocument() = default;
    // Moves every counter of the label by steps times its increment (negative steps
    // move it back), then checks the label's formulas; with repaint the label window
    // is redrawn.
    virtual void IncrementSerialNumbers(int steps, bool repaint) = 0;
};
