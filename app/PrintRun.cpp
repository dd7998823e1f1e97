/*
 * Forwards a print request to the label and returns its result unchanged.
 */
#include "app/PrintRun.h"

#include "document/Etikette.h"

int PrintLabel(TEtikette& etikette, bool silent, int labels, int copies, std::uint8_t* status)
{
    return etikette.Print(nullptr, silent, QString(), labels, copies, 0, status);
}
