#pragma once
// The label preview picture format: the program's file dialogs show a small drawing of
// a selected label file (".tv"; transfer files ".tvx" get none). The picture is drawn
// from a temporary document loaded in text mode (objects and page only), which never
// becomes a label window.

#include "platform/Bitmap.h"

#include <QByteArray>
#include <QImage>

// The 8-bit text the preview loads from the bytes of a UTF-16 little-endian label
// file: the first two bytes (the byte-order mark) are skipped whatever they are; of
// the following n / 2 - 1 code units (a trailing odd byte is ignored) a unit of value
// 10, 13 or 32..127 is kept as that character and every other unit is dropped whole,
// so umlauts and Cyrillic letters vanish instead of turning into other characters.
// The text begins at the first "<labeldata>" when there is one (dropping the XML
// declaration, which names UTF-16).
QByteArray LabelPreviewText(const QByteArray& bytes);

// A bitmap that loads itself from the bytes of a label file.
class TLabelPreview : public TBitmap {
public:
    static constexpr int kWidth = 150;
    static constexpr int kHeight = 340;
    // Larger label files get no preview.
    static constexpr qint64 kMaxFileBytes = qint64(16) << 20;

    // The label drawn into a new white kWidth x kHeight bitmap; a file that does not
    // load leaves the bitmap empty (the load error goes to the trace).
    void LoadFromStream(const QByteArray& bytes);

    // The picture LoadFromStream makes; null when the file does not load.
    static QImage PictureOf(const QByteArray& bytes);
};

// Counted: the first registration enters "tv" ("Trivanta Etiketten") into the picture
// formats, the last unregistration removes it. The program calls them at start and end.
void RegisterLabelPreviewFormat();
void UnregisterLabelPreviewFormat();
