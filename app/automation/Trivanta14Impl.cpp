/*
 * Wraps client calls in a common frame before they reach the code that does the work: m_body for
 * program, files, printing, object list and zoom, m_objects for object data. Frame reports the
 * call to the observer, refuses changing calls while something else is in progress, and turns
 * exceptions into an error kept in m_error. Caller name and error are shared state: the name is
 * set through TCallerScope before a call, and the error is fetched with TakeError after it. Attach
 * and Detach bypass the frame and go straight to the observer.
 */
#include "app/automation/Trivanta14Impl.h"

#include "app/MainForm.h"
#include "app/automation/AutomationTypes.h"
#include "core/PrintRunActive.h"
#include "core/TraceThread.h"
#include "gui/document/MDIChild.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/Types.h"
#include "platform/odbc/OdbcError.h"

#include <QApplication>

namespace {

// Plain int, because results travel to the client as int rather than as the enum.
constexpr int kResultLocked = AutoValue(EResult::eLocked);
constexpr int kResultError = AutoValue(EResult::eError);

}  // namespace

// The observer may be null: Frame then reports nothing, and Attach and Detach return a count of 0.
// The form is held by reference and must outlive this object.
TTrivanta14Impl::TTrivanta14Impl(TMainForm& form, TAutomationCallObserver* observer)
    : m_form(form), m_body(form), m_objects(form), m_pObserver(observer)
{
}

// Keeps the name that was set before, so that nested calls unwind properly. If a call from A runs
// an event loop and a call from B comes in, the name is B during that call and A again afterwards.
TTrivanta14Impl::TCallerScope::TCallerScope(TTrivanta14Impl& impl, const QString& caller)
    : m_impl(impl), m_previous(impl.m_caller)
{
    impl.m_caller = caller;
}

TTrivanta14Impl::TCallerScope::~TCallerScope() { m_impl.m_caller = m_previous; }

// Reading the error also resets it, so each error is reported once and the next call starts
// without one.
TAutomationError TTrivanta14Impl::TakeError()
{
    TAutomationError error = m_error;
    m_error = TAutomationError();
    return error;
}

// Asked by Frame for changing calls only, and before the call counts itself, so a call never finds
// itself busy. The cheap tests come first; the label windows are searched only when those find
// nothing.
bool TTrivanta14Impl::IsBusy() const
{
    if (m_iChangingCalls > 0 || IsPrintRunActive() || QApplication::activeModalWidget())
        return true;
    // Every label window is looked at, not just the active one: an open dialog on any label blocks
    // changing calls for the whole program.
    const QList<TMDIChild*> windows = m_form.GetLabelWindows();
    return std::any_of(windows.begin(), windows.end(),
                       [](const TMDIChild* window) { return window->GetEtikette().HasOpenDialogs(); });
}

// Runs body between CallBegan and CallEnded, which are paired with the same caller even if the
// call is refused or throws. result is null for methods without a Result parameter. presetError
// makes Result read eError until the body writes it; without it, Result keeps the value it came in
// with, which is 0 when called through the adaptor.
template <typename Body>
void TTrivanta14Impl::Frame(const char* method, TKind kind, int* result, bool presetError, Body&& body)
{
    // Kept: a call that arrives while this one runs has a caller of its own.
    const QString caller = m_caller;
    if (m_pObserver)
        m_pObserver->CallBegan(caller);
    if (presetError && result)
        *result = kResultError;
    // Reading calls skip this test and are answered during a print run too. A refused call
    // overwrites the preset eError with eLocked and still gets a normal reply; one without a
    // Result can report the refusal only as a D-Bus error.
    if (kind == TKind::Changing && IsBusy()) {
        // Never run inside a print run or a dialog: a second print must not print twice.
        if (result)
            *result = kResultLocked;
        else
            m_error = {QString::fromLatin1(automation::kErrorLocked),
                       QStringLiteral("%1: a print run, a dialog or another call is in progress")
                           .arg(QLatin1String(method))};
    } else {
        // Raised before the body runs, because the body may process events and let another call
        // in. That call then sees a count of 1 and is refused if it is a changing one.
        if (kind == TKind::Changing)
            ++m_iChangingCalls;
        // Everything thrown is caught here, so the counter is lowered again and CallEnded is sent.
        // A counter left at 1 would lock out all later changing calls.
        try {
            body();
        } catch (...) {
            m_error = AutomationErrorOf(std::current_exception(), method);
        }
        if (kind == TKind::Changing)
            --m_iChangingCalls;
    }
    if (m_pObserver)
        m_pObserver->CallEnded(caller);
}

