#pragma once
// The one road from the program shell to the document's print run: no print list, no
// blank labels, an empty printer name (the label's standard printer, else the default
// printer). silent: labels and copies as given, no dialog; otherwise the print dialog
// decides. status (may be null): 0 no error, 5 no printer, 6 an error or a cancel.
// Returns the number of labels printed.

#include <cstdint>

class TEtikette;

int PrintLabel(TEtikette& etikette, bool silent, int labels, int copies, std::uint8_t* status);
