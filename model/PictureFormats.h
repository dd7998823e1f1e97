#pragma once
// Decoders for the picture formats that Qt's image readers do not cover (PCX, DCX, TGA,
// WMF, and the preview inside an EPS file), and the normal form every loaded picture is
// brought into. All of them work on the file's bytes, never on the file itself.
//
// Normal form: either QImage::Format_Mono with the colour table {black, white} (a 0 bit
// is ink), or QImage::Format_RGB32. Transparent parts are laid on white paper.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace tvpicture {

// Largest picture any decoder makes, in pixels (RGB32: 128 MiB).
constexpr qint64 kMaxPixels = qint64(1) << 25;

// Each decoder returns false with a short English reason for the trace when the bytes
// are not a picture it can read.
bool ReadPcx(const QByteArray& bytes, QImage& picture, QString& reason);
// The first page of a multi-page PCX file.
bool ReadDcx(const QByteArray& bytes, QImage& picture, QString& reason);
bool ReadTga(const QByteArray& bytes, QImage& picture, QString& reason);
// Renders the metafile at its own size at 96 dpi (a metafile without the placeable
// header that gives its size is taken at 72 units per inch).
bool ReadWmf(const QByteArray& bytes, QImage& picture, QString& reason);
// The TIFF or WMF preview of a binary EPS file (PostScript itself is not rendered).
bool ReadEpsPreview(const QByteArray& bytes, QImage& picture, QString& reason);
// Reads bytes with Qt's reader for format ("bmp", "ico", "jpeg", "png", "ppm", "tiff").
bool ReadWithQt(const QByteArray& bytes, const char* format, QImage& picture, QString& reason);

// Brings a decoded picture into the normal form (see above). A null picture stays null.
QImage Normalize(const QImage& image);

}  // namespace tvpicture