// Sorts an exception by rethrowing it. The listed program types keep their own message under
// kErrorException and are not traced; anything else is written to the trace and becomes
// kErrorFailed. The pointer must not be null, which holds in Frame because it is called from
// inside a catch block.
TAutomationError AutomationErrorOf(std::exception_ptr error, const char* method)
{
    const auto programError = [](const std::exception& e) {
        return TAutomationError{QString::fromLatin1(automation::kErrorException), QString::fromUtf8(e.what())};
    };
    QString text;
    // Handlers are tried from top to bottom. The program's own types have to stand before
    // std::exception, which would otherwise catch them and report them as kErrorFailed.
    try {
        std::rethrow_exception(error);
    } catch (const EConvertError& e) {
        return programError(e);
    } catch (const EInternalError& e) {
        return programError(e);
    } catch (const EOutOfResources& e) {
        return programError(e);
    } catch (const ERegistryException& e) {
        return programError(e);
    } catch (const EIniFileException& e) {
        return programError(e);
    } catch (const EOdbcError& e) {
        return programError(e);
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("unknown error");
    }
    // Reached only by the last two handlers, since the others have returned. The method name is
    // put in front for the trace but not in the text the client gets.
    WriteTrace(1, QStringLiteral("E"), QStringLiteral("Automation"), QLatin1String(method) + QStringLiteral(": ") + text);
    return {QString::fromLatin1(automation::kErrorFailed), text};
}

// ---------------------------------------------------------------------------------
// Program, files, printing, object list, zoom

void TTrivanta14Impl::VersionNr(QString& Value)
{
    // There is no Result to carry a failure, so an exception in the body reaches the client as a
    // D-Bus error.
    Frame("VersionNr", TKind::Reading, nullptr, false, [&] { m_body.VersionNr(Value); });
}

void TTrivanta14Impl::VersionDate(double& Value)
{
    Frame("VersionDate", TKind::Reading, nullptr, false, [&] { m_body.VersionDate(Value); });
}

void TTrivanta14Impl::FileOpen(const QString& Filename, short ReadOnly, short Force, int& Result)
{
    // Result is eError from the start, so a path through the body that leaves it unset does not
    // look like a success.
    Frame("FileOpen", TKind::Changing, &Result, true, [&] { m_body.FileOpen(Filename, ReadOnly, Force, Result); });
}

void TTrivanta14Impl::GetObjCount(int& Count)
{
    Frame("GetObjCount", TKind::Reading, nullptr, false, [&] { m_body.GetObjCount(Count); });
}

void TTrivanta14Impl::DeleteObject(int Index, int& Result)
{
    // No preset here: unless the call is refused, Result is whatever the body puts there.
    Frame("DeleteObject", TKind::Changing, &Result, false, [&] { m_body.DeleteObject(Index, Result); });
}

void TTrivanta14Impl::GetPrgState(int& WindowState, short& Quiet, QString& CurrentLabel)
{
    Frame("GetPrgState", TKind::Reading, nullptr, false,
          [&] { m_body.GetPrgState(WindowState, Quiet, CurrentLabel); });
}

void TTrivanta14Impl::SetPrgState(int WindowState, short Quiet)
{
    // Only the window and the quiet flag: answers also while a print runs.
    Frame("SetPrgState", TKind::Reading, nullptr, false, [&] { m_body.SetPrgState(WindowState, Quiet); });
}

void TTrivanta14Impl::FilePrint(const QString& Printer, int Labels, int Copies, int EmptyLabels, int& Result)
{
    // Counts as a changing call for as long as the body runs, so a second FilePrint arriving
    // meanwhile gets eLocked in Result and does not print.
    Frame("FilePrint", TKind::Changing, &Result, false,
          [&] { m_body.FilePrint(Printer, Labels, Copies, EmptyLabels, Result); });
}

