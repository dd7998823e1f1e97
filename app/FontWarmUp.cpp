#include "app/FontWarmUp.h"

#include <QFontDatabase>

void TFontWarmUp::Start()
{
    if (m_thread.joinable())
        return;
    // The database reads everything at its first use, under its own lock.
    m_thread = std::thread([] { QFontDatabase::families(); });
}

void TFontWarmUp::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
