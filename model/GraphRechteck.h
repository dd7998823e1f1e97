#pragma once
// The box object: an outlined or filled rectangle with square or rounded corners. It
// is stored as "graphbox" and printed as a graphic box command; a rounded box, which
// the printer cannot draw, is rendered once per print job and recalled on every label.

#include "model/GraphAtom.h"

#include <QString>

class TGraphRechteck : public TGraphAtom {
public:
    explicit TGraphRechteck(TLabelContext* owner);
    TGraphRechteck(const TGraphRechteck&) = default;
    TGraphRechteck& operator=(const TGraphRechteck&) = default;
    ~TGraphRechteck() override = default;

    void Draw(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom, std::uint8_t mode) override;
    void DrawTrackingFrame(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom) override;
    bool OffersPropertiesDialog() const override;
    bool ShowPropertiesDialog() override;
    TGraphAtom* Clone(TGraphObjPtrVectType& target, TLabelContext* owner) override;
    bool CheckSize(bool fix) override;
    void SaveOwnXml(IXMLobjectType object) override;
    bool LoadOwnXml(IXMLNode object, const QString& fileVersion) override;
    void WriteZpl(TPrintJob* job, TZwPrinter* printer, int column) override;
    bool GetInfoTexts(QString& caption1, QString& caption2, QString& caption3, QString& caption4, QString& value1,
                      QString& value2, QString& value3, QString& value4, bool tracking) const override;
    void OnMouseEnter(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom) override;
    void OnMouseLeave(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom) override;

    // The outline may be at most half the smaller side; false when it is wider, and
    // with fix it is clamped to that.
    static bool CheckLineWidth(double w, double h, double& lineWidth, bool fix);
    // The radius lies between half the line width (0 for a solid box) and half the
    // smaller side; false when it is outside, and with fix it is clamped.
    static bool CheckCornerRadius(double w, double h, double lineWidth, bool solid, double& radius, bool fix);

    bool GetSolidFilled() const { return m_bSolidFilled; }
    void SetSolidFilled(bool value) { m_bSolidFilled = value; }
    double GetLineWidthMm() const { return m_dLineWidthMm; }
    void SetLineWidthMm(double mm) { m_dLineWidthMm = mm; }
    bool GetRoundedCorner() const { return m_bRoundedCorner; }
    void SetRoundedCorner(bool value) { m_bRoundedCorner = value; }
    double GetCornerRadiusMm() const { return m_dCornerRadiusMm; }
    void SetCornerRadiusMm(double mm) { m_dCornerRadiusMm = mm; }
    // The name the rounded box was last downloaded under; empty before its first job.
    QString GetGraphicName() const { return m_sGraphicName; }

private:
    // Solid, or an outline that reaches the middle: drawn as a frame its inner edges,
    // rounded apart from the outer ones, would leave a white row there.
    bool DrawnFilled() const;

    bool m_bSolidFilled = false;
    double m_dLineWidthMm = 1.0;
    bool m_bRoundedCorner = false;
    double m_dCornerRadiusMm = 0.0;
    QString m_sGraphicName;
};
