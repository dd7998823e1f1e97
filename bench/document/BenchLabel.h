#pragma once
// A label document for the benchmarks: shown in a window of the given label-image size
// with work bitmaps of that size, filled with a mix of texts, boxes, circles, lines and
// barcodes spread over a page that fills the view at zoom 1.

#include "core/Services.h"
#include "document/DocumentWindow.h"
#include "document/Etikette.h"
#include "platform/Bitmap.h"

#include <memory>

namespace bench {

// The program services without a main window; whether the window counts as shown is
// the benchmark's choice.
class TBenchServices : public TProgramServices {
public:
    TBenchServices() { SetServices(this); }
    ~TBenchServices() override { SetServices(nullptr); }
    TZwEinstellungen* GetEinstellungen() const override { return nullptr; }
    TFontinfo* GetFontinfo() const override { return nullptr; }
    std::shared_ptr<TTraceThread> GetTraceThreadShared() const override { return nullptr; }
    bool GetQuiet() const override { return true; }
    int GetDpiCode(bool) const override { return 2; }
    QString GetCaption() const override { return QStringLiteral("Trivanta"); }
    bool IsMainWindowShown() const override { return shown; }
    bool shown = true;
};

class TBenchWindow : public TDocumentWindow {
public:
    TBenchWindow(int width, int height) : m_width(width), m_height(height) {}
    QString GetCaption() const override { return m_caption; }
    void SetCaption(const QString& caption) override { m_caption = caption; }
    int GetImageWidth() const override { return m_width; }
    int GetImageHeight() const override { return m_height; }
    void SetStatus(int, const QString&) override {}

private:
    QString m_caption = QStringLiteral("Label1");
    int m_width;
    int m_height;
};

struct TBenchLabel {
    TBenchLabel(int objects, int width = 1920, int height = 1200);
    ~TBenchLabel();

    TBenchWindow window;
    TBitmap top;
    TBitmap left;
    TBitmap main;
    TEtikette doc;
};

}  // namespace bench
