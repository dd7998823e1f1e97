/*
 * Joins a label document to a window and three bitmaps for view tests, and supplies helpers that
 * add objects, copy pixels and switch the locale. The fixture hands its own members to the
 * document when it is built, so a test can draw at once and then read the pictures from those
 * bitmaps. PaintAll leaves the dirty rectangles empty, so what a test finds dirty later comes from
 * the steps after it.
 */
#include "document/ViewFixture.h"

#include "core/ZwEinstellungen.h"
#include "model/GraphRechteck.h"
#include "model/GraphText.h"

#include <QLocale>

#include <clocale>
#include <string>

namespace tvtest {

TViewFixture::TViewFixture(int width, int height) : top(width, 30), left(30, height), main(width, height)
{
    doc.SetOwnerWindow(&window);
    doc.GetPaintInterface().SetBitmaps(&top, &left, &main);
    // The settings are saved when the services end; a test that changed them must not
    // hand its choice to the next one in the same process.
    services.GetEinstellungen()->SetRasterEin(false);
    services.GetEinstellungen()->SetRasterX(1.0);
    services.GetEinstellungen()->SetRasterY(1.0);
    services.GetEinstellungen()->SetDruckModul(false);
}

// The body runs before the members go. The document is destroyed first, being declared last, and
// by then it no longer points at the bitmaps.
TViewFixture::~TViewFixture() { doc.GetPaintInterface().SetBitmaps(nullptr, nullptr, nullptr); }

void TViewFixture::PaintAll()
{
    doc.RedrawAll();
    ClearDirty();
}

void TViewFixture::ClearDirty()
{
    TPaintInterface& paint = doc.GetPaintInterface();
    paint.ClearTopDirtyRect();
    paint.ClearLeftDirtyRect();
    paint.ClearMainDirtyRect();
}

TGraphRechteck* AddBox(TEtikette& doc, double x, double y, double w, double h, bool filled)
{
    auto* box = TEtiketteTestAccess::Add(doc, new TGraphRechteck(&doc));
    box->SetXPos(x);
    box->SetYPos(y);
    box->SetWidth(w);
    box->SetHeight(h);
    box->SetSolidFilled(filled);
    return box;
}

TGraphText* AddText(TEtikette& doc, double x, double y, const QString& content)
{
    auto* text = TEtiketteTestAccess::Add(doc, new TGraphText(&doc));
    text->StoreFontName(QStringLiteral("DejaVu Sans"));
    text->StoreFontSize(5.0);
    text->StoreFontSizeX(5.0);
    text->SetXPos(x);
    text->SetYPos(y);
    text->SetData(content);
    return text;
}

QByteArray Pixels(const TBitmap& bitmap)
{
    const QImage& image = bitmap.Image();
    // Copies the bytes, so a picture taken earlier stays as it was when the bitmap is painted
    // again.
    return QByteArray(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes()));
}

void InGermanLocale(const std::function<void()>& check)
{
    // Copied into a string because a later setlocale call may overwrite the storage behind the
    // returned pointer.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    // Two spellings of the same locale are tried, as systems differ; with neither installed, check
    // is not called.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "de_DE.utf8")) {
        const QLocale oldQt;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        check();
        QLocale::setDefault(oldQt);
    }
    std::setlocale(LC_ALL, old.c_str());
}

}  // namespace tvtest
