#pragma once
// The automation object: the 40 methods of ITrivanta14 and the Lifetime interface
// (Attach, Detach). Each method is a thin frame around its body:
//
// 1. Lifetime bookkeeping: the call counts as in progress until it returns.
// 2. Busy check: while a print run holds the label, a modal window is open, a label
//    has a property dialog open, or another changing call is in progress, a changing
//    method answers eLocked (-2) at once and changes nothing (FileClose, which has no
//    Result, answers the error reply "Locked"). Reading methods and SetPrgState
//    always answer.
// 3. The 26 methods that the interface lists preset Result to eError (-5).
// 4. The body (TAutoInterface). An exception of the program's own types becomes the
//    error reply "Exception" with its message; any other becomes "Failed" and a
//    trace line. Nothing leaves a frame.
//
// Out-values are the trailing reference parameters, in the interface's order; one a
// body leaves unwritten stays "" / 0 / 0.0 (AddObject's Index -1). Outcomes are
// result codes; the error replies are for what has no code. The object holds no
// state of its own between calls: everything acts on the one main window.

#include "app/automation/AutoInterface.h"
#include "app/automation/AutoObjectData.h"

#include <QString>

#include <exception>

class TMainForm;

// What the server learns of the calls: the calls in progress and the holders.
class TAutomationCallObserver {
public:
    virtual ~TAutomationCallObserver() = default;
    virtual void CallBegan(const QString& caller) = 0;
    virtual void CallEnded(const QString& caller) = 0;
    // The caller's count afterwards.
    virtual int Attach(const QString& caller) = 0;
    virtual int Detach(const QString& caller) = 0;
};

// An error reply a frame asks for instead of its normal reply; no name: none.
struct TAutomationError {
    QString name;
    QString message;
    bool IsSet() const { return !name.isEmpty(); }
};

namespace automation {
inline constexpr const char* kErrorException = "com.zelvorn.Trivanta14.Error.Exception";
inline constexpr const char* kErrorFailed = "com.zelvorn.Trivanta14.Error.Failed";
inline constexpr const char* kErrorLocked = "com.zelvorn.Trivanta14.Error.Locked";
}  // namespace automation

// The error reply for an exception that left a method's body: "Exception" with the
// message for the program's own exception types (conversion, internal error, out of
// resources, registry, INI file, ODBC), else "Failed" with its text ("unknown error"
// when it has none), which is also written to the trace.
TAutomationError AutomationErrorOf(std::exception_ptr error, const char* method);

class TTrivanta14Impl {
public:
    // observer may be null (calls in process, without a server).
    explicit TTrivanta14Impl(TMainForm& form, TAutomationCallObserver* observer = nullptr);

    // The caller (a unique connection name) of the calls made while it lives; the one
    // before it comes back afterwards, since calls nest while a long one runs.
    class TCallerScope {
    public:
        TCallerScope(TTrivanta14Impl& impl, const QString& caller);
        ~TCallerScope();
        TCallerScope(const TCallerScope&) = delete;
        TCallerScope& operator=(const TCallerScope&) = delete;

    private:
        TTrivanta14Impl& m_impl;
        QString m_previous;
    };

    // The error reply the last frame asked for; cleared by taking it.
    TAutomationError TakeError();
    // Whether a changing call would be refused now.
    bool IsBusy() const;

