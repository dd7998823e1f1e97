#include "document/ViewFixture.h"

#include "core/ZwEinstellungen.h"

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

QByteArray Pixels(const TBitmap& bitmap)
{
    const QImage& image = bitmap.Image();
    return QByteArray(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes()));
}

}  // namespace tvtest
