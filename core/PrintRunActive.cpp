/*
 * Keeps one process-wide flag that the first TPrintRunActive takes and its destructor clears, with
 * an action update requested both times.
 */
#include "core/PrintRunActive.h"

#include "core/Services.h"

#include <atomic>

namespace {

std::atomic<bool> g_printRunActive{false};

}  // namespace

bool IsPrintRunActive() { return g_printRunActive.load(); }

TPrintRunActive::TPrintRunActive()
{
    bool expected = false;
    // Test and set are one atomic step, so of two threads arriving together just one becomes
    // owner.
    m_bOwner = g_printRunActive.compare_exchange_strong(expected, true);
    // The main window's commands are locked for the run's length.
    if (m_bOwner)
        if (TProgramServices* services = Services())
            services->RequestActionUpdate();
}

TPrintRunActive::~TPrintRunActive()
{
    if (!m_bOwner)
        return;
    g_printRunActive.store(false);
    if (TProgramServices* services = Services())
        services->RequestActionUpdate();
}
