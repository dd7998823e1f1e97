#pragma once
// A one-bit picture encoded for download to printer memory: one hexadecimal text per
// pixel row (1 bits black, two upper-case digits per byte), each row compressed on its
// own with the run-length letters G..Y (1..19) and g..z (20..400). Downloaded with
// "~DGR:<name>.GRF,<byte count>,<bytes per row>," followed by the rows, each ending
// in CR LF; placed on a label with "^XGR:<name>.GRF,1,1^FS".

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

class TBitmap;

class TZebraGraphic {
public:
    // From a black-and-white picture (the imaging side's one-bit image). Its colour
    // table decides the polarity: when entry 0 has red 0 it is taken as black and the
    // bits are inverted, so that black becomes 1; otherwise the bits are used as they
    // are. An image in another format is first made one-bit by the bitmap rule
    // (nearest of black and white, transparent parts laid on white); 32-bit colour
    // pictures are read row by row without a copy. A null pointer is an internal error.
    TZebraGraphic(const QString& name, const QImage* pImage);
    // From a work bitmap, which is converted to one bit per pixel in place (dark pixels
    // become ink). A null pointer is an internal error.
    TZebraGraphic(const QString& name, TBitmap* pBitmap);
    TZebraGraphic(const TZebraGraphic& other) = default;
    TZebraGraphic& operator=(const TZebraGraphic& other) = default;
    virtual ~TZebraGraphic();

    const QString& GetName() const { return m_name; }
    // Bitmap bytes of all rows before compression (rows x bytes per row).
    int GetByteCount() const { return m_byteCount; }
    int GetBytesPerRow() const { return m_bytesPerRow; }
    int GetRowCount() const { return int(m_rowStarts.size()); }
    // The compressed text of one row (without line end).
    QByteArray GetRow(int row) const;

    // All rows in order; with line ends each row is followed by CR LF.
    QByteArray GetEncodedText(bool withLineEnds) const;
    // Length of the encoded text with CR LF after every row.
    int GetEncodedSize() const { return int(m_encoded.size()); }

    // Appends one row of hexadecimal digits compressed with the run-length letters.
    static void CompressRow(const char* hex, int length, QByteArray& out);

private:
    // Writes bytesPerRow bytes of row y, 1 bits black, the bits after the last pixel 0.
    using TRowBits = void (*)(const QImage& image, int y, bool invert, std::uint8_t* bits);
    void EncodeRows(const QImage& image, bool invert, TRowBits rowBits);

    QString m_name;
    int m_byteCount = 0;
    int m_bytesPerRow = 0;
    // The rows, each followed by CR LF (the form the download sends), in one buffer;
    // m_rowStarts holds where each row begins.
    QByteArray m_encoded;
    std::vector<int> m_rowStarts;
};