void TTrivanta14Impl::FileClose()
{
    // The one changing call without a Result. When busy, it sets kErrorLocked with a text that
    // begins "FileClose:", and the label stays open.
    Frame("FileClose", TKind::Changing, nullptr, false, [&] { m_body.FileClose(); });
}

void TTrivanta14Impl::FileSave(int& Result)
{
    Frame("FileSave", TKind::Changing, &Result, false, [&] { m_body.FileSave(Result); });
}

void TTrivanta14Impl::FileSaveAs(const QString& Filename, int& Result)
{
    Frame("FileSaveAs", TKind::Changing, &Result, false, [&] { m_body.FileSaveAs(Filename, Result); });
}

void TTrivanta14Impl::FindObj(const QString& Name, int& Index)
{
    Frame("FindObj", TKind::Reading, nullptr, false, [&] { m_body.FindObj(Name, Index); });
}

void TTrivanta14Impl::GetBaseObjData(int Index, QString& Name, int& Type, double& XPosMm, double& YPosMm,
                                     double& XSizeMm, double& YSizeMm, short& Printable, short& BlackCovering,
                                     int& Result)
{
    // The out-values go straight to the body, so what they hold after a failure is decided there,
    // unlike in the GetExtObjData calls below.
    Frame("GetBaseObjData", TKind::Reading, &Result, true, [&] {
        m_body.GetBaseObjData(Index, Name, Type, XPosMm, YPosMm, XSizeMm, YSizeMm, Printable, BlackCovering, Result);
    });
}

void TTrivanta14Impl::SetBaseObjData(int Index, const QString& Name, double XPosMm, double YPosMm, double XSizeMm,
                                     double YSizeMm, short Printable, short BlackCovering, int& Result)
{
    // Takes no Type, which AddObject does; its in-signature is therefore "isddddnn", against
    // "siddddnn" there.
    Frame("SetBaseObjData", TKind::Changing, &Result, true, [&] {
        m_body.SetBaseObjData(Index, Name, XPosMm, YPosMm, XSizeMm, YSizeMm, Printable, BlackCovering, Result);
    });
}

void TTrivanta14Impl::AddObject(const QString& Name, int Type, double XPosMm, double YPosMm, double XSizeMm,
                                double YSizeMm, short Printable, short BlackCovering, int& Index, int& Result)
{
    // 0 would name a real object: an object that was not made has index -1.
    Index = -1;
    // Index was set outside the frame, so it is -1 even when the body never runs: a refused call
    // returns Index -1 and Result eLocked.
    Frame("AddObject", TKind::Changing, &Result, true, [&] {
        m_body.AddObject(Name, Type, XPosMm, YPosMm, XSizeMm, YSizeMm, Printable, BlackCovering, Index, Result);
    });
}

void TTrivanta14Impl::PrgPath(QString& Value)
{
    Frame("PrgPath", TKind::Reading, nullptr, false, [&] { m_body.PrgPath(Value); });
}

void TTrivanta14Impl::LabelPath(QString& Value)
{
    Frame("LabelPath", TKind::Reading, nullptr, false, [&] { m_body.LabelPath(Value); });
}

void TTrivanta14Impl::ImagePath(QString& Value)
{
    Frame("ImagePath", TKind::Reading, nullptr, false, [&] { m_body.ImagePath(Value); });
}

void TTrivanta14Impl::ZoomAutoFit(int& Result)
{
    // Treated as changing although it concerns the view, so it is refused during a print run;
    // SetPrgState is not.
    Frame("ZoomAutoFit", TKind::Changing, &Result, true, [&] { m_body.ZoomAutoFit(Result); });
}

void TTrivanta14Impl::Zoom(int Factor, int& Result)
{
    Frame("Zoom", TKind::Changing, &Result, true, [&] { m_body.Zoom(Factor, Result); });
}

// ---------------------------------------------------------------------------------
// Object data

namespace {

// The getters below copy their values out only when Result equals this.
constexpr int kResultOk = AutoValue(EResult::eOk);

}  // namespace

