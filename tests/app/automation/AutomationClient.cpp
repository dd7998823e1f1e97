/*
 * Lets a test drive the application's automation interface over D-Bus as if its remote methods
 * were local C++ calls. Each forwarder hands its own member pointer and parameters to Typed, which
 * sorts them into inputs and outputs by their declared types, sends the inputs through Call and
 * copies the reply values back. The C++ signatures are therefore the single description of what
 * goes over the wire. Every object owns a separate bus connection from construction until
 * Disconnect. A forwarder's bool tells only whether a normal reply came back, and Call keeps the
 * D-Bus error for the failing case.
 */
#include "AutomationClient.h"

#include "app/automation/Registration.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QUuid>

#include <climits>
#include <type_traits>

namespace tvtest {

namespace {

// Unlimited: a print may take as long as it takes.
constexpr int kNoTimeout = INT_MAX;

// A parameter counts as an output when it is a non-const lvalue reference. So int& and QString&
// are outputs, while int and const QString& are inputs. The const has to be tested after stripping
// the reference, since a reference type itself is never const.
template <typename P>
constexpr bool kIsOut = std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>;

// One overload exists for each C++ type the forwarders use. A parameter of a new type needs a
// matching ToVariant and FromVariant pair.
QVariant ToVariant(const QString& v) { return v; }
QVariant ToVariant(int v) { return v; }
// QVariant has no constructor for short, so a plain conversion would promote the value to int.
// fromValue keeps it a 16-bit integer, which D-Bus marshals with a different type code from int.
QVariant ToVariant(short v) { return QVariant::fromValue<short>(v); }
QVariant ToVariant(double v) { return v; }

// An invalid variant converts to an empty string here and to zero in the numeric overloads.
void FromVariant(const QVariant& v, QString& out) { out = v.toString(); }
void FromVariant(const QVariant& v, int& out) { out = v.toInt(); }
// QVariant offers no toShort, so the value goes through int and is narrowed again.
void FromVariant(const QVariant& v, short& out) { out = short(v.toInt()); }
void FromVariant(const QVariant& v, double& out) { out = v.toDouble(); }

// P is the declared parameter type and must be named by the caller, because A, deduced from the
// variable, no longer shows whether it was passed by reference. Outputs add nothing, so their
// incoming values are neither read nor sent.
template <typename P, typename A>
void AddIn(QVariantList& in, A& actual)
{
    if constexpr (!kIsOut<P>)
        in << ToVariant(actual);
}

// Mirror of AddIn for the reply. The index moves only for outputs, so inputs placed between them
// do not shift the positions.
template <typename P, typename A>
void TakeOut(const QVariantList& out, int& next, A& actual)
{
    // value() returns an invalid variant past the end of the list, so a reply with too few
    // arguments leaves the remaining outputs empty or zero instead of failing an index check.
    if constexpr (kIsOut<P>)
        FromVariant(out.value(next++), actual);
}

const char* kMain = automation::kMainInterface;

}  // namespace

// connectToBus returns the existing connection when a name is already in use, so a fresh UUID in
// the name gives each client its own connection, even for several clients in one process. m_bus is
// built from m_name, so m_name must be declared before it in the class.
TAutomationClient::TAutomationClient(const QString& busAddress)
    : m_name(QStringLiteral("client-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      m_bus(QDBusConnection::connectToBus(busAddress, m_name))
{
}

TAutomationClient::~TAutomationClient() { Disconnect(); }

// Can be called early by a test and again by the destructor. Afterwards Call yields an error
// reply, because m_bus no longer refers to an open connection.
void TAutomationClient::Disconnect()
{
    // An empty name marks a client that is already disconnected.
    if (m_name.isEmpty())
        return;
    // The connection closes once no object refers to it any more.
    m_bus = QDBusConnection(QStringLiteral("disconnected"));
    QDBusConnection::disconnectFromBus(m_name);
    m_name.clear();
}

// Sends one blocking call to the automation object and returns the raw reply, whatever its type.
// The interface is a parameter so that Introspect and the lifetime methods can share this path.
QDBusMessage TAutomationClient::Call(const QString& interfaceName, const QString& method,
                                     const QVariantList& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(automation::kBusName),
                                                       QString::fromLatin1(automation::kObjectPath), interfaceName,
                                                       method);
    call.setArguments(arguments);
    // QDBus::Block waits without running the event loop, so the calling thread handles no events
    // until the reply arrives.
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, kNoTimeout);
    // Every call overwrites the stored error, and a success resets it to an invalid QDBusError. It
    // must be read before the next call.
    m_lastError = reply.type() == QDBusMessage::ErrorMessage ? QDBusError(reply) : QDBusError();
    return reply;
}

// Returns at once, always addresses the main interface and takes arguments already packed as
// variants. The caller reads the reply and any error from the pending call, as m_lastError is not
// touched.
QDBusPendingCall TAutomationClient::CallAsync(const QString& method, const QVariantList& arguments)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(automation::kBusName),
                                       QString::fromLatin1(automation::kObjectPath), QLatin1String(kMain), method);
    call.setArguments(arguments);
    return m_bus.asyncCall(call, kNoTimeout);
}

