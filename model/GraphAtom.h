#pragma once
// Base class of everything that sits on a label or in the rulers of the design view:
// kind, geometry in millimetres with a tracking copy, name, id, flags, mouse and drag
// state and the back pointer to the label document. The document acts on every
// object through the virtual operations declared here.

#include "model/GeometryLimits.h"
#include "platform/Types.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "labelfile/ObjectXml.h"

class QImage;
class TBitmap;
class TCanvas;
class TLabelContext;
class TParseNode;
class TPrintJob;
class TZwPrinter;
class TGraphAtom;

// The object kinds; their names are the "type" values of the label file.
enum class TGraphAtomType : std::int8_t {
    eSync = -9,
    eNextLabel = -8,
    eActLabel = -7,
    eYOfs = -6,
    eYSize = -5,
    eXSize = -4,
    eXOfs = -3,
    eYRuler = -2,
    eXRuler = -1,
    eUndef = 0,
    eText = 1,
    eGraphic = 2,
    eBarcode = 3,
    eLine = 4,
    eCircle = 5,
    eBox = 6,
};

// State of the left-button drag protocol.
enum TDragState : std::uint8_t { dsIdle = 0, dsPressed = 1, dsDragging = 2, dsReleased = 3 };

// Mouse buttons as the windowing layer numbers them.
enum TMouseButton : std::uint8_t { mbLeft = 0, mbRight = 1, mbMiddle = 2 };

// Object lists hold raw pointers; the list's owner deletes the objects.
using TGraphObjPtrVectType = std::vector<TGraphAtom*>;

// The kind's name ("text", "syncmarker", ...); empty for a code without a name.
QString GraphAtomTypeToName(TGraphAtomType type);
// The kind whose name equals the text exactly (case-sensitive); eUndef when none does.
TGraphAtomType GraphAtomTypeFromName(const QString& name);
// A new object id: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case, or six
// upper-case hexadecimal digits when no GUID can be made.
QString CreateObjectId();

class TGraphAtom {
public:
    // The largest field origin ("^FO") coordinate the printer language takes.
    static constexpr long long kMaxFieldOriginDots = 32000;

    explicit TGraphAtom(TLabelContext* owner);
    TGraphAtom(const TGraphAtom& other) = default;
    TGraphAtom& operator=(const TGraphAtom& other) = default;

    // Virtual operations, in the order of the class's table.
    virtual ~TGraphAtom();
    virtual void SetTrackingWidth(double mm);
    virtual void SetTrackingHeight(double mm);
    // The pixel rectangle lies wholly inside (left, top, right, bottom), edges included.
    virtual bool IsInRect(int left, int top, int right, int bottom, double zoom) const;
    // (x, y) in unscrolled design pixels; offset is the point relative to the object.
    virtual bool HitTest(int x, int y, TPoint& offset, double zoom) const;
    // mode: 0 the object only, 1 only its mouse-over frame, 2 both.
    virtual void Draw(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom, std::uint8_t mode);
    // The tracking box as a dotted inverting frame; drawing it twice erases it.
    virtual void DrawTrackingFrame(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom);
    // Unscrolled design pixels: 10 per mm at zoom 1, a 10-pixel band above the label,
    // the label's left margin added unless the object is placed without it.
    virtual TRect GetPixelRect(double zoom) const;
    virtual void MouseEnter(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom);
    virtual void MouseLeave(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom);
    virtual void MouseDown(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom,
                           TMouseButton button);
    virtual void MouseUp(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom,
                         TMouseButton button);
    virtual void MouseMove(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom);
    virtual bool OffersPropertiesDialog() const;
    virtual bool ShowPropertiesDialog();
    virtual bool ShowPropertiesDialogPage(int page);
    // Appends a copy to target and returns it; the copy gets owner when one is given,
    // else it keeps this object's document. Null for objects that cannot be copied.
    virtual TGraphAtom* Clone(TGraphObjPtrVectType& target, TLabelContext* owner);
    virtual void ResetState();
    virtual double GetArea() const;
    virtual bool CheckSize(bool fix);
    // kind 3 while the tracking box changes, 1 after a committed change, 0 from the line dialog.
    virtual void AdjustToSize(std::uint8_t kind);
    // Appends the kind's own child element to the "object" element.
    virtual void SaveOwnXml(IXMLobjectType object);
    // Reads the kind's own child element; false when it is missing or unreadable.
    virtual bool LoadOwnXml(IXMLNode object, const QString& fileVersion);
    // column: 1, 2, ... of labels side by side; 0 for the fixed elements alone.
    virtual void WriteZpl(TPrintJob* job, TZwPrinter* printer, int column);
    virtual void AddSerialNrInfo(TPrintJob* job);
    virtual void AddUserInputInfo(TPrintJob* job);
    virtual bool GetInfoTexts(QString& caption1, QString& caption2, QString& caption3, QString& caption4,
                              QString& value1, QString& value2, QString& value3, QString& value4,
                              bool tracking) const;
    virtual void SetFixedRelation(bool fixed);
    virtual bool GetFixedRelation() const;
    virtual void OnMouseDown(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom,
                             TMouseButton button);
    virtual void OnMouseUp(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom,
                           TMouseButton button);
    virtual void OnMouseMove(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom);
    virtual void OnDragPressed(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom);
    virtual void OnDragStart(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom);
    virtual void OnDragEnd(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom);
    virtual void OnMouseEnter(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom);
    virtual void OnMouseLeave(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom);
    virtual TParseNode* GetParseNode();