// Reads into a local struct first and copies the fields only on success. After a failure the
// out-values keep what they held on entry, "" and 0 through the adaptor, so a client never sees
// half-filled data.
void TTrivanta14Impl::GetExtObjDataText(int Index, QString& Data, int& FontType, QString& FontName,
                                        double& CharHeightMm, double& CharWidthMm, int& Orientation, int& Alignment,
                                        short& Bold, short& Italic, int& FieldType, int& LineSpacing,
                                        int& SnCharacterSet, QString& SnMask, int& SnIncrement, int& Result)
{
    Frame("GetExtObjDataText", TKind::Reading, &Result, true, [&] {
        TAutoTextData v;
        m_objects.GetExtObjDataText(Index, v, Result);
        // Leaves only the lambda. Frame still finishes the call and Result still goes to the
        // client.
        if (Result != kResultOk)
            return;
        Data = v.Data;
        FontType = v.FontType;
        FontName = v.FontName;
        CharHeightMm = v.CharHeightMm;
        CharWidthMm = v.CharWidthMm;
        Orientation = v.Orientation;
        Alignment = v.Alignment;
        Bold = v.Bold;
        Italic = v.Italic;
        FieldType = v.FieldType;
        LineSpacing = v.LineSpacing;
        SnCharacterSet = v.SnCharacterSet;
        SnMask = v.SnMask;
        SnIncrement = v.SnIncrement;
    });
}

void TTrivanta14Impl::SetExtObjDataText(int Index, const QString& Data, int FontType, const QString& FontName,
                                        double CharHeightMm, double CharWidthMm, int Orientation, int Alignment,
                                        short Bold, short Italic, int FieldType, int LineSpacing, int SnCharacterSet,
                                        const QString& SnMask, int SnIncrement, int& Result)
{
    Frame("SetExtObjDataText", TKind::Changing, &Result, true, [&] {
        // Filled by position, so this list must follow the field order of TAutoTextData.
        // Exchanging neighbours of the same type, such as Bold and Italic, would compile and
        // silently mix up the values.
        const TAutoTextData v{Data,      FontType,  FontName,   CharHeightMm,   CharWidthMm,
                              Orientation, Alignment, Bold,     Italic,         FieldType,
                              LineSpacing, SnCharacterSet, SnMask, SnIncrement};
        m_objects.SetExtObjDataText(Index, v, Result);
    });
}

void TTrivanta14Impl::GetExtObjDataBarcode(int Index, QString& Data, int& BarcodeType, double& PrintRatio,
                                           int& ModuleWidth, int& Orientation, int& FieldType, int& SnCharacterSet,
                                           QString& SnMask, int& SnIncrement, int& Result)
{
    Frame("GetExtObjDataBarcode", TKind::Reading, &Result, true, [&] {
        TAutoBarcodeData v;
        m_objects.GetExtObjDataBarcode(Index, v, Result);
        // Same rule as for text: on any other result, the nine values stay untouched.
        if (Result != kResultOk)
            return;
        Data = v.Data;
        BarcodeType = v.BarcodeType;
        PrintRatio = v.PrintRatio;
        ModuleWidth = v.ModuleWidth;
        Orientation = v.Orientation;
        FieldType = v.FieldType;
        SnCharacterSet = v.SnCharacterSet;
        SnMask = v.SnMask;
        SnIncrement = v.SnIncrement;
    });
}

void TTrivanta14Impl::SetExtObjDataBarcode(int Index, const QString& Data, int BarcodeType, double PrintRatio,
                                           int ModuleWidth, int Orientation, int FieldType, int SnCharacterSet,
                                           const QString& SnMask, int SnIncrement, int& Result)
{
    Frame("SetExtObjDataBarcode", TKind::Changing, &Result, true, [&] {
        // ModuleWidth, Orientation, FieldType and SnCharacterSet are four ints in a row, so the
        // compiler cannot notice a wrong order here.
        const TAutoBarcodeData v{Data,      BarcodeType,    PrintRatio, ModuleWidth, Orientation,
                                 FieldType, SnCharacterSet, SnMask,     SnIncrement};
        m_objects.SetExtObjDataBarcode(Index, v, Result);
    });
}

