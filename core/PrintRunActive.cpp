#include "core/PrintRunActive.h"

#include <atomic>

namespace {

std::atomic<bool> g_printRunActive{false};
std::atomic<void (*)()> g_changeHandler{nullptr};

void NotifyChange()
{
    if (void (*handler)() = g_changeHandler.load())
        handler();
}

}  // namespace

bool IsPrintRunActive() { return g_printRunActive.load(); }

void SetPrintRunChangeHandler(void (*handler)()) { g_changeHandler.store(handler); }

TPrintRunActive::TPrintRunActive()
{
    bool expected = false;
    m_bOwner = g_printRunActive.compare_exchange_strong(expected, true);
    // The main window's commands are locked for the run's length.
    if (m_bOwner)
        NotifyChange();
}

TPrintRunActive::~TPrintRunActive()
{
    if (!m_bOwner)
        return;
    g_printRunActive.store(false);
    NotifyChange();
}
