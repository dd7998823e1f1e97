// The print description of a run of a label, made from the label document.

#include "document/Etikette.h"

#include "model/GraphLabel.h"
#include "platform/Types.h"
#include "printing/PrintJob.h"

TPrintJobDescription::TPrintJobDescription(TEtikette* pEtikette) : TPrintJobDescription()
{
    TV_ASSERT(pEtikette != nullptr, "pEtikette");
    pEtikette->GetGraphLabel()->FillPrintJobDescription(*this);
    int labels = -1, copies = -1, blankLabels = -1;
    pEtikette->GetPrintCountsFromFields(labels, copies, blankLabels);
    ApplyPrintCounts(labels, copies, blankLabels);
}
