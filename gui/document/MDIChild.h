#pragma once
// The label window: shows one label document, which it owns, with two rulers, the
// label area, scroll bars, a hint box next to the pointer and a status bar. Every
// mouse, wheel, key and scroll event goes to the document with both scroll offsets and
// the area (0 top ruler, 1 left ruler, 2 label area, 3 none); after each the regions
// the document painted into the three work bitmaps are copied onto the images.
//
// It opens and saves the label file and marks an open label with a lock file. The
// window removes only the lock it wrote itself: a label opened read-only or without a
// lock, a lock that was refused, and a lock that another instance took over meanwhile
// are left alone.
//
// The window does not free itself when closed; whoever made it decides (the main
// window's MDI area wraps it and deletes it on close).

#include "document/DocumentWindow.h"
#include "document/Etikette.h"
#include "document/LockFile.h"
#include "platform/Bitmap.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <cstdint>

class QLabel;
class QScrollBar;
class QStatusBar;
class QTimer;
class TLabelImage;

// Result code of TMDIChild::Load when the edit lock was refused.
constexpr std::uint8_t C_LoadLockRefusedResult = 2;

class TMDIChild : public QWidget, public TDocumentWindow {
    Q_OBJECT

public:
    // The parts' sizes in pixels. The top ruler starts 2 pixels left of the label area,
    // where its bitmap begins its ticks.
    static constexpr int kTopRulerHeight = 24;
    static constexpr int kLeftRulerWidth = 24;
    static constexpr int kTopRulerLeft = 22;
    static constexpr int kScrollBarWidth = 16;
    static constexpr int kTimerInterval = 200;
    // The design area is 999 mm in each direction.
    static constexpr int kDesignAreaMm = 999;
    // The designed size of a new window.
    static constexpr int kDesignedWidth = 792;
    static constexpr int kDesignedHeight = 574;

    explicit TMDIChild(QWidget* parent = nullptr);
    ~TMDIChild() override;
    TMDIChild(const TMDIChild&) = delete;
    TMDIChild& operator=(const TMDIChild&) = delete;

    TEtikette& GetEtikette() { return m_Etikette; }
    const TEtikette& GetEtikette() const { return m_Etikette; }

    // --- The label file (MDIChildFile.cpp).
    // Opens a label: an empty name asks the main window. Result codes: 0 opened,
    // 1 no file chosen, 2 the lock was refused (the window keeps no file name),
    // 6 the label did not load. A lock held by another is asked about (Yes releases
    // it); quiet, force answers.
    bool Load(const QString& fileName, bool force, bool readOnly, std::uint8_t& result);
    // Saves under the window's name (a new label asks for one). A read-only label is
    // never saved.
    bool Save();
    // Saves under another name (empty: asked). Only a successful save moves the window
    // to the new name: its lock follows and the read-only flag is cleared when the name
    // differs. A failed save leaves lock, flag and name as they were.
    bool SaveAs(const QString& fileName);
    // The lock of the window's label: true when it holds it (or has no file name);
    // otherwise message is the question to ask.
    bool TakeLock(QString& message);
    static QString ReadLockFile(const QString& lockFile);
    // Removes the lock this window wrote, while it still holds the window's text.
    void RemoveLock();
    // Whether the window would close: asks to save a modified label (Yes closes only
    // when the save succeeds, Cancel keeps the window).
    bool FormCloseQuery();

    // --- View and commands.
    void SetStatus(int icon, const QString& text) override;
    int GetStatusIcon() const { return m_iStatusIcon; }
    QString GetStatusText() const override;
    // Copies the painted regions onto the images and places the hint box.
    void UpdateImages();
    void UpdateScrollBars();
    // The six bitmaps, made once at the size of the desktop (a pixel while nobody can
    // see the window), again only when the window outgrows them; true when made anew.
    bool CreateWorkBitmaps();
    void DeselectAll();
    // The sync-mark and label-border actions: each an undo step.
    void SetSyncMarkPrintable(bool printable);
    void SetShowBorder(bool show);
    // The next timer tick redraws everything once.
    void RequestRedraw() { m_bRedrawRequest = true; }
    bool IsRedrawRequested() const { return m_bRedrawRequest; }
    // Visible and neither the window, its frame nor the main window minimised. While
    // it is not, the document only marks what changed, the timer does nothing, and the
    // window paints when it is shown again.
    bool CanBeSeen() const override;
    // The MDI area's current sub-window, or any window outside an MDI area.
    bool IsCurrentWindow() const override;
    // One paint at the next turn of the event loop, shared by every request until then.
    bool PostPaint() override;
    void ZoomChanged() override;
    void SetReadOnly(bool readOnly) { m_Etikette.SetReadOnly(readOnly); }
    void ZoomFit();
    void SetZoomFactor(double factor);
    double GetZoomFactor() const { return m_Etikette.GetZoomFactor(); }
    int GetMouseArea() const { return m_cMouseArea; }

