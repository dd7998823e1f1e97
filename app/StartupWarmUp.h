#pragma once
// Two readings that Qt makes once per process, each on a thread of its own, begun as
// soon as the application exists, while the main thread builds the window: the font
// system's (fontconfig's configuration and the font list) and the picture formats'
// (the first picture read loads every format plugin, which the tool bars' and menu
// bar's own pictures would do). Whatever the main thread needs of either meanwhile
// waits for it inside Qt, under Qt's own locks.

#include <thread>

class TStartupWarmUp {
public:
    TStartupWarmUp() = default;
    ~TStartupWarmUp() { Wait(); }
    TStartupWarmUp(const TStartupWarmUp&) = delete;
    TStartupWarmUp& operator=(const TStartupWarmUp&) = delete;

    // Only once the application object exists: the font database belongs to it.
    void Start();
    void Wait();

private:
    std::thread m_fonts;
    std::thread m_pictureFormats;
};
