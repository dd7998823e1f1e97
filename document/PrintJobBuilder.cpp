#include "document/PrintJobBuilder.h"

#include "document/Etikette.h"
#include "printing/PrintJob.h"
#include "printing/PrintRunWait.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <climits>

void ProcessPrintRunEvents(bool silent)
{
    // Every 10 ms is often enough for the progress display and its cancel button; a
    // poll of the event sources after every object would cost more than the object.
    using TClock = std::chrono::steady_clock;
    static TClock::time_point last;
    const TClock::time_point now = TClock::now();
    if (!QCoreApplication::instance() || now - last < std::chrono::milliseconds(10))
        return;
    last = now;
    ProcessRunEvents(silent);
}

TPrintJobBuilder::TPrintJobBuilder(TEtikette& document, TPrintJob& job, TZwPrinter& printer)
    : m_document(document), m_job(job), m_printer(printer)
{
}

bool TPrintJobBuilder::BuildLabels(int labels, int across, bool singlePrintJobs)
{
    const int m = std::max(1, across);
    const int rows = labels / m;
    const int items = singlePrintJobs ? rows : 1;
    m_job.SetPrepareProgressMax(int(std::min<long long>(
        (long long)(m_document.m_aMainObjectVect.size()) * items, (long long)(INT_MAX))));
    m_step = 1;
    bool cancelled = false;
    for (int item = 0; item < items && !cancelled; ++item) {
        m_job.BeginItem();
        // The steps this item's counters still owe: a row with single print jobs,
        // otherwise the whole run the printer counts itself.
        int budget = singlePrintJobs ? m : rows;
        for (int column = 1; column <= m && !cancelled; ++column) {
            cancelled = !WriteColumn(column);
            if (cancelled)
                break;
            m_document.AddFormulaErrorMessage(&m_job);
            m_document.IncrementSerialNumbers(1, false);
            --budget;
            m_document.AddFormulaErrorMessage(&m_job);
        }
        m_document.AddFormulaErrorMessage(&m_job);
        m_document.IncrementSerialNumbers(singlePrintJobs ? 0 : budget, false);
        m_document.AddFormulaErrorMessage(&m_job);
        m_job.LabelDone();
    }
    return !cancelled;
}

void TPrintJobBuilder::BuildFixedElements()
{
    for (int i = 0; i < C_FirstUserElement; ++i)
        m_document.m_aMainObjectVect[std::size_t(i)]->WriteZpl(&m_job, &m_printer, 0);
}

bool TPrintJobBuilder::WriteColumn(int column)
{
    const TGraphObjPtrVectType& objects = m_document.m_aMainObjectVect;
    for (int i = 0; i < C_FirstUserElement; ++i)
        if (!WriteObject(objects[std::size_t(i)], column))
            return false;
    for (bool blackCovering : {false, true})
        for (std::size_t i = C_FirstUserElement; i < objects.size(); ++i)
            if (objects[i]->GetBlackCovering() == blackCovering && !WriteObject(objects[i], column))
                return false;
    return true;
}

bool TPrintJobBuilder::WriteObject(TGraphAtom* atom, int column)
{
    atom->WriteZpl(&m_job, &m_printer, column);
    m_job.SetPrepareProgress(++m_step);
    ProcessPrintRunEvents(m_job.GetDescription().IsSilent());
    return !m_job.IsCancelled();
}