QString TAutomationClient::Introspect()
{
    const QDBusMessage reply =
        Call(QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"), {});
    // A reply without arguments gives an empty string.
    return reply.arguments().value(0).toString();
}

// Asks the bus itself rather than the application, so it works for any bus name and leaves
// m_lastError alone. A failed query, such as for a name without an owner, gives 0.
qint64 TAutomationClient::OwnerPid(const QString& name)
{
    const QDBusReply<uint> pid = m_bus.interface()->servicePid(name);
    return pid.isValid() ? qint64(pid.value()) : 0;
}

// False covers both a name without an owner and a query that failed.
bool TAutomationClient::HasOwner(const QString& name)
{
    const QDBusReply<bool> owned = m_bus.interface()->isServiceRegistered(name);
    return owned.isValid() && owned.value();
}

// The unnamed member pointer is never called; it exists so that Params is deduced from the
// method's declaration. For FileOpen, Params is const QString&, short, short, int&: three values
// are sent and the first reply value goes into Result. When the call fails, the outputs keep their
// previous values.
template <typename... Params, typename... Actual>
bool TAutomationClient::Typed(bool (TAutomationClient::*)(Params...), const char* interfaceName, const char* method,
                              Actual&... actual)
{
    // Params and actual are expanded side by side, so they must be equally long. Only the count is
    // checked here: swapping two arguments of the same type, such as XPosMm and YPosMm, still
    // compiles.
    static_assert(sizeof...(Params) == sizeof...(Actual));
    // The comma fold runs from left to right, so inputs are sent in declaration order.
    QVariantList in;
    (AddIn<Params>(in, actual), ...);
    const QDBusMessage reply = Call(QLatin1String(interfaceName), QLatin1String(method), in);
    // True means the service answered. A Result output is passed on unexamined, so the caller has
    // to check it separately.
    if (reply.type() != QDBusMessage::ReplyMessage)
        return false;
    const QVariantList out = reply.arguments();
    // With an empty parameter pack, as for FileClose, the fold below expands to nothing and this
    // index would be unused.
    [[maybe_unused]] int next = 0;
    (TakeOut<Params>(out, next, actual), ...);
    return true;
}

// The method name serves both as member pointer and, through #method, as the D-Bus method name, so
// renaming a forwarder changes the call that is sent. The macro contains the return, and the
// arguments must be listed in declaration order.
#define TV_CALL(method, ...) return Typed(&TAutomationClient::method, kMain, #method, __VA_ARGS__)

bool TAutomationClient::VersionNr(QString& Value) { TV_CALL(VersionNr, Value); }
bool TAutomationClient::VersionDate(double& Value) { TV_CALL(VersionDate, Value); }
bool TAutomationClient::FileOpen(const QString& Filename, short ReadOnly, short Force, int& Result)
{
    TV_CALL(FileOpen, Filename, ReadOnly, Force, Result);
}
bool TAutomationClient::GetObjCount(int& Count) { TV_CALL(GetObjCount, Count); }
bool TAutomationClient::DeleteObject(int Index, int& Result) { TV_CALL(DeleteObject, Index, Result); }
// Has outputs only: the call is sent without arguments and reply values 0, 1 and 2 fill
// WindowState, Quiet and CurrentLabel.
bool TAutomationClient::GetPrgState(int& WindowState, short& Quiet, QString& CurrentLabel)
{
    TV_CALL(GetPrgState, WindowState, Quiet, CurrentLabel);
}
// Has inputs only, so no reply value is read and the bool is the whole outcome.
bool TAutomationClient::SetPrgState(int WindowState, short Quiet) { TV_CALL(SetPrgState, WindowState, Quiet); }
bool TAutomationClient::FilePrint(const QString& Printer, int Labels, int Copies, int EmptyLabels, int& Result)
{
    TV_CALL(FilePrint, Printer, Labels, Copies, EmptyLabels, Result);
}
bool TAutomationClient::FileClose()
{
    // Spelled out because TV_CALL needs at least one argument after the method name; an empty list
    // would leave a trailing comma.
    return Typed(&TAutomationClient::FileClose, kMain, "FileClose");
}
bool TAutomationClient::FileSave(int& Result) { TV_CALL(FileSave, Result); }
bool TAutomationClient::FileSaveAs(const QString& Filename, int& Result) { TV_CALL(FileSaveAs, Filename, Result); }
// Index is an output here, whereas the object methods that follow mostly take it as an input.
bool TAutomationClient::FindObj(const QString& Name, int& Index) { TV_CALL(FindObj, Name, Index); }
// Index is the only value sent. The nine outputs come back in declaration order, from Name at
// reply position 0 to Result at position 8.
bool TAutomationClient::GetBaseObjData(int Index, QString& Name, int& Type, double& XPosMm, double& YPosMm,
                                       double& XSizeMm, double& YSizeMm, short& Printable, short& BlackCovering,
                                       int& Result)
{
    TV_CALL(GetBaseObjData, Index, Name, Type, XPosMm, YPosMm, XSizeMm, YSizeMm, Printable, BlackCovering, Result);
}
bool TAutomationClient::SetBaseObjData(int Index, const QString& Name, double XPosMm, double YPosMm, double XSizeMm,
                                       double YSizeMm, short Printable, short BlackCovering, int& Result)
{
    TV_CALL(SetBaseObjData, Index, Name, XPosMm, YPosMm, XSizeMm, YSizeMm, Printable, BlackCovering, Result);
}
// Fifteen outputs follow the one input. The setter below sends Index and the same fourteen
// properties, and gets back only Result.
bool TAutomationClient::GetExtObjDataText(int Index, QString& Data, int& FontType, QString& FontName,
                                          double& CharHeightMm, double& CharWidthMm, int& Orientation,
                                          int& Alignment, short& Bold, short& Italic, int& FieldType,
                                          int& LineSpacing, int& SnCharacterSet, QString& SnMask, int& SnIncrement,
                                          int& Result)
{
    TV_CALL(GetExtObjDataText, Index, Data, FontType, FontName, CharHeightMm, CharWidthMm, Orientation, Alignment,
            Bold, Italic, FieldType, LineSpacing, SnCharacterSet, SnMask, SnIncrement, Result);
}
bool TAutomationClient::SetExtObjDataText(int Index, const QString& Data, int FontType, const QString& FontName,
                                          double CharHeightMm, double CharWidthMm, int Orientation, int Alignment,
                                          short Bold, short Italic, int FieldType, int LineSpacing,
                                          int SnCharacterSet, const QString& SnMask, int SnIncrement, int& Result)
{
    TV_CALL(SetExtObjDataText, Index, Data, FontType, FontName, CharHeightMm, CharWidthMm, Orientation, Alignment,
            Bold, Italic, FieldType, LineSpacing, SnCharacterSet, SnMask, SnIncrement, Result);
}
bool TAutomationClient::GetExtObjDataBarcode(int Index, QString& Data, int& BarcodeType, double& PrintRatio,
                                             int& ModuleWidth, int& Orientation, int& FieldType,
                                             int& SnCharacterSet, QString& SnMask, int& SnIncrement, int& Result)
{
    TV_CALL(GetExtObjDataBarcode, Index, Data, BarcodeType, PrintRatio, ModuleWidth, Orientation, FieldType,
            SnCharacterSet, SnMask, SnIncrement, Result);
}
bool TAutomationClient::SetExtObjDataBarcode(int Index, const QString& Data, int BarcodeType, double PrintRatio,
                                             int ModuleWidth, int Orientation, int FieldType, int SnCharacterSet,
                                             const QString& SnMask, int SnIncrement, int& Result)
{
    TV_CALL(SetExtObjDataBarcode, Index, Data, BarcodeType, PrintRatio, ModuleWidth, Orientation, FieldType,
            SnCharacterSet, SnMask, SnIncrement, Result);
}
bool TAutomationClient::GetExtObjDataImage(int Index, QString& Filename, short& Crop, double& Rotation,
                                           short& MirrorH, short& MirrorV, short& Invert, short& Dither,
                                           short& Quantisize, int& Result)
{
    TV_CALL(GetExtObjDataImage, Index, Filename, Crop, Rotation, MirrorH, MirrorV, Invert, Dither, Quantisize,
            Result);
}
// The short parameters travel as 16-bit values through the short overload of ToVariant, so
// changing one to int would change the signature of the message.
bool TAutomationClient::SetExtObjDataImage(int Index, const QString& Filename, short Crop, double Rotation,
                                           short MirrorH, short MirrorV, short Invert, short Dither,
                                           short Quantisize, int& Result)
{
    TV_CALL(SetExtObjDataImage, Index, Filename, Crop, Rotation, MirrorH, MirrorV, Invert, Dither, Quantisize,
            Result);
}
bool TAutomationClient::GetExtObjDataEllipsis(int Index, short& SolidFilled, double& LineWidthMm, int& Result)
{
    TV_CALL(GetExtObjDataEllipsis, Index, SolidFilled, LineWidthMm, Result);
}
bool TAutomationClient::SetExtObjDataEllipsis(int Index, short SolidFilled, double LineWidthMm, int& Result)
{
    TV_CALL(SetExtObjDataEllipsis, Index, SolidFilled, LineWidthMm, Result);
}
bool TAutomationClient::GetExtObjDataLine(int Index, double& LineWidthMm, double& VectorBeginXPosMm,
                                          double& VectorBeginYPosMm, double& VectorEndXPosMm,
                                          double& VectorEndYPosMm, int& Result)
{
    TV_CALL(GetExtObjDataLine, Index, LineWidthMm, VectorBeginXPosMm, VectorBeginYPosMm, VectorEndXPosMm,
            VectorEndYPosMm, Result);
}
bool TAutomationClient::SetExtObjDataLine(int Index, double LineWidthMm, double VectorBeginXPosMm,
                                          double VectorBeginYPosMm, double VectorEndXPosMm, double VectorEndYPosMm,
                                          int& Result)
{
    TV_CALL(SetExtObjDataLine, Index, LineWidthMm, VectorBeginXPosMm, VectorBeginYPosMm, VectorEndXPosMm,
            VectorEndYPosMm, Result);
}
bool TAutomationClient::GetExtObjDataBox(int Index, short& SolidFilled, double& LineWidthMm, short& RoundedCorner,
                                         double& CornerRadiusMm, int& Result)
{
    TV_CALL(GetExtObjDataBox, Index, SolidFilled, LineWidthMm, RoundedCorner, CornerRadiusMm, Result);
}
bool TAutomationClient::SetExtObjDataBox(int Index, short SolidFilled, double LineWidthMm, short RoundedCorner,
                                         double CornerRadiusMm, int& Result)
{
    TV_CALL(SetExtObjDataBox, Index, SolidFilled, LineWidthMm, RoundedCorner, CornerRadiusMm, Result);
}
// Eight inputs are sent; reply position 0 fills Index and position 1 fills Result.
bool TAutomationClient::AddObject(const QString& Name, int Type, double XPosMm, double YPosMm, double XSizeMm,
                                  double YSizeMm, short Printable, short BlackCovering, int& Index, int& Result)
{
    TV_CALL(AddObject, Name, Type, XPosMm, YPosMm, XSizeMm, YSizeMm, Printable, BlackCovering, Index, Result);
}
bool TAutomationClient::GetTextData(int Index, QString& Data, int& Result) { TV_CALL(GetTextData, Index, Data, Result); }
bool TAutomationClient::SetTextData(int Index, const QString& Data, int& Result)
{
    TV_CALL(SetTextData, Index, Data, Result);
}
bool TAutomationClient::GetTextFont(int Index, int& FontType, QString& FontName, short& Bold, short& Italic,
                                    int& Result)
{
    TV_CALL(GetTextFont, Index, FontType, FontName, Bold, Italic, Result);
}
bool TAutomationClient::SetTextFont(int Index, int FontType, const QString& FontName, short Bold, short Italic,
                                    int& Result)
{
    TV_CALL(SetTextFont, Index, FontType, FontName, Bold, Italic, Result);
}
bool TAutomationClient::GetTextLayout(int Index, double& CharHeightMm, double& CharWidthMm, int& Orientation,
                                      int& Alignment, int& LineSpacing, int& Result)
{
    TV_CALL(GetTextLayout, Index, CharHeightMm, CharWidthMm, Orientation, Alignment, LineSpacing, Result);
}
bool TAutomationClient::SetTextLayout(int Index, double CharHeightMm, double CharWidthMm, int Orientation,
                                      int Alignment, int LineSpacing, int& Result)
{
    TV_CALL(SetTextLayout, Index, CharHeightMm, CharWidthMm, Orientation, Alignment, LineSpacing, Result);
}
bool TAutomationClient::GetBarcodeData(int Index, QString& Data, int& Result)
{
    TV_CALL(GetBarcodeData, Index, Data, Result);
}
bool TAutomationClient::SetBarcodeData(int Index, const QString& Data, int& Result)
{
    TV_CALL(SetBarcodeData, Index, Data, Result);
}
bool TAutomationClient::PrgPath(QString& Value) { TV_CALL(PrgPath, Value); }
bool TAutomationClient::LabelPath(QString& Value) { TV_CALL(LabelPath, Value); }
bool TAutomationClient::ImagePath(QString& Value) { TV_CALL(ImagePath, Value); }
bool TAutomationClient::ZoomAutoFit(int& Result) { TV_CALL(ZoomAutoFit, Result); }
bool TAutomationClient::Zoom(int Factor, int& Result) { TV_CALL(Zoom, Factor, Result); }

#undef TV_CALL

// Calls Typed directly because TV_CALL always uses the main interface, while Attach and Detach
// belong to the lifetime interface. Count is filled from the reply.
bool TAutomationClient::Attach(int& Count)
{
    return Typed(&TAutomationClient::Attach, automation::kLifetimeInterface, "Attach", Count);
}

bool TAutomationClient::Detach(int& Count)
{
    return Typed(&TAutomationClient::Detach, automation::kLifetimeInterface, "Detach", Count);
}

}  // namespace tvtest
