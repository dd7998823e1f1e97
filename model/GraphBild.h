#pragma once
// The image object: a picture file shown in its box, with the user's transforms (crop
// to the ink, rotation, mirroring, negative, dither, quantise). It keeps the picture as
// loaded and a transformed copy for the design view, stores itself as "graphimage" and
// prints itself as a graphic downloaded once per print job and recalled on every label.

#include "model/BitmapHelper.h"
#include "model/GraphAtom.h"

#include <QString>

#include <memory>

class TBitmap;

class TGraphBild : public TGraphAtom {
public:
    explicit TGraphBild(TLabelContext* owner);
    TGraphBild(const TGraphBild& other);
    TGraphBild& operator=(const TGraphBild& other);
    ~TGraphBild() override;

    void Draw(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom, std::uint8_t mode) override;
    void DrawTrackingFrame(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom) override;
    bool OffersPropertiesDialog() const override;
    bool ShowPropertiesDialog() override;
    TGraphAtom* Clone(TGraphObjPtrVectType& target, TLabelContext* owner) override;
    void SaveOwnXml(IXMLobjectType object) override;
    bool LoadOwnXml(IXMLNode object, const QString& fileVersion) override;
    void WriteZpl(TPrintJob* job, TZwPrinter* printer, int column) override;
    bool GetInfoTexts(QString& caption1, QString& caption2, QString& caption3, QString& caption4, QString& value1,
                      QString& value2, QString& value3, QString& value4, bool tracking) const override;
    void SetFixedRelation(bool fixed) override;
    bool GetFixedRelation() const override;
    void OnMouseEnter(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom) override;
    void OnMouseLeave(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom) override;

    // Stores the name; load: read the picture now.
    void SetFileName(const QString& name, bool load);
    // Store the value; apply: make the display picture anew.
    void SetStutzen(bool value, bool apply);
    void SetDrehen(double degrees, bool apply);
    void SetSpiegelnHorizontal(bool value, bool apply);
    void SetSpiegelnVertikal(bool value, bool apply);
    void SetInvertieren(bool value, bool apply);
    void SetDither(bool value, bool apply);
    void SetQuantisieren(bool value, bool apply);

    QString GetFileName() const { return m_sFileName; }
    bool GetStutzen() const { return m_bStutzen; }
    double GetDrehen() const { return m_dDrehen; }
    bool GetSpiegelnHorizontal() const { return m_bSpiegelnHorizontal; }
    bool GetSpiegelnVertikal() const { return m_bSpiegelnVertikal; }
    bool GetInvertieren() const { return m_bInvertieren; }
    bool GetDither() const { return m_bDither; }
    bool GetQuantisieren() const { return m_bQuantisieren; }
    QString GetPrintGraphicName() const { return m_sPrintGraphicName; }
    int GetPrintResolution() const { return m_iPrintResolution; }

    // The pictures (null when there is none): as loaded, transformed for the design
    // view, and transformed in printer dots (only while a print graphic is made).
    const TDibGraphic* GetLoadedImage() const { return m_pLoadedImage.get(); }
    const TDibGraphic* GetDisplayImage() const { return m_pDisplayImage.get(); }
    const TDibGraphic* GetPrintImage() const { return m_pPrintImage.get(); }

    // Frees the pictures, then loads the file (resolved against the image folder of
    // the settings) and applies the transforms. An empty name or an extension of no
    // known format leaves the object without a picture. A file that cannot be read or
    // decoded gives the missing-picture image, which is shown and printed in its place;
    // every print job then carries a warning that names the file.
    void LoadImage();
    // Why the last load gave the missing-picture image (None when it did not).
    TPictureFault GetPictureFault() const { return m_pictureFault; }
    // The display picture from the loaded one.
    void ApplyTransforms();
    // The print picture for a printer of dpi; rotated: the job prints the label turned.
    // Throws EOutOfResources when the picture in dots is too large to be made.
    void PreparePrintImage(int dpi, bool rotated);
    // The picture in dots as a print job makes it (above), the object's flags applied,
    // resized to its box and then turned black and white; null without a loaded picture
    // or in a box below one dot. The design view shows the same dots.
    std::unique_ptr<TDibGraphic> MakeDotPicture(int dpi, bool rotated) const;
    void FreeImages();

private:
    // Everything but the base; the work bitmaps are not copied.
    void CopyOwn(const TGraphBild& other);
    // The warning of a job that prints the missing-picture image in the picture's place.
    void AddPictureFaultWarning(TPrintJob* job) const;
    // The picture the design view scales into the box: the dots at the label's
    // resolution (dots true), kept until the box's size in dots, the resolution or the
    // transforms change; the display picture when the dots cannot be made; null in a
    // box below one dot.
    const TDibGraphic* ViewPicture(bool& dots);

    QString m_sFileName;
    QString m_sPrintGraphicName;
    bool m_bStutzen = false;
    double m_dDrehen = 0.0;
    bool m_bSpiegelnHorizontal = false;
    bool m_bSpiegelnVertikal = false;
    bool m_bInvertieren = false;
    bool m_bDither = false;
    bool m_bQuantisieren = false;
    bool m_bFixedRelation = true;
    int m_iPrintResolution = 0;
    TPictureFault m_pictureFault = TPictureFault::None;
    QString m_sImageFilePath;
    std::unique_ptr<TDibGraphic> m_pLoadedImage;
    std::unique_ptr<TDibGraphic> m_pDisplayImage;
    std::unique_ptr<TDibGraphic> m_pPrintImage;
    std::unique_ptr<TBitmap> m_pGreenBitmap;
    std::unique_ptr<TBitmap> m_pScaledBitmap;
    std::unique_ptr<TDibGraphic> m_pViewImage;
    int m_iViewDpi = 0;
};
