// The barcode in the design view: the descriptor's preview and the object's frames.

#include "barcode/GraphBarcode.h"

#include "core/Units.h"
#include "model/DrawHelpers.h"
#include "model/LabelContext.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

bool TGraphBarcode::IsQuickInputObject() const
{
    const TLabelContext* document = GetEtikette();
    return document && document->GetQuickInputObject() == this;
}

void TGraphBarcode::Draw(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom, std::uint8_t mode)
{
    const TRect box = GetPixelBox(scrollX, scrollY, zoom);
    const bool quickInput = IsQuickInputObject();
    TCanvas* canvas = bitmap->Canvas();
    if (mode == 0 || mode == 2) {
        GetBarcodeInfo()->DrawPreview(bitmap, dirty, scrollX, scrollY, zoom);
        if (quickInput) {
            ResetCanvas(canvas);
            canvas->Pen.Color = clBlue;
            canvas->Pen.Width = 2;
            canvas->Brush.Style = bsClear;
            const TRect frame(box.left - 4, box.top - 4, box.right + 5, box.bottom + 5);
            canvas->Rectangle(frame);
            // The two-pixel pen reaches a pixel beyond the outline.
            TRect painted = frame;
            InflateRectClipped(painted, 1);
            UniteRect(dirty, painted);
        }
    }
    // The quick-input frame stands for the mouse-over frame too.
    if ((mode == 1 || mode == 2) && !quickInput && IsMouseOver())
        DrawMouseOverFrame(canvas, dirty, box);
}

void TGraphBarcode::DrawTrackingFrame(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom)
{
    DrawTrackingBox(bitmap, dirty, scrollX, scrollY, zoom);
}