    // The name some callers use for OffersPropertiesDialog.
    bool HasPropertiesDialog() const { return OffersPropertiesDialog(); }

    // Appends this object's "object" element to the root of the document being saved.
    void SaveToXml(IXMLDocument document);
    // Reads the common part and then the kind's own element; false on any failure.
    bool LoadFromXml(IXMLNode object, const QString& fileVersion);

    // "^FO%d,%d" of the object's position in printer dots on the label of the given
    // column, for the job's orientation (1..4) and mirror flag, moved onto the print
    // area where it would start left of or above it (FieldOriginDots).
    QString GetZplFieldOrigin(int dpi, int column, std::uint8_t orientation, bool mirror, int extraXDots,
                              int extraYDots, bool useX, double xMm, bool useY, double yMm) const;
    // Whether a field origin was moved onto the print area since the last call.
    bool TakeFieldOriginMoved();
    // Where the box ends across the print line, in millimetres from the line's start,
    // on the label of the column (as GetZplFieldOrigin places it).
    double GetPrintLineEnd(int column, std::uint8_t orientation, bool mirror) const;

    void BeginTracking();
    // Commits the tracking copy; a negative width or height becomes positive with the
    // same covered area.
    void EndTracking();
    // Records an undo snapshot of the owning document before a change.
    void SaveUndoState();
    void SetMouseOver(bool mouseOver) { m_bMouseOver = mouseOver; }
    void SetInSelection(bool inSelection) { m_bInSelection = inSelection; }
    bool IsInSelection() const { return m_bInSelection; }

