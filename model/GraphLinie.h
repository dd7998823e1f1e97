#pragma once
// The line object: a straight line of any direction, kept as a vector from a begin to
// an end point (label millimetres) with a line width, and the bounding box of that
// vector as the object's box. It is drawn, hit-tested and printed as a band around
// the vector; horizontal and vertical lines print as boxes, others as a graphic
// rendered once per print job.

#include "model/GraphAtom.h"

#include <QString>

#include <array>

// Direction in degrees clockwise from straight up (y grows downwards) and length of
// the vector (dx, dy).
void VectorToDirectionLength(double dx, double dy, double& degrees, double& length);
// The vector of that direction and length; (0, 0) for a length of 0 or less.
void DirectionLengthToVector(double degrees, double length, double& dx, double& dy);

class TGraphLinie : public TGraphAtom {
public:
    // The band's corners in drawing order: begin and end on one side, end and begin on
    // the other (P0, P1, P3, P2), and their bounding rectangle.
    struct TBand {
        std::array<TPoint, 4> points;
        TRect bounds;
    };

    explicit TGraphLinie(TLabelContext* owner);
    TGraphLinie(const TGraphLinie&) = default;
    TGraphLinie& operator=(const TGraphLinie&) = default;
    ~TGraphLinie() override = default;

    bool IsInRect(int left, int top, int right, int bottom, double zoom) const override;
    bool HitTest(int x, int y, TPoint& offset, double zoom) const override;
    void Draw(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom, std::uint8_t mode) override;
    void DrawTrackingFrame(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom) override;
    bool OffersPropertiesDialog() const override;
    bool ShowPropertiesDialog() override;
    TGraphAtom* Clone(TGraphObjPtrVectType& target, TLabelContext* owner) override;
    double GetArea() const override;
    bool CheckSize(bool fix) override;
    // 0: the box follows the vector; 1: the vector follows the committed box; 3: the
    // tracking vector follows the tracking box.
    void AdjustToSize(std::uint8_t kind) override;
    void SaveOwnXml(IXMLobjectType object) override;
    bool LoadOwnXml(IXMLNode object, const QString& fileVersion) override;
    void WriteZpl(TPrintJob* job, TZwPrinter* printer, int column) override;
    bool GetInfoTexts(QString& caption1, QString& caption2, QString& caption3, QString& caption4, QString& value1,
                      QString& value2, QString& value3, QString& value4, bool tracking) const override;
    void OnMouseEnter(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom) override;
    void OnMouseLeave(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom) override;

    // The width may be at most the length of the box's diagonal; false when it is wider,
    // and with fix it is clamped to that.
    static bool CheckLineWidth(double w, double h, double& lineWidth, bool fix);

    // The band of the vector (the tracking vector when tracking): in printer dots at dpi
    // (dots true; label origin, no margin) or in design pixels at the zoom and scroll
    // offsets. inflate widens it by that many pixels on each side and pushes its ends out.
    TBand GetPolygon(bool tracking, bool dots, int inflate, double zoom, int scrollX, int scrollY, int dpi) const;

    double GetLineWidthMm() const { return m_dLineWidthMm; }
    void SetLineWidthMm(double mm) { m_dLineWidthMm = mm; }
    double GetVectorBeginXPosMm() const { return m_dVectorBeginX; }
    double GetVectorBeginYPosMm() const { return m_dVectorBeginY; }
    double GetVectorEndXPosMm() const { return m_dVectorEndX; }
    double GetVectorEndYPosMm() const { return m_dVectorEndY; }
    void SetVectorBeginXPosMm(double mm) { m_dVectorBeginX = mm; }
    void SetVectorBeginYPosMm(double mm) { m_dVectorBeginY = mm; }
    void SetVectorEndXPosMm(double mm) { m_dVectorEndX = mm; }
    void SetVectorEndYPosMm(double mm) { m_dVectorEndY = mm; }
    double GetTrackingVectorBeginXPosMm() const { return m_dTrackingBeginX; }
    double GetTrackingVectorBeginYPosMm() const { return m_dTrackingBeginY; }
    double GetTrackingVectorEndXPosMm() const { return m_dTrackingEndX; }
    double GetTrackingVectorEndYPosMm() const { return m_dTrackingEndY; }
    // Set with the graphic of a diagonal line in a print job.
    QString GetGraphicName() const { return m_sGraphicName; }
    int GetPrintOffsetX() const { return m_iPrintOffsetX; }
    int GetPrintOffsetY() const { return m_iPrintOffsetY; }

private:
    double m_dLineWidthMm = 0.5;
    double m_dVectorBeginX = 0.0;
    double m_dVectorBeginY = 0.0;
    double m_dVectorEndX = 0.0;
    double m_dVectorEndY = 0.0;
    double m_dTrackingBeginX = 0.0;
    double m_dTrackingBeginY = 0.0;
    double m_dTrackingEndX = 0.0;
    double m_dTrackingEndY = 0.0;
    QString m_sGraphicName;
    int m_iPrintOffsetX = 0;
    int m_iPrintOffsetY = 0;
};
