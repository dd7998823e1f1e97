#pragma once
// What a label document uses of the label window that shows it. The window lives in
// the window layer and implements this; the document holds it as a plain pointer
// (null for a document without a window, as for previews) and never owns it.

#include <QString>

// Where the window stands, as the label file keeps it: the state (0 normal, 1
// minimised, 2 maximised) and the rectangle it has in the normal state (or returns to
// from the other two), in pixels of the area that holds the window.
struct TWindowPlacement {
    int state = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

class TDocumentWindow {
public:
    virtual ~TDocumentWindow() = default;

    // The window caption: the document title, with "*" while the label is modified.
    virtual QString GetCaption() const = 0;
    virtual void SetCaption(const QString& caption) = 0;

    // Size in pixels of the label image (the label area's view), which zoom-to-fit fills.
    virtual int GetImageWidth() const = 0;
    virtual int GetImageHeight() const = 0;

    // Shows a text in the window's status bar with icon 1..3 (any other: none).
    virtual void SetStatus(int icon, const QString& text) = 0;
    // The text the status bar shows now.
    virtual QString GetStatusText() const { return QString(); }

    // Keyboard focus of the window.
    virtual bool HasFocus() const = 0;
    virtual void TakeFocus() = 0;
    // The label image's cursor (ids as the program services number them).
    virtual int GetImageCursor() const = 0;
    virtual void SetImageCursor(int cursor) = 0;
    // Whether Shift is held in the mouse event being delivered to the document.
    virtual bool IsShiftDown() const = 0;

    // The label file shown (absolute); empty for a new label.
    virtual QString GetFileName() const = 0;
    // The placement, read when the label is saved. Applying one sets the normal state,
    // then the rectangle, then the stored state.
    virtual TWindowPlacement GetPlacement() const = 0;
    virtual void SetPlacement(const TWindowPlacement& placement) = 0;

    // Whether anybody can see the window: false while it is hidden or minimised (a
    // quiet run's windows are). The document then only marks what needs painting; the
    // window has it painted when it is shown.
    virtual bool CanBeSeen() const { return true; }
    // Asks for one paint of the document at the next turn of the window's event loop
    // (requests until then share it); false when the window cannot, and the document
    // paints at once.
    virtual bool PostPaint() { return false; }
    // The zoom changed, by whatever path: the window fits its scroll ranges to the new
    // size of the design area and shows every pixel of its view anew.
    virtual void ZoomChanged() {}
    // Whether this is the label window the main window's commands and bars belong to
    // (the current one, also while the main window itself is not active).
    virtual bool IsCurrentWindow() const { return true; }
};
