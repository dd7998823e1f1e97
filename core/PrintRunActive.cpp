#include "core/PrintRunActive.h"

#include <atomic>

namespace {

std::atomic<bool> g_printRunActive{false};

}  // namespace

bool IsPrintRunActive() { return g_printRunActive.load(); }

TPrintRunActive::TPrintRunActive()
{
    bool expected = false;
    m_bOwner = g_printRunActive.compare_exchange_strong(expected, true);
}

TPrintRunActive::~TPrintRunActive()
{
    if (m_bOwner)
        g_printRunActive.store(false);
}
