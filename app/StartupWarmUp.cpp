#include "app/StartupWarmUp.h"

#include <QBuffer>
#include <QByteArray>
#include <QFontDatabase>
#include <QImageReader>

void TStartupWarmUp::Start()
{
    if (m_fonts.joinable() || m_pictureFormats.joinable())
        return;
    // The database reads everything at its first use.
    m_fonts = std::thread([] { QFontDatabase::families(); });
    // Telling the format of a picture asks every format plugin first; the plugins stay
    // loaded for the process (their objects belong to the main thread).
    m_pictureFormats = std::thread([] {
        QByteArray signature("\x89PNG\r\n\x1a\n", 8);
        QBuffer buffer(&signature);
        buffer.open(QIODevice::ReadOnly);
        QImageReader(&buffer).format();
    });
}

void TStartupWarmUp::Wait()
{
    if (m_fonts.joinable())
        m_fonts.join();
    if (m_pictureFormats.joinable())
        m_pictureFormats.join();
}
