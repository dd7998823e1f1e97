#pragma once
// The font system's first reading (fontconfig's configuration and the font list, most
// of a start's time before the main window can show) on a thread of its own, begun as
// soon as the application exists, while the main thread builds the window. The first
// text measurement of the main thread waits for it inside Qt's font database.

#include <thread>

class TFontWarmUp {
public:
    TFontWarmUp() = default;
    ~TFontWarmUp() { Wait(); }
    TFontWarmUp(const TFontWarmUp&) = delete;
    TFontWarmUp& operator=(const TFontWarmUp&) = delete;

    // Only once the application object exists: the font database belongs to it.
    void Start();
    void Wait();

private:
    std::thread m_thread;
};
