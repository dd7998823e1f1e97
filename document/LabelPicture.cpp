// Pictures of a whole label for the overview report and the label previews of the
// file dialogs: the objects draw themselves into a bitmap of their own, scaled to fit,
// without the design view's grid, text frames and marks.

#include "document/Etikette.h"

#include "core/Services.h"
#include "core/TraceThread.h"
#include "core/Units.h"
#include "core/ZwEinstellungen.h"
#include "data/ReportEntries.h"
#include "model/DrawHelpers.h"
#include "model/GraphLabel.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The starting size of the overview picture where no label window gives one.
constexpr int kFallbackScreenWidth = 1920;
constexpr int kFallbackScreenHeight = 1200;

int Pixels(double mm, double zoom) { return MmToDesignPixels(mm, zoom, 0); }

void FillWhite(TBitmap& bitmap)
{
    if (bitmap.Empty())
        return;
    TCanvas* canvas = bitmap.Canvas();
    ResetCanvas(canvas);
    canvas->Brush.Color = clWhite;
    canvas->FillRect(TRect(0, 0, bitmap.Width(), bitmap.Height()));
}

// A work bitmap of the size, or none with a warning when the bitmap limit refuses it
// (a tiny label with a huge left margin).
std::unique_ptr<TBitmap> MakeWorkBitmap(qint64 width, qint64 height)
{
    if (width <= 0 || height <= 0 || !TBitmap::SizeAllowed(width, height)) {
        WriteTrace(2, QStringLiteral("W"), QStringLiteral("LabelPicture"),
                   QStringLiteral("Etikettenbild mit %1 x %2 Pixeln nicht erstellt").arg(width).arg(height));
        return nullptr;
    }
    auto bitmap = std::make_unique<TBitmap>(int(width), int(height));
    ResetCanvas(bitmap->Canvas());
    return bitmap;
}

// The page's columns in the work bitmap, its right edge included: the page is drawn from
// pixels(left) to pixels(left + width), which can lie one further than pixels(left) +
// pixels(width) when the two fractions add up to a whole pixel.
int PageColumns(double left, double width, double zoom) { return Pixels(left + width, zoom) - Pixels(left, zoom) + 1; }

void CopyPart(TBitmap& target, int dx, int dy, TBitmap& source, int sx, int sy, int w, int h)
{
    TCanvas* canvas = target.Canvas();
    ResetCanvas(canvas);
    canvas->CopyRect(TRect(dx, dy, dx + w, dy + h), source.Canvas(), TRect(sx, sy, sx + w, sy + h));
}

}  // namespace

void TEtikette::DrawLabelPicture(TBitmap* bitmap, double zoom)
{
    TV_ASSERT(m_aMainObjectVect.size() >= std::size_t(C_FirstUserElement), "iSize >= C_FirstUserElement");

    // The three switches go back to what they were however the drawing ends; the
    // settings' stored value is never touched, only the running program's copy.
    class TDesignAidsOff {
    public:
        explicit TDesignAidsOff(TEtikette& document)
            : m_document(document), m_page(document.GetGraphLabel()), m_settings(ProgramSettings())
        {
            m_grid = m_settings && m_settings->GetRasterSichtbar();
            m_textBorder = m_page->GetShowTextBorder();
            m_report = m_document.m_bRenderingForReport;
            if (m_settings)
                m_settings->SetRasterSichtbar(false);
            m_page->SetShowTextBorder(false);
            m_document.m_bRenderingForReport = true;
        }
        ~TDesignAidsOff()
        {
            if (m_settings)
                m_settings->SetRasterSichtbar(m_grid);
            m_page->SetShowTextBorder(m_textBorder);
            m_document.m_bRenderingForReport = m_report;
        }
        TDesignAidsOff(const TDesignAidsOff&) = delete;
        TDesignAidsOff& operator=(const TDesignAidsOff&) = delete;

    private:
        TEtikette& m_document;
        TGraphLabel* m_page;
        TZwEinstellungen* m_settings;
        bool m_grid = false;
        bool m_textBorder = false;
        bool m_report = false;
    };

    const TDesignAidsOff aidsOff(*this);
    TRect dirty;
    const std::size_t count = m_aMainObjectVect.size();
    // Printable objects that do not cover in black, then those that do: a black box
    // lies over the texts placed after it. The fixed elements come last, each deciding
    // itself what it shows.
    for (const bool blackCovering : {false, true}) {
        for (std::size_t i = C_FirstUserElement; i < count; ++i) {
            TGraphAtom* atom = m_aMainObjectVect[i];
            if (atom->GetPrintable() && atom->GetBlackCovering() == blackCovering)
                atom->Draw(bitmap, dirty, 0, 0, zoom, 0);
        }
    }
    for (int i = 0; i < C_FirstUserElement; ++i)
        m_aMainObjectVect[std::size_t(i)]->Draw(bitmap, dirty, 0, 0, zoom, 0);
}

