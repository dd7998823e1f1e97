#pragma once
// Entry functions of the print run's dialogs. The declarations carry no widget types,
// so the headless print run calls them; the windowed program installs the forms at
// start (SetPrintDialogTable), as it installs the progress display of a job
// (SetPrintProgressFactory). An entry that is not installed reports cancel (2).

#include <functional>

class TEtikette;
class TPrintJob;
class TPrintJobDescription;

// The print dialog on the run's description, which it may change (printer, counts,
// output file); mrOk (1) prints. The flags: a print list is present; a print list is
// present and the label has no database fields; the list has a blank-labels row.
int ShowDruckenDialog(TEtikette* document, TPrintJobDescription* description, bool listPresent,
                      bool listWithoutDatabaseFields, bool listWithBlankLabels);
// The job-information dialog on the job's messages; mrCancel (2) stops the run. A job
// holding an error message cannot be confirmed.
int ShowDruckinfoDialog(TPrintJob* job);

struct TPrintDialogTable {
    std::function<int(TEtikette*, TPrintJobDescription*, bool, bool, bool)> ShowDruckenDialog;
    std::function<int(TPrintJob*)> ShowDruckinfoDialog;
};

// Replaces the whole table (tests install stand-ins; an empty table restores cancel).
void SetPrintDialogTable(TPrintDialogTable table);
