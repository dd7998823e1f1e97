#pragma once
// Loads picture files of eleven formats and applies the image transforms of the image
// object (rotate, mirror, crop to the ink, negative, resize, reduce to black and white)
// in one fixed order.
//
// A picture is a QImage in one of two forms: black and white (QImage::Format_Mono,
// colour table {black, white}, a 0 bit is ink) or colour (QImage::Format_RGB32).
// Every loaded picture is brought into one of them; transparent parts become white.
//
// Conventions of the transforms:
// - A positive angle turns the picture clockwise as seen on the screen (y downwards).
//   Multiples of 90 degrees turn exactly; other angles take the nearest source pixel,
//   and the corners the turned picture leaves uncovered are white.
// - Black and white: the grey level of a pixel is its luminance (0.30 R + 0.59 G +
//   0.11 B). Without quantising, a pixel is white from the grey level 128 on; with
//   quantising, the level that best splits the picture's own grey levels in two
//   (Otsu's method) takes the place of 128. Dithering is Floyd-Steinberg error
//   diffusion around that level.
// - Resizing takes the nearest source pixel (no interpolation).
//
// The class-wide picture objects are for the user-interface thread only.

#include <QChar>
#include <QImage>
#include <QString>

// The picture object of the loading and transform operations.
using TDibGraphic = QImage;

// Why a picture file gave no picture of its own: it could not be read (missing, no
// regular file, too large, no permission), or its bytes are no picture of its format.
enum class TPictureFault { None, Unreadable, NotAPicture };

class TBitmapHelper {
public:
    // Largest picture file that is read.
    static constexpr qint64 kMaxFileBytes = qint64(256) << 20;

    TBitmapHelper();
    ~TBitmapHelper();
    TBitmapHelper(const TBitmapHelper&) = delete;
    TBitmapHelper& operator=(const TBitmapHelper&) = delete;

    // Loads the file into the class-wide picture object of its format (chosen by the
    // extension) and returns that object. A file that cannot be read gives the "bmp"
    // object holding the missing-picture image (and a trace line with the reason); an
    // extension of no known format gives null. The object stays the class's: copy the
    // picture out before the next load of the same format, never delete it. fault
    // (when given) says why the missing-picture image came, None otherwise.
    static TDibGraphic* LoadGraphic(const QString& path, TPictureFault* fault = nullptr);

    // target becomes source transformed in this order: rotate by angle, mirror
    // left-right, mirror top-bottom, crop to the ink, negative, resize to width x height
    // (only when both are above 0), reduce to black and white. Null source or target:
    // nothing happens. A step that would make a picture beyond the bitmap limit
    // (TBitmap::SizeAllowed) is refused before it is made: target becomes null, the
    // result is false and reason says why.
    static bool TransformGraphicToSize(const TDibGraphic* source, TDibGraphic* target, bool crop, bool invert,
                                       bool mirrorHorizontal, bool mirrorVertical, double angle, bool dither,
                                       bool quantise, int width, int height, QString* reason = nullptr);
    // The same without resizing.
    static bool TransformGraphic(const TDibGraphic* source, TDibGraphic* target, bool crop, bool invert,
                                 bool mirrorHorizontal, bool mirrorVertical, double angle, bool dither, bool quantise,
                                 QString* reason = nullptr);

    // The picture file extensions, joined by separator.
    static QString GetExtensionList(QChar separator);

    // Reads one picture file of a known extension from its bytes (a regular file of at
    // most kMaxFileBytes); false with a short reason when that fails or the extension
    // is unknown.
    static bool ReadPictureFile(const QString& path, QImage& picture, QString* reason = nullptr,
                                TPictureFault* fault = nullptr);
    // The same for bytes already read, of the format the extension names ("pcx").
    static bool ReadPictureData(const QByteArray& bytes, const QString& extension, QImage& picture,
                                QString* reason = nullptr);

    // The picture shown for a file that cannot be read: 100 x 100 pixels, a red square
    // outline and both its diagonals on white. One picture, shared by every caller;
    // the transforms above make each of its transformed forms once and share it too.
    static QImage MissingPicture();

    // The single steps (on pictures of either form).
    static bool IsBlackAndWhite(const QImage& picture);
    // The size of the picture turned by angle; and whether a picture of a size may be
    // made at all (the bitmap limit).
    static QSize TurnedSize(const QSize& size, double angle);
    static bool SizeAllowed(const QSize& size);
    // Null when the turned picture would pass the bitmap limit.
    static QImage Rotate(const QImage& picture, double angle);
    // leftRight false: top to bottom.
    static QImage Mirror(const QImage& picture, bool leftRight);
    static QImage ToBlackAndWhite(const QImage& picture, bool dither, bool quantise);
    // The ink's bounding box; false when the picture has no ink.
    static bool FindInk(const QImage& picture, bool dither, bool quantise, QRect& ink);
    static QImage Negative(const QImage& picture);
    static QImage Resize(const QImage& picture, int width, int height);
    // Resizes the part of the picture inside part; null for a size beyond the limit.
    static QImage ResizePart(const QImage& picture, const QRect& part, int width, int height);

private:
    static QImage DrawMissingPicture();
    static int s_instanceCount;
};