void TEtikette::DrawToBitmap(TBitmap& target)
{
    FillWhite(target);
    if (target.Empty())
        return;
    const double width = GetLabelWidth();
    const double height = GetLabelHeight();
    const double left = GetLabelLeft();
    const int w1 = Pixels(width, 1.0);
    const int h1 = Pixels(height, 1.0);
    // A page of no size (a damaged file) gives no picture rather than a division by 0.
    if (w1 <= 0 || h1 <= 0 || !std::isfinite(left))
        return;
    double zoom = std::min(double(target.Width()) / w1, double(target.Height()) / h1);
    zoom = (std::trunc(w1 * zoom) - 2) / w1;
    if (!(zoom > 0))
        return;

    const std::unique_ptr<TBitmap> work =
        MakeWorkBitmap(qint64(Pixels(width + left, zoom)) + 2, qint64(Pixels(height, zoom)) + 12);
    if (!work)
        return;
    const int x = Pixels(left, zoom);
    DrawLabelPicture(work.get(), zoom);

    const int w = PageColumns(left, width, zoom);
    const int h = Pixels(height, zoom) + 1;
    const int dx = std::max((target.Width() - w) / 2, 0);
    const int dy = std::max((target.Height() - h) / 2, 0);
    CopyPart(target, dx, dy, *work, x, 10, w, h);
}

void TEtikette::ShowAuftragsrapport()
{
    int startWidth = kFallbackScreenWidth;
    int startHeight = kFallbackScreenHeight;
    if (const TBitmap* main = m_pMDIChild ? m_PaintInterface.GetMainBitmap() : nullptr; main && !main->Empty()) {
        startWidth = main->Width();
        startHeight = main->Height();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        startWidth = screen->size().width();
        startHeight = screen->size().height();
    }

    TBitmap picture(1, 1);
    const double width = GetLabelWidth();
    const double height = GetLabelHeight();
    const double left = GetLabelLeft();
    const int w1 = Pixels(width + left, 1.0);
    const int h1 = Pixels(height, 1.0) + 10;
    if (Pixels(width, 1.0) > 0 && Pixels(height, 1.0) > 0 && w1 > 0 && std::isfinite(left)) {
        const double zoom = std::min(double(startWidth) / w1, double(startHeight) / h1);
        const int w = PageColumns(left, width, zoom);
        const int h = Pixels(height, zoom) + 1;
        // Two pixels more than the label needs, as for the previews: the copied
        // picture then holds the page's right and bottom edge.
        const std::unique_ptr<TBitmap> work =
            MakeWorkBitmap(qint64(Pixels(width + left, zoom)) + 2, qint64(Pixels(height, zoom)) + 12);
        if (work && w > 0 && h > 0 && TBitmap::SizeAllowed(w, h)) {
            DrawLabelPicture(work.get(), zoom);
            picture.SetSize(w, h);
            CopyPart(picture, 0, 0, *work, Pixels(left, zoom), 10, w, h);
        }
    }
    ShowKurzuebersichtReport(this, picture, true);
}

void TEtikette::ShowDruckrapport() { ShowDruckgeschichteReport(GetTitle(), m_Druckgeschichte, true); }
