/*
 * Opens addresses through a replaceable opener, or through QDesktopServices when none is
 * installed.
 */
#include "platform/UrlOpener.h"

#include <QDesktopServices>

#include <mutex>
#include <utility>

namespace {

std::mutex g_openerLock;
TUrlOpener g_opener;

}  // namespace

void SetUrlOpener(TUrlOpener opener)
{
    std::lock_guard<std::mutex> lock(g_openerLock);
    g_opener = std::move(opener);
}

bool OpenUrl(const QUrl& url)
{
    // The copy is called outside the lock, so an opener may itself call SetUrlOpener.
    TUrlOpener opener;
    {
        std::lock_guard<std::mutex> lock(g_openerLock);
        opener = g_opener;
    }
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}