    TGraphAtomType GetType() const { return m_Type; }
    void SetType(TGraphAtomType type) { m_Type = type; }
    QString GetName() const { return m_sName; }
    void SetName(const QString& name) { m_sName = name; }
    QString GetId() const { return m_sId; }
    void SetId(const QString& id) { m_sId = id; }
    double GetXPos() const { return m_dXPos; }
    double GetYPos() const { return m_dYPos; }
    double GetWidth() const { return m_dWidth; }
    double GetHeight() const { return m_dHeight; }
    void SetXPos(double mm) { m_dXPos = mm; }
    void SetYPos(double mm) { m_dYPos = mm; }
    void SetWidth(double mm) { m_dWidth = mm; }
    void SetHeight(double mm) { m_dHeight = mm; }
    double GetTrackingXPos() const { return m_dTrackingXPos; }
    double GetTrackingYPos() const { return m_dTrackingYPos; }
    double GetTrackingWidth() const { return m_dTrackingWidth; }
    double GetTrackingHeight() const { return m_dTrackingHeight; }
    void SetTrackingXPos(double mm) { m_dTrackingXPos = mm; }
    void SetTrackingYPos(double mm) { m_dTrackingYPos = mm; }
    bool GetPrintable() const { return m_bPrintable; }
    void SetPrintable(bool printable) { m_bPrintable = printable; }
    bool GetBlackCovering() const { return m_bBlackCovering; }
    void SetBlackCovering(bool blackCovering) { m_bBlackCovering = blackCovering; }
    bool GetLocked() const { return m_bLocked; }
    void SetLocked(bool locked) { m_bLocked = locked; }
    bool IsMouseOver() const { return m_bMouseOver; }
    TDragState GetDragState() const { return m_DragState; }
    TLabelContext* GetEtikette() const { return m_pEtikette; }
    void SetEtikette(TLabelContext* etikette) { m_pEtikette = etikette; }
    // Only the sync mark is placed without the label's left margin.
    bool GetAddLeftMargin() const { return m_bAddLeftMargin; }
    void SetAddLeftMargin(bool add) { m_bAddLeftMargin = add; }
    // Pointer position and scroll offsets at the press that began the drag protocol.
    TPoint GetDragStartPoint() const { return m_DragStartPoint; }
    TPoint GetDragScrollOffsets() const { return m_DragScrollOffsets; }

protected:
    // The copy that Clone appends, for the classes whose copy constructor is all it takes.
    template <class T>
    static TGraphAtom* CloneObject(const T& source, TGraphObjPtrVectType& target, TLabelContext* owner)
    {
        T* copy = new T(source);
        if (owner)
            copy->SetEtikette(owner);
        target.push_back(copy);
        return copy;
    }

    // The label's left margin in design pixels when the object carries it, else 0.
    int LeftMarginPixels(double zoom) const;
    // A side of the box as a label file holds it (SizeRangeOf the object's kind).
    double BoundedSide(double mm) const;
    // The box's corner moved within the positions a label file holds.
    void KeepCornerInRange();
    // "^FO" of a field origin in printer dots. A printer takes field origins from 0 to
    // kMaxFieldOriginDots: one left of or above the print area is moved onto its edge,
    // and the object notes it (TakeFieldOriginMoved); one beyond the range is put at its
    // end (not noted: the object is far beyond the print width, warned of elsewhere).
    QString FieldOriginDots(long long x, long long y) const;

    // A box in label millimetres.
    struct TMmBox {
        double x = 0.0;
        double y = 0.0;
        double width = 0.0;
        double height = 0.0;
    };
    // The tracking copy while the box is being dragged or sized, else the committed box.
    TMmBox GetBox(bool tracking) const;
    // The box in design pixels at the scroll offsets, the label's left margin (when the
    // object carries it) added in millimetres before rounding. The edges are kept as
    // they come: a tracking box turned inside out stays so.
    TRect PixelBox(const TMmBox& box, int scrollX, int scrollY, double zoom) const;
    // The bitmap's canvas set up for a tracking frame; null while the document renders
    // for a report, which shows no frames.
    TCanvas* TrackingFrameCanvas(TBitmap* bitmap) const;
    // The blue dotted mouse-over frame 4 pixels outside the box.
    static void DrawMouseOverFrame(TCanvas* canvas, TRect& dirty, const TRect& box);
    // The tracking box as a plain dotted rectangle, normalised so that a box dragged
    // inside out still shows (pictures and barcodes).
    void DrawTrackingBox(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom) const;
    // Has the document repaint the design view (when the mouse enters or leaves an object).
    void InvalidateMainView();

    // Texts of the properties bar: "12.50 mm", and a pair of values as "12.50 mm/3.00 mm".
    static QString MmText(double mm);
    static QString MmPairText(double first, double second);
    // Position and size of the box as the first two captions and values.
    void GetPositionSizeInfo(bool tracking, QString& caption1, QString& caption2, QString& value1,
                             QString& value2) const;

