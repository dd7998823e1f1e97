#pragma once
// The record through which a label window and its document share the three work
// bitmaps (top ruler, left ruler, label area), the part of each painted since the
// window last copied it, and the hint text shown next to the pointer.

#include "core/Units.h"
#include "platform/Types.h"

#include <QString>

class TBitmap;

class TPaintInterface {
public:
    TPaintInterface() = default;
    virtual ~TPaintInterface() = default;
    TPaintInterface(const TPaintInterface&) = default;
    TPaintInterface& operator=(const TPaintInterface&) = default;

    // The window creates and frees the bitmaps; the record only points to them.
    void SetBitmaps(TBitmap* top, TBitmap* left, TBitmap* main)
    {
        pTopBitmap = top;
        pLeftBitmap = left;
        pMainBitmap = main;
    }
    TBitmap* GetTopBitmap() const { return pTopBitmap; }
    TBitmap* GetLeftBitmap() const { return pLeftBitmap; }
    TBitmap* GetMainBitmap() const { return pMainBitmap; }

    // An all-zero rectangle means nothing to copy.
    bool IsTopDirty() const { return !m_TopDirtyRect.IsZero(); }
    bool IsLeftDirty() const { return !m_LeftDirtyRect.IsZero(); }
    bool IsMainDirty() const { return !m_MainDirtyRect.IsZero(); }
    TRect GetTopDirtyRect() const { return m_TopDirtyRect; }
    TRect GetLeftDirtyRect() const { return m_LeftDirtyRect; }
    TRect GetMainDirtyRect() const { return m_MainDirtyRect; }
    void ClearTopDirtyRect() { m_TopDirtyRect = TRect(); }
    void ClearLeftDirtyRect() { m_LeftDirtyRect = TRect(); }
    void ClearMainDirtyRect() { m_MainDirtyRect = TRect(); }
    void AddMainDirtyRect(const TRect& rect) { UniteRect(m_MainDirtyRect, rect); }
    // The rectangles the drawing code widens in place.
    TRect& TopDirtyRect() { return m_TopDirtyRect; }
    TRect& LeftDirtyRect() { return m_LeftDirtyRect; }
    TRect& MainDirtyRect() { return m_MainDirtyRect; }

    bool HasHintText() const { return !m_sHintText.isEmpty(); }
    QString GetHintText() const { return m_sHintText; }
    void SetHintText(const QString& text) { m_sHintText = text; }
    void ClearHintText() { m_sHintText.clear(); }

private:
    TRect m_TopDirtyRect;
    TRect m_LeftDirtyRect;
    TRect m_MainDirtyRect;
    TBitmap* pTopBitmap = nullptr;
    TBitmap* pLeftBitmap = nullptr;
    TBitmap* pMainBitmap = nullptr;
    QString m_sHintText;
};
