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
    TBenchServices();
    ~TBenchServices() override;
    // Settings of their own (kept in a temporary folder, never the user's).
    TZwEinstellungen* UseSettings();
    TZwEinstellungen* GetEinstellungen() const override { return m_settings.get(); }
    TFontinfo* GetFontinfo() const override { return nullptr; }
    std::shared_ptr<TTraceThread> GetTraceThreadShared() const override { return nullptr; }
    bool GetQuiet() const override { return true; }
    int GetDpiCode(bool) const override { return 2; }
    QString GetCaption() const override { return QStringLiteral("Trivanta"); }
    bool IsMainWindowShown() const override { return shown; }
    bool shown = true;

private:
    std::unique_ptr<TZwEinstellungen> m_settings;
};

class TBenchWindow : public TDocumentWindow {
public:
    TBenchWindow(int width, int height) : m_width(width), m_height(height) {}
    QString GetCaption() const override { return m_caption; }
    void SetCaption(const QString& caption) override { m_caption = caption; }
    int GetImageWidth() const override { return m_width; }
    int GetImageHeight() const override { return m_height; }
    void SetStatus(int, const QString&) override {}
    bool HasFocus() const override { return true; }
    void TakeFocus() override {}
    int GetImageCursor() const override { return 0; }
    void SetImageCursor(int) override {}
    bool IsShiftDown() const override { return false; }
    QString GetFileName() const override { return QString(); }
    TWindowPlacement GetPlacement() const override { return TWindowPlacement(); }
    void SetPlacement(const TWindowPlacement&) override {}

private:
    QString m_caption = QStringLiteral("Label1");
    int m_width;
    int m_height;
};

// Writes a label file of that many objects (the mix of TBenchLabel) to path.
void WriteBenchLabelFile(int objects, const QString& path);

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
