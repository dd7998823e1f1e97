#include "printing/SendPacing.h"

#include <algorithm>
#include <climits>

TSendPacing::TSendPacing(const TJob& job) : m_job(job)
{
    // Zero copies would divide by zero when sets are counted.
    m_job.copies = std::max(1, m_job.copies);
    m_job.labels = std::max(0, m_job.labels);
    m_job.across = std::max(1, m_job.across);
    m_total = (long long)m_job.labels * m_job.copies;
}

TSendPacing::TAction TSendPacing::OnPassWithoutReadBack()
{
    m_bWaiting = false;
    SetPrinted(ReleasedLabels(), true);
    return m_bAllReleased ? TAction::Wait : TAction::Release;
}

TSendPacing::TAction TSendPacing::OnReply(int remaining, int formats)
{
    const long long copies = m_job.copies, across = m_job.across;
    // Before the first batch a reply tells of earlier work: none of this job is printed.
    if (m_released == 0) {
        m_bWaiting = remaining > 0 || formats > 0;
        return remaining > 0 ? TAction::Wait : formats > 0 ? TAction::RequestStatus : TAction::Release;
    }
    if (remaining > 0) {
        // Formats still waiting in the printer are not printed either.
        if (m_job.singleJobs)
            SetPrinted(copies * (m_released - std::max(formats, 0)) * across - remaining * across, false);
        else
            SetPrinted(m_total - remaining * across, true);
        m_bWaiting = true;
        return TAction::Wait;
    }
    if (formats > 0) {
        m_bWaiting = true;
        return TAction::RequestStatus;
    }
    m_bWaiting = false;
    SetPrinted(ReleasedLabels(), true);
    return m_bAllReleased ? TAction::Wait : TAction::Release;
}

void TSendPacing::OnWrittenUpTo(int formats)
{
    m_bWaiting = false;
    const int whole = std::clamp(formats, 0, m_released);
    if (m_job.singleJobs)
        SetPrinted((long long)m_job.copies * whole * m_job.across, true);
    else
        SetPrinted(m_bAllReleased && whole == m_released ? m_total : 0, true);
}

void TSendPacing::OnReleased(int formats, bool allReleased)
{
    m_released += formats;
    m_bAllReleased = m_bAllReleased || allReleased;
    m_bWaiting = true;
}

void TSendPacing::OnDropped(int formats)
{
    formats = std::clamp(formats, 0, m_released);
    m_released -= formats;
    // Without read-back every pass counted the released formats printed; those the
    // cancel dropped never reached the printer. (A file port counts only what it wrote.)
    if (formats > 0 && !m_job.readBack && !m_job.writtenIsPrinted)
        SetPrinted(m_released == 0 ? 0 : ReleasedLabels(), true);
}

void TSendPacing::SetPrinted(long long printed, bool advance)
{
    m_printed = std::max(0LL, printed);
    if (!advance || m_job.blankLabelJob)
        return;
    const long long sets = m_printed / m_job.copies;
    m_pendingSteps += sets - m_countedSets;
    m_countedSets = sets;
}

int TSendPacing::TakeCounterSteps()
{
    const long long steps = std::clamp<long long>(m_pendingSteps, INT_MIN, INT_MAX);
    m_pendingSteps -= steps;
    return int(steps);
}

bool TSendPacing::HasUnconfirmed() const
{
    return m_released > 0 && m_printed < ReleasedLabels();
}

long long TSendPacing::ReleasedLabels() const
{
    return m_job.singleJobs ? (long long)m_job.copies * m_released * m_job.across : m_total;
}

int TSendPacing::GetLabelsPrinted() const
{
    return int(std::min<long long>(m_printed / m_job.copies, m_job.labels));
}
