#pragma once
// The sync mark: a solid black box printed once per row of labels, placed from the
// printer's first dot (without the label's left margin). Its printable flag switches
// it on. Every label document holds exactly one, at index 2 of its object list.

#include "model/GraphAtom.h"

class TGraphSync : public TGraphAtom {
public:
    explicit TGraphSync(TLabelContext* owner);
    TGraphSync(const TGraphSync&) = default;
    TGraphSync& operator=(const TGraphSync&) = default;
    ~TGraphSync() override = default;

    // While the mark is off it cannot be hit or rubber-band selected.
    bool IsInRect(int left, int top, int right, int bottom, double zoom) const override;
    bool HitTest(int x, int y, TPoint& offset, double zoom) const override;
    void Draw(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom, std::uint8_t mode) override;
    void DrawTrackingFrame(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom) override;
    bool OffersPropertiesDialog() const override;
    bool ShowPropertiesDialog() override;
    TGraphAtom* Clone(TGraphObjPtrVectType& target, TLabelContext* owner) override;
    // An empty "graphsync" element; reading needs nothing of it.
    void SaveOwnXml(IXMLobjectType object) override;
    bool LoadOwnXml(IXMLNode object, const QString& fileVersion) override;
    // Only for columns 0 and 1: once per row of labels.
    void WriteZpl(TPrintJob* job, TZwPrinter* printer, int column) override;
    void OnMouseEnter(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom) override;
    void OnMouseLeave(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom) override;
};
