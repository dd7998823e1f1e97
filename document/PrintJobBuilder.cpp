#include "document/PrintJobBuilder.h"

#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "core/Units.h"
#include "document/Etikette.h"
#include "model/GraphLabel.h"
#include "printing/PrintJob.h"
#include "printing/PrintRunWait.h"
#include "printing/ZwPrinter.h"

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
    StartLabels(labels, across, singlePrintJobs);
    return BuildItems(singlePrintJobs ? m_rows : 1);
}

void TPrintJobBuilder::StartLabels(int labels, int across, bool singlePrintJobs)
{
    m_across = std::max(1, across);
    m_rows = labels / m_across;
    m_bSingle = singlePrintJobs;
    const int items = singlePrintJobs ? m_rows : 1;
    m_job.SetPrepareProgressMax(int(std::min<long long>(
        (long long)(m_document.m_aMainObjectVect.size()) * items, (long long)(INT_MAX))));
    m_step = 1;
    m_movedWarned.clear();
    AddPrintWidthWarnings();
}

void TPrintJobBuilder::AddPrintWidthWarnings()
{
    const int head = PrinterWidthDots(m_printer);
    if (head <= 0)
        return;
    const int dpi = m_printer.GetDpi();
    const std::uint8_t orientation = m_job.GetOrientation();
    const bool mirror = m_job.GetHorizMirror();
    const QString printerName = m_printer.GetName();
    const QString headMm = QString::number(m_printer.GetWidth());
    if (const double row = m_document.GetGraphLabel()->GetPrintWidthMm(orientation); MmToDots(row, dpi) > head)
        AddWarning(FormatTranslatedText(QStringLiteral("IDT_LABELWIDERTHANPRINTER"),
                                        {QString::number(row, 'f', 2), printerName, headMm}));
    // The user objects. The page and the next-label outline lie within the row above;
    // the sync mark lies where it is put (WriteObject warns when it had to be moved onto
    // the print area).
    const TGraphObjPtrVectType& objects = m_document.m_aMainObjectVect;
    for (std::size_t i = C_FirstUserElement; i < objects.size(); ++i) {
        const TGraphAtom* atom = objects[i];
        // Labels and gaps are not negative: the last column reaches furthest.
        if (atom->GetPrintable() && MmToDots(atom->GetPrintLineEnd(m_across, orientation, mirror), dpi) > head)
            AddWarning(FormatTranslatedText(QStringLiteral("IDT_OBJECTBEYONDPRINTER"),
                                            {atom->GetName(), printerName, headMm}));
    }
}

void TPrintJobBuilder::AddWarning(const QString& text)
{
    m_job.AddMessageOnce(TPrintJobMessage(TPrintJobMessage::pmWarning, text, true));
}

bool TPrintJobBuilder::BuildItems(int count)
{
    const int m = m_across;
    bool cancelled = false;
    // Only formulas have errors to report, and only counters and formulas change with a
    // step: a label without them (a merge builds a job for every row) asks once, not
    // per label.
    const bool formulas = m_document.HasFormulas();
    const bool stepping = m_document.StepChangesValues();
    const auto reportFormulaErrors = [&] {
        if (formulas)
            m_document.AddFormulaErrorMessage(&m_job);
    };
    const auto step = [&](int steps) {
        if (stepping)
            m_document.IncrementSerialNumbers(steps, false);
    };
    for (int item = 0; item < count && !cancelled; ++item) {
        m_job.BeginItem();
        // The steps this item's counters still owe: a row with single print jobs,
        // otherwise the whole run the printer counts itself.
        int budget = m_bSingle ? m : m_rows;
        for (int column = 1; column <= m && !cancelled; ++column) {
            cancelled = !WriteColumn(column);
            if (cancelled)
                break;
            reportFormulaErrors();
            step(1);
            --budget;
            reportFormulaErrors();
        }
        reportFormulaErrors();
        step(m_bSingle ? 0 : budget);
        reportFormulaErrors();
        m_job.LabelDone();
    }
    return !cancelled;
}

namespace {

int g_partItems = 1000;

}  // namespace

int TLabelItemSource::PartItems() { return g_partItems; }
void TLabelItemSource::SetPartItems(int items) { g_partItems = std::max(1, items); }

TLabelItemSource::TLabelItemSource(TEtikette& document, TPrintJob& job, TZwPrinter& printer, int labels,
                                   int across)
    : m_document(document), m_builder(document, job, printer)
{
    m_builder.StartLabels(labels, across, true);
    m_rows = labels / std::max(1, across);
}

bool TLabelItemSource::BuildFirst()
{
    m_counters = m_document.GetCounterValues();
    return BuildPart();
}

bool TLabelItemSource::BuildMore(TPrintJob& job)
{
    if (m_built >= m_rows)
        return false;
    const int seen = job.GetMessageCount();
    const bool built = BuildPart();
    // The job information was shown before the job went out: what a later part adds
    // goes to the log.
    job.RemoveDuplicateMessages();
    TPrintJobMessage message;
    for (int i = seen; job.GetMessage(i, message); ++i)
        if (message.GetKind() != TPrintJobMessage::pmInfo)
            WriteTrace(1, message.GetKind() == TPrintJobMessage::pmError ? QStringLiteral("E") : QStringLiteral("W"),
                       QStringLiteral("Print"), message.GetText());
    return built;
}

bool TLabelItemSource::BuildPart()
{
    // The counters as the printer reported them stay aside while the part is built
    // from where the last one left them.
    m_document.SaveSerialNumbers();
    m_document.SetCounterValues(m_counters);
    const int count = std::min(g_partItems, m_rows - m_built);
    const bool built = m_builder.BuildItems(count);
    m_built += count;
    m_counters = m_document.GetCounterValues();
    m_document.RestoreSerialNumbers();
    return built;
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
    atom->TakeFieldOriginMoved();
    atom->WriteZpl(&m_job, &m_printer, column);
    // Once per object and job, not per label; a text that changes may move on any label.
    if (atom->TakeFieldOriginMoved() && m_movedWarned.insert(atom).second)
        AddWarning(FormatTranslatedText(QStringLiteral("IDT_FIELDORIGINMOVED"), {atom->GetName()}));
    m_job.SetPrepareProgress(++m_step);
    ProcessPrintRunEvents(m_job.GetDescription().IsSilent());
    return !m_job.IsCancelled();
}
