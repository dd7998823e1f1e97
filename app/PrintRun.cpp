#include "app/PrintRun.h"

#include "core/TraceThread.h"
#include "document/Etikette.h"

int PrintLabel(TEtikette& etikette, bool silent, int labels, int copies, std::uint8_t* status)
{
    // The document's print run is not built yet: nothing is printed.
    (void)etikette;
    (void)silent;
    (void)labels;
    (void)copies;
    WriteTrace(1, QStringLiteral("W"), QStringLiteral("Print"), QStringLiteral("Der Druck ist noch nicht verfügbar"));
    if (status)
        *status = 0;
    return 0;
}
