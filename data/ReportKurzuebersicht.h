#pragma once
// The one-page overview of a label: its file, size, the five information notes with
// their captions, and a picture of the label.

#include "data/ReportEngine.h"

#include <array>

// What the overview shows of a label; the window layer fills it from the document.
struct TKurzuebersichtData {
    QString fileName;      // the label window's file
    double width = 0.0;    // label size in mm
    double height = 0.0;
    QString folie, laminat, farbband, stanze, bemerkung;  // the notes
    std::array<QString, 5> captions;  // captions of the information fields 1 .. 5
    QImage picture;        // the label as drawn for the report
};

// The picture's size on the report: screen pixels at 100 % (3.781 per mm), divided by
// a whole number d when it would be wider than the page allows (or taller than a page
// holds below its caption).
struct TKurzuebersichtPicture {
    int width = 0;
    int height = 0;
    int divisor = 1;
};
TKurzuebersichtPicture KurzuebersichtPictureSize(double widthMm, double heightMm);

// The size text: "%6.2f mm x %6.2f mm" (decimal point), blanks at both ends trimmed.
QString KurzuebersichtFormat(double widthMm, double heightMm);

// A path broken for a field of the given width: while the rest is at least as wide as
// the field, the longest front part that ends with "/" and is narrower than the field
// becomes a line; without such a part the rest stays one line. Lines are joined with
// CR LF.
QString BreakPathLines(const QString& path, const QFont& font, double fieldWidthMm);

class TrptKurzuebersicht : public TrptHochBase {
public:
    // The report's one record.
    struct TRecord {
        QString pfad, format;
        QString folie, laminat, farbband, stanze, bemerkung;
        QString folieLabel, laminatLabel, farbbandLabel, stanzeLabel, bemerkungLabel;
    };

    // Copies what it shows.
    explicit TrptKurzuebersicht(const TKurzuebersichtData& data);

    const TRecord& GetRecord() const { return m_Record; }
    // "Layout" with its scale: " (1:1)", or " (1:d)" for a reduced picture.
    QString GetLayoutCaption() const { return m_sLayoutCaption; }
    // The picture as the report shows it, stretched to its size.
    const QImage& GetPicture() const { return m_Picture; }

    // The value fields' font and width, which the path is broken for.
    static QFont ValueFont();
    static constexpr double kValueWidth = 146.3;

protected:
    void BuildBands(std::vector<TReportBand>& bands) const override;

private:
    TRecord m_Record;
    QString m_sLayoutCaption;
    QImage m_Picture;
};
