#pragma once
// The graphic download "~DGR:NAME.GRF,t,w," as a printer takes it: hexadecimal
// digits with the run-length letters G..Y (1..19) and g..z (20..400 in steps of 20)
// standing for repeats of the digit that follows them; CR and LF are ignored.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace printersim {

struct TGraphic {
    QString name;        // "R:NAME.GRF" as given
    int totalBytes = 0;  // t
    int bytesPerRow = 0; // w
    QByteArray data;     // the bytes decoded
    // The data ended before t bytes, ran past them, held something else than digits
    // and run-length letters, or the header was not of the form above.
    bool error = false;

    int Rows() const { return bytesPerRow > 0 ? totalBytes / bytesPerRow : 0; }
    // One bit per pixel, 1 = black, rows of bytesPerRow bytes (white where data is missing).
    QImage ToImage() const;
    // Portable bitmap (P4) of ToImage.
    QByteArray ToPbm() const;
};

// Decodes the data part, one character at a time.
class TGraphicDecoder {
public:
    // The header "R:NAME.GRF,t,w" (without the last comma).
    void Begin(const QByteArray& header);
    // Takes one character of the data (the caller keeps command prefixes away); a
    // character that is no digit or run-length letter marks the graphic damaged.
    void Take(char c);
    bool Complete() const { return m_digits >= 2 * qint64(m_graphic.totalBytes); }
    // The graphic as far as it came; error set when it is not complete.
    TGraphic Finish();

private:
    void PutDigit(int value, int count);

    TGraphic m_graphic;
    qint64 m_digits = 0;
    int m_repeat = 0;
    int m_high = -1;  // the first digit of a byte, until its second arrives
};

}  // namespace printersim