void TTrivanta14Impl::GetExtObjDataImage(int Index, QString& Filename, short& Crop, double& Rotation, short& MirrorH,
                                         short& MirrorV, short& Invert, short& Dither, short& Quantisize, int& Result)
{
    Frame("GetExtObjDataImage", TKind::Reading, &Result, true, [&] {
        TAutoImageData v;
        m_objects.GetExtObjDataImage(Index, v, Result);
        // A failed read leaves Filename and the flags as they were on entry.
        if (Result != kResultOk)
            return;
        Filename = v.Filename;
        Crop = v.Crop;
        Rotation = v.Rotation;
        MirrorH = v.MirrorH;
        MirrorV = v.MirrorV;
        Invert = v.Invert;
        Dither = v.Dither;
        Quantisize = v.Quantisize;
    });
}

void TTrivanta14Impl::SetExtObjDataImage(int Index, const QString& Filename, short Crop, double Rotation,
                                         short MirrorH, short MirrorV, short Invert, short Dither, short Quantisize,
                                         int& Result)
{
    Frame("SetExtObjDataImage", TKind::Changing, &Result, true, [&] {
        // Exchanging Crop and Rotation would be rejected, since braces forbid narrowing a double
        // to short; the five shorts after Rotation have no such protection.
        const TAutoImageData v{Filename, Crop, Rotation, MirrorH, MirrorV, Invert, Dither, Quantisize};
        m_objects.SetExtObjDataImage(Index, v, Result);
    });
}

void TTrivanta14Impl::GetExtObjDataEllipsis(int Index, short& SolidFilled, double& LineWidthMm, int& Result)
{
    Frame("GetExtObjDataEllipsis", TKind::Reading, &Result, true, [&] {
        TAutoEllipseData v;
        m_objects.GetExtObjDataEllipsis(Index, v, Result);
        // SolidFilled and LineWidthMm are set together or not at all.
        if (Result != kResultOk)
            return;
        SolidFilled = v.SolidFilled;
        LineWidthMm = v.LineWidthMm;
    });
}

void TTrivanta14Impl::SetExtObjDataEllipsis(int Index, short SolidFilled, double LineWidthMm, int& Result)
{
    Frame("SetExtObjDataEllipsis", TKind::Changing, &Result, true,
          [&] { m_objects.SetExtObjDataEllipsis(Index, TAutoEllipseData{SolidFilled, LineWidthMm}, Result); });
}

void TTrivanta14Impl::GetExtObjDataLine(int Index, double& LineWidthMm, double& VectorBeginXPosMm,
                                        double& VectorBeginYPosMm, double& VectorEndXPosMm, double& VectorEndYPosMm,
                                        int& Result)
{
    Frame("GetExtObjDataLine", TKind::Reading, &Result, true, [&] {
        TAutoLineData v;
        m_objects.GetExtObjDataLine(Index, v, Result);
        // Without this, coordinates of an object that could not be read would be passed on as if
        // valid.
        if (Result != kResultOk)
            return;
        LineWidthMm = v.LineWidthMm;
        VectorBeginXPosMm = v.VectorBeginXPosMm;
        VectorBeginYPosMm = v.VectorBeginYPosMm;
        VectorEndXPosMm = v.VectorEndXPosMm;
        VectorEndYPosMm = v.VectorEndYPosMm;
    });
}

void TTrivanta14Impl::SetExtObjDataLine(int Index, double LineWidthMm, double VectorBeginXPosMm,
                                        double VectorBeginYPosMm, double VectorEndXPosMm, double VectorEndYPosMm,
                                        int& Result)
{
    Frame("SetExtObjDataLine", TKind::Changing, &Result, true, [&] {
        // All five values are doubles, so only the order tells the begin point from the end point:
        // width first, then begin X and Y, then end X and Y.
        const TAutoLineData v{LineWidthMm, VectorBeginXPosMm, VectorBeginYPosMm, VectorEndXPosMm, VectorEndYPosMm};
        m_objects.SetExtObjDataLine(Index, v, Result);
    });
}

void TTrivanta14Impl::GetExtObjDataBox(int Index, short& SolidFilled, double& LineWidthMm, short& RoundedCorner,
                                       double& CornerRadiusMm, int& Result)
{
    Frame("GetExtObjDataBox", TKind::Reading, &Result, true, [&] {
        TAutoBoxData v;
        m_objects.GetExtObjDataBox(Index, v, Result);
        // As in the other struct getters, Result alone tells the client whether the four values
        // mean anything.
        if (Result != kResultOk)
            return;
        SolidFilled = v.SolidFilled;
        LineWidthMm = v.LineWidthMm;
        RoundedCorner = v.RoundedCorner;
        CornerRadiusMm = v.CornerRadiusMm;
    });
}