    // "^FR" unless the object covers in black: the printer then inverts what lies beneath.
    QString GetZplFieldReverse() const;
    // The opening of a drawn field (box, ellipse, line): "^FO" of the object's position on
    // the column's label moved by the extra dots, "^FR" unless it covers in black, "^FWN".
    QString GetZplShapeField(const TPrintJob* job, int dpi, int column, int extraXDots, int extraYDots) const;
    // Downloads a picture the object rendered for the whole job under a new "GRA" name
    // and returns the name.
    static QString AddJobGraphic(TPrintJob* job, TBitmap* picture);
    static QString AddJobGraphic(TPrintJob* job, const QImage* picture);
    // A print graphic that cannot be made (beyond the bitmap limits): the job gets an
    // error naming the object, so that it is not printed.
    void AddGraphicTooLargeError(TPrintJob* job) const;
    // Renders a print graphic of width x height dots: draw paints it on a reset canvas,
    // then it is turned a quarter when turn is set and added to the job; name becomes its
    // graphic name. A picture beyond the bitmap limits gives the job the error above
    // instead, and false.
    bool AddRenderedJobGraphic(TPrintJob* job, int width, int height, bool turn,
                               const std::function<void(TCanvas*)>& draw, QString& name) const;

    // Appends the kind's own child element to the "object" element; null without one.
    template <class T>
    static std::shared_ptr<T> AddOwnElement(const IXMLobjectType& object, const char* name)
    {
        return object ? object->AddChildAs<T>(QString::fromLatin1(name)) : nullptr;
    }
    // The kind's own child element of the "object" element; null when it is missing or
    // the element has left its document.
    static pugi::xml_node GetOwnElement(const IXMLNode& object, const char* name);

    // A value read from the label file, moved into its range (TValueRange::Clamp): only an
    // edited file holds one outside, and nothing beyond what the dialogs accept may
    // reach the view or the printer. A value moved is noted with the label context
    // under this object's name and the attribute's.
    double LoadedInRange(double value, const char* attribute, TValueRange range) const;
    // The same for an attribute's text, read as TextToDoubleAsWritten reads it (so that
    // "inf" gives the upper limit, not 0).
    double LoadedInRange(const QString& text, const char* attribute, TValueRange range) const;

    // The attributes of a kind's own element as the label file's values.
    class TOwnElement {
    public:
        explicit TOwnElement(const pugi::xml_node& node) : m_node(node) {}
        QString Text(const char* name) const;
        double Double(const char* name) const;
        // "TRUE"/"FALSE" in any case; false for any other text.
        bool Bool(const char* name) const;

    private:
        pugi::xml_node m_node;
    };
    // Loads the kind's own element with read, under the load's failure rule: a missing
    // element or anything read throws makes it false.
    template <class Read>
    static bool LoadOwnElement(const IXMLNode& object, const char* name, Read&& read)
    {
        try {
            const pugi::xml_node node = GetOwnElement(object, name);
            if (!node)
                return false;
            read(TOwnElement(node));
            return true;
        } catch (...) {
            return false;
        }
    }

    // What every drawn shape (box, ellipse, line) starts its printer code with: the
    // printer's resolution, whether the job turns the label a quarter, and the shape's
    // box and line width in dots (not exchanged for a turned job).
    struct TShapeDots {
        int dpi = 0;
        bool turned = false;
        int width = 0;
        int height = 0;
        int line = 0;
    };
    // False (nothing to write) for a shape that does not print.
    bool BeginShapeZpl(const TPrintJob* job, const TZwPrinter* printer, double lineWidthMm, TShapeDots& dots) const;

private:
    TGraphAtomType m_Type = TGraphAtomType::eUndef;
    bool m_bMouseOver = false;
    TDragState m_DragState = dsIdle;
    double m_dXPos = 0.0;
    double m_dYPos = 0.0;
    double m_dWidth = 0.0;
    double m_dHeight = 0.0;
    QString m_sName;
    bool m_bPrintable = true;
    bool m_bBlackCovering = false;
    bool m_bLocked = false;
    QString m_sId;
    bool m_bInSelection = false;
    TLabelContext* m_pEtikette = nullptr;  // not owned
    TPoint m_DragStartPoint;
    TPoint m_DragScrollOffsets;
    double m_dTrackingXPos = 0.0;
    double m_dTrackingYPos = 0.0;
    double m_dTrackingWidth = 0.0;
    double m_dTrackingHeight = 0.0;
    bool m_bAddLeftMargin = true;
    mutable bool m_bFieldOriginMoved = false;
};