    // --- Handlers (the images, the main window and the tests call them).
    void ImageMouseDown(int area, Qt::MouseButton button, const QPoint& point, Qt::KeyboardModifiers modifiers);
    void ImageMouseMove(int area, const QPoint& point, Qt::KeyboardModifiers modifiers);
    void ImageMouseUp(int area, Qt::MouseButton button, const QPoint& point, Qt::KeyboardModifiers modifiers);
    void MainImageDblClick();
    // The rectangle (image coordinates) that a press in the area keeps the mouse in.
    QRect ClipRect(int area) const;
    void TimerTimer();
    void FormActivate();
    void FormDeactivate();
    // The main window's zoom box, sync-mark and border marks and the properties bar show
    // this window's label; on activation, also when the main window itself is not the
    // active window.
    void ShowViewStateInMainWindow();

    // --- TDocumentWindow.
    QString GetCaption() const override;
    void SetCaption(const QString& caption) override;
    int GetImageWidth() const override;
    int GetImageHeight() const override;
    bool HasFocus() const override { return hasFocus(); }
    void TakeFocus() override { setFocus(); }
    int GetImageCursor() const override { return m_iImageCursor; }
    void SetImageCursor(int cursor) override;
    bool IsShiftDown() const override { return m_bShiftDown; }
    QString GetFileName() const override { return m_FileName; }
    TWindowPlacement GetPlacement() const override;
    void SetPlacement(const TWindowPlacement& placement) override;
    // The place and size of a new label window, also taken by a label whose file holds
    // no placement that applies: cascaded below the other windows by a title bar's
    // height, large enough to show the whole label at its zoom (at least the designed
    // 792 x 574), within the MDI area. Nothing outside an MDI area.
    void PlaceAsNewWindow();
    // The frame size of that placement: the whole label at its zoom (at least the
    // designed size), within the MDI area; empty outside an MDI area.
    QSize NaturalFrameSize() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The pixels no image covers (between the label area and the scroll bars).
    void paintEvent(QPaintEvent* event) override;

private:
    // Typed characters: the image under the cursor (rulers first, bounds inclusive).
    void FormKeyPress(int character);
    void HorzScrollBarChange(int position);
    void VertScrollBarChange(int position);
    void Layout();
    // The hint box at the pointer, or hidden without a hint.
    void PlaceHintBox();
    int VisibleWidth() const;
    int VisibleHeight() const;
    // The height the images use: the client less the status bar.
    int ImagesHeight() const;
    // The widget that carries the window's placement: the MDI frame around it, or the
    // window itself.
    QWidget* Frame() const;
    void NoteNormalGeometry();
    // The caption after loading or saving: the file name without folder.
    void ShowFileNameCaption();
    // Paints what was marked while nobody could see the window, once somebody can.
    void PaintWhenSeen();
    void PostedPaint();
    // Watches the frame and the main window for being shown or restored.
    void WatchAncestors();

    TEtikette m_Etikette;
    QString m_FileName;
    TLabelLock m_Lock;
    // Display bitmaps (what the images show) and work bitmaps (what the document paints).
    TBitmap m_TopDisplay;
    TBitmap m_LeftDisplay;
    TBitmap m_MainDisplay;
    TBitmap m_TopWork;
    TBitmap m_LeftWork;
    TBitmap m_MainWork;
    TBitmap m_CornerBitmap;
    TBitmap m_RightCornerBitmap;
    TBitmap m_HintBitmap;
    int m_cMouseArea = 3;
    bool m_bRedrawRequest = false;
    int m_iStatusIcon = 0;
    bool m_bStatusShown = false;
    int m_iImageCursor = Qt::ArrowCursor;
    bool m_bShiftDown = false;
    QRect m_NormalRect;

    TLabelImage* LeftTopCornerImage = nullptr;
    TLabelImage* TopImage = nullptr;
    TLabelImage* LeftImage = nullptr;
    TLabelImage* MainImage = nullptr;
    TLabelImage* RightBottomCornerImage = nullptr;
    TLabelImage* Helper = nullptr;
    QScrollBar* VertScrollBar = nullptr;
    QScrollBar* HorzScrollBar = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* m_pStatusIcon = nullptr;
    QLabel* m_pStatusText = nullptr;
    QTimer* Timer = nullptr;
    QWidget* m_pWatchedFrame = nullptr;
    QPointer<QWidget> m_pWatchedTop;
    bool m_bPlacementApplied = false;
    bool m_bShownOnce = false;
    bool m_bPaintPosted = false;
};