void TTrivanta14Impl::SetExtObjDataBox(int Index, short SolidFilled, double LineWidthMm, short RoundedCorner,
                                       double CornerRadiusMm, int& Result)
{
    Frame("SetExtObjDataBox", TKind::Changing, &Result, true, [&] {
        // By position again: the fill flag and line width come first, as for the ellipse, followed
        // by the corner flag and radius.
        m_objects.SetExtObjDataBox(Index, TAutoBoxData{SolidFilled, LineWidthMm, RoundedCorner, CornerRadiusMm},
                                   Result);
    });
}

void TTrivanta14Impl::GetTextData(int Index, QString& Data, int& Result)
{
    // Data is passed directly, without a local struct, so its content after a failure is up to
    // m_objects.
    Frame("GetTextData", TKind::Reading, &Result, true, [&] { m_objects.GetTextData(Index, Data, Result); });
}

void TTrivanta14Impl::SetTextData(int Index, const QString& Data, int& Result)
{
    // Lets a client send new text alone, where SetExtObjDataText needs all fourteen values. It is
    // locked in the same way.
    Frame("SetTextData", TKind::Changing, &Result, true, [&] { m_objects.SetTextData(Index, Data, Result); });
}

void TTrivanta14Impl::GetTextFont(int Index, int& FontType, QString& FontName, short& Bold, short& Italic, int& Result)
{
    Frame("GetTextFont", TKind::Reading, &Result, true,
          [&] { m_objects.GetTextFont(Index, FontType, FontName, Bold, Italic, Result); });
}

void TTrivanta14Impl::SetTextFont(int Index, int FontType, const QString& FontName, short Bold, short Italic,
                                  int& Result)
{
    // A changing call like the full setter, so it gets eLocked while a dialog or print run is
    // active.
    Frame("SetTextFont", TKind::Changing, &Result, true,
          [&] { m_objects.SetTextFont(Index, FontType, FontName, Bold, Italic, Result); });
}

void TTrivanta14Impl::GetTextLayout(int Index, double& CharHeightMm, double& CharWidthMm, int& Orientation,
                                    int& Alignment, int& LineSpacing, int& Result)
{
    // Result comes last in the reply, after two doubles and three ints: the out-signature is
    // "ddiiii".
    Frame("GetTextLayout", TKind::Reading, &Result, true, [&] {
        m_objects.GetTextLayout(Index, CharHeightMm, CharWidthMm, Orientation, Alignment, LineSpacing, Result);
    });
}

void TTrivanta14Impl::SetTextLayout(int Index, double CharHeightMm, double CharWidthMm, int Orientation, int Alignment,
                                    int LineSpacing, int& Result)
{
    // Height and width are adjacent doubles, followed by three ints, so the argument order needs
    // the same care as in the struct setters.
    Frame("SetTextLayout", TKind::Changing, &Result, true, [&] {
        m_objects.SetTextLayout(Index, CharHeightMm, CharWidthMm, Orientation, Alignment, LineSpacing, Result);
    });
}

void TTrivanta14Impl::GetBarcodeData(int Index, QString& Data, int& Result)
{
    Frame("GetBarcodeData", TKind::Reading, &Result, true, [&] { m_objects.GetBarcodeData(Index, Data, Result); });
}

void TTrivanta14Impl::SetBarcodeData(int Index, const QString& Data, int& Result)
{
    // Takes only Index and Data; the other barcode values are set through SetExtObjDataBarcode.
    Frame("SetBarcodeData", TKind::Changing, &Result, true, [&] { m_objects.SetBarcodeData(Index, Data, Result); });
}

// ---------------------------------------------------------------------------------
// Lifetime

void TTrivanta14Impl::Attach(int& Count) { Count = m_pObserver ? m_pObserver->Attach(m_caller) : 0; }

// Runs outside Frame like Attach: no busy test, no CallBegan or CallEnded, and an exception
// travels on to handleMessage. The observer is given m_caller, so the call has to be made within a
// TCallerScope to be booked to the right client.
void TTrivanta14Impl::Detach(int& Count) { Count = m_pObserver ? m_pObserver->Detach(m_caller) : 0; }