    // --- ITrivanta14, in the interface's order.
    void VersionNr(QString& Value);
    void VersionDate(double& Value);
    void FileOpen(const QString& Filename, short ReadOnly, short Force, int& Result);
    void GetObjCount(int& Count);
    void DeleteObject(int Index, int& Result);
    void GetPrgState(int& WindowState, short& Quiet, QString& CurrentLabel);
    void SetPrgState(int WindowState, short Quiet);
    void FilePrint(const QString& Printer, int Labels, int Copies, int EmptyLabels, int& Result);
    void FileClose();
    void FileSave(int& Result);
    void FileSaveAs(const QString& Filename, int& Result);
    void FindObj(const QString& Name, int& Index);
    void GetBaseObjData(int Index, QString& Name, int& Type, double& XPosMm, double& YPosMm, double& XSizeMm,
                        double& YSizeMm, short& Printable, short& BlackCovering, int& Result);
    void SetBaseObjData(int Index, const QString& Name, double XPosMm, double YPosMm, double XSizeMm, double YSizeMm,
                        short Printable, short BlackCovering, int& Result);
    void GetExtObjDataText(int Index, QString& Data, int& FontType, QString& FontName, double& CharHeightMm,
                           double& CharWidthMm, int& Orientation, int& Alignment, short& Bold, short& Italic,
                           int& FieldType, int& LineSpacing, int& SnCharacterSet, QString& SnMask, int& SnIncrement,
                           int& Result);
    void SetExtObjDataText(int Index, const QString& Data, int FontType, const QString& FontName, double CharHeightMm,
                           double CharWidthMm, int Orientation, int Alignment, short Bold, short Italic, int FieldType,
                           int LineSpacing, int SnCharacterSet, const QString& SnMask, int SnIncrement, int& Result);
    void GetExtObjDataBarcode(int Index, QString& Data, int& BarcodeType, double& PrintRatio, int& ModuleWidth,
                              int& Orientation, int& FieldType, int& SnCharacterSet, QString& SnMask,
                              int& SnIncrement, int& Result);
    void SetExtObjDataBarcode(int Index, const QString& Data, int BarcodeType, double PrintRatio, int ModuleWidth,
                              int Orientation, int FieldType, int SnCharacterSet, const QString& SnMask,
                              int SnIncrement, int& Result);
    void GetExtObjDataImage(int Index, QString& Filename, short& Crop, double& Rotation, short& MirrorH,
                            short& MirrorV, short& Invert, short& Dither, short& Quantisize, int& Result);
    void SetExtObjDataImage(int Index, const QString& Filename, short Crop, double Rotation, short MirrorH,
                            short MirrorV, short Invert, short Dither, short Quantisize, int& Result);
    void GetExtObjDataEllipsis(int Index, short& SolidFilled, double& LineWidthMm, int& Result);
    void SetExtObjDataEllipsis(int Index, short SolidFilled, double LineWidthMm, int& Result);
    void GetExtObjDataLine(int Index, double& LineWidthMm, double& VectorBeginXPosMm, double& VectorBeginYPosMm,
                           double& VectorEndXPosMm, double& VectorEndYPosMm, int& Result);
    void SetExtObjDataLine(int Index, double LineWidthMm, double VectorBeginXPosMm, double VectorBeginYPosMm,
                           double VectorEndXPosMm, double VectorEndYPosMm, int& Result);
    void GetExtObjDataBox(int Index, short& SolidFilled, double& LineWidthMm, short& RoundedCorner,
                          double& CornerRadiusMm, int& Result);
    void SetExtObjDataBox(int Index, short SolidFilled, double LineWidthMm, short RoundedCorner, double CornerRadiusMm,
                          int& Result);
    void AddObject(const QString& Name, int Type, double XPosMm, double YPosMm, double XSizeMm, double YSizeMm,
                   short Printable, short BlackCovering, int& Index, int& Result);
    void GetTextData(int Index, QString& Data, int& Result);
    void SetTextData(int Index, const QString& Data, int& Result);
    void GetTextFont(int Index, int& FontType, QString& FontName, short& Bold, short& Italic, int& Result);
    void SetTextFont(int Index, int FontType, const QString& FontName, short Bold, short Italic, int& Result);
    void GetTextLayout(int Index, double& CharHeightMm, double& CharWidthMm, int& Orientation, int& Alignment,
                       int& LineSpacing, int& Result);
    void SetTextLayout(int Index, double CharHeightMm, double CharWidthMm, int Orientation, int Alignment,
                       int LineSpacing, int& Result);
    void GetBarcodeData(int Index, QString& Data, int& Result);
    void SetBarcodeData(int Index, const QString& Data, int& Result);
    void PrgPath(QString& Value);
    void LabelPath(QString& Value);
    void ImagePath(QString& Value);
    void ZoomAutoFit(int& Result);
    void Zoom(int Factor, int& Result);

    // --- Lifetime: a client holds the server from Attach to its last Detach (or until
    // it leaves the bus). Count: the caller's count afterwards.
    void Attach(int& Count);
    void Detach(int& Count);

private:
    enum class TKind { Reading, Changing };

    // Runs body as the frame above describes. result: the method's Result (null for
    // the methods without one); presetError: Result starts as eError.
    template <typename Body>
    void Frame(const char* method, TKind kind, int* result, bool presetError, Body&& body);

    TMainForm& m_form;
    TAutoInterface m_body;
    TAutoObjectData m_objects;
    TAutomationCallObserver* m_pObserver;
    QString m_caller;
    TAutomationError m_error;
    int m_iChangingCalls = 0;
};
