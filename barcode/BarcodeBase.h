#pragma once
// The symbology descriptor that every barcode object owns: everything that depends on
// the symbology (options, data lengths, symbol size, printer data, preview picture) is
// asked of it. One class per symbology derives from it.
//
// This class holds the owner and the preview cache; the descriptor's operations and
// the symbology classes are not part of it yet.

#include "platform/Bitmap.h"

#include <cstdint>

class TGraphBarcode;

class TBarcodeBase {
public:
    explicit TBarcodeBase(TGraphBarcode* parent) : m_pParent(parent) {}
    TBarcodeBase(const TBarcodeBase&) = delete;
    TBarcodeBase& operator=(const TBarcodeBase&) = delete;
    virtual ~TBarcodeBase() { FreePreview(); }

    // Drops the cached preview picture.
    void FreePreview()
    {
        delete m_pPreviewBitmap;
        m_pPreviewBitmap = nullptr;
        m_iPreviewResourceId = 0;
    }

private:
    std::uint8_t m_PreviewOrientation = 0;  // orientation the preview was made for; 0 none
    TGraphBarcode* m_pParent;               // the owning barcode object
    TBitmap* m_pPreviewBitmap = nullptr;    // owned; null until first drawn
    int m_iPreviewResourceId = 0;           // picture of the cache; 0 none
    std::uint8_t m_PreviewPrintable = 0;    // the owner's printable flag when cached
};
