#pragma once
// Opens an address in the desktop's browser (help pages, the about box's links).
// The default opener is the desktop's; tests install one that records the address.
// Callers pass only addresses they built from their own tables.

#include <QUrl>

#include <functional>

using TUrlOpener = std::function<bool(const QUrl& url)>;

// Replaces the opener; an empty one restores the desktop's.
void SetUrlOpener(TUrlOpener opener);
// True when the opener accepted the address.
bool OpenUrl(const QUrl& url);
