#pragma once
// The circle and ellipse object: the ellipse inscribed in the object's box, outlined
// or filled. It is stored as "graphcircle" and printed with the printer's ellipse
// command where the firmware has it, else as a graphic rendered once per print job.

#include "model/GraphAtom.h"

#include <QString>

class TGraphKreis : public TGraphAtom {
public:
    explicit TGraphKreis(TLabelContext* owner);
    TGraphKreis(const TGraphKreis&) = default;
    TGraphKreis& operator=(const TGraphKreis&) = default;
    ~TGraphKreis() override = default;

    bool IsInRect(int left, int top, int right, int bottom, double zoom) const override;
    bool HitTest(int x, int y, TPoint& offset, double zoom) const override;
    void Draw(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom, std::uint8_t mode) override;
    void DrawTrackingFrame(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom) override;
    bool OffersPropertiesDialog() const override;
    bool ShowPropertiesDialog() override;
    TGraphAtom* Clone(TGraphObjPtrVectType& target, TLabelContext* owner) override;
    double GetArea() const override;
    bool CheckSize(bool fix) override;
    void SaveOwnXml(IXMLobjectType object) override;
    bool LoadOwnXml(IXMLNode object, const QString& fileVersion) override;
    void WriteZpl(TPrintJob* job, TZwPrinter* printer, int column) override;
    bool GetInfoTexts(QString& caption1, QString& caption2, QString& caption3, QString& caption4, QString& value1,
                      QString& value2, QString& value3, QString& value4, bool tracking) const override;
    void SetFixedRelation(bool fixed) override;
    bool GetFixedRelation() const override;
    void OnMouseEnter(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom) override;
    void OnMouseLeave(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom) override;

    // True when width <= limit; otherwise false, and width = limit when fix is set.
    static bool CheckLineWidth(double limit, double& width, bool fix);

    double GetLineWidthMm() const { return m_dLineWidthMm; }
    void SetLineWidthMm(double mm) { m_dLineWidthMm = mm; }
    bool GetSolidFilled() const { return m_bSolidFilled; }
    void SetSolidFilled(bool value) { m_bSolidFilled = value; }
    // The name the rendered ellipse was last downloaded under ("GRA" and five digits).
    QString GetGraphicName() const { return m_sGraphicName; }

private:
    bool m_bSolidFilled = false;
    double m_dLineWidthMm = 1.0;
    bool m_bFixedRelation = true;  // a circle; false: an ellipse
    QString m_sGraphicName;
};
