/*
 * Turns an incoming D-Bus call into a call of one TTrivanta14Impl method and sends back the
 * outcome. A static table, built by templates from the member pointers, holds for each method its
 * two signatures and a function that unpacks the arguments and collects the out-values.
 * handleMessage looks the call up there, asks the caller check, compares the signature and only
 * then runs the entry; the signature match is what lets the unpacking convert arguments unchecked.
 * Afterwards it takes the error the frames left in the impl, which decides between a normal and an
 * error reply.
 */
#include "app/automation/Trivanta14Adaptor.h"

#include "app/automation/Registration.h"
#include "core/TraceThread.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <tuple>
#include <type_traits>
#include <utility>

namespace {

// How each C++ type of the frames crosses the bus.
template <typename T>
struct TBusType;
// The primary template has no body, so a frame parameter of a type without a specialisation stops
// the build.
template <>
struct TBusType<QString> {
    static constexpr char kCode = 's';
    static QString From(const QVariant& v) { return v.toString(); }
    static QVariant To(const QString& v) { return v; }
};
template <>
struct TBusType<int> {
    static constexpr char kCode = 'i';
    static int From(const QVariant& v) { return v.toInt(); }
    static QVariant To(int v) { return v; }
};
template <>
struct TBusType<short> {
    static constexpr char kCode = 'n';
    // The signature check has already required an 'n' here, so the value fits a short and the cast
    // loses nothing.
    static short From(const QVariant& v) { return short(v.toInt()); }
    // fromValue keeps the 16-bit type. A plain QVariant(v) would promote to int and go out as 'i',
    // against the declared 'n'.
    static QVariant To(short v) { return QVariant::fromValue<short>(v); }
};
template <>
struct TBusType<double> {
    static constexpr char kCode = 'd';
    static double From(const QVariant& v) { return v.toDouble(); }
    static QVariant To(double v) { return v; }
};

// Out-values are the non-const reference parameters.
template <typename A>
constexpr bool kIsOut = std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>;

// Strips reference and const, so const QString& and QString& share one TBusType and the values can
// be stored in a tuple.
template <typename A>
using TValue = std::decay_t<A>;

template <typename... Args, std::size_t... I>
QVariantList Invoke(TTrivanta14Impl& impl, void (TTrivanta14Impl::*method)(Args...), const QVariantList& in,
                    std::index_sequence<I...>)
{
    // Out-values start as "" / 0 / 0.0.
    std::tuple<TValue<Args>...> values{};
    int next = 0;
    ((kIsOut<Args> ? void() : void(std::get<I>(values) = TBusType<TValue<Args>>::From(in.value(next++)))), ...);
    (impl.*method)(std::get<I>(values)...);
    // Filled in parameter order, the same order Method uses for outSignature: GetPrgState yields
    // WindowState, Quiet, CurrentLabel, matching "ins".
    QVariantList out;
    ((kIsOut<Args> ? void(out << TBusType<TValue<Args>>::To(std::get<I>(values))) : void()), ...);
    return out;
}

// Both signatures come from the parameter list itself, so they follow a changed frame without
// further edits. FileOpen(const QString&, short, short, int&) gives "snn" in and "i" out.
template <typename... Args>
TTrivanta14Adaptor::TMethod Method(const char* interfaceName, const char* name,
                                   void (TTrivanta14Impl::*method)(Args...))
{
    TTrivanta14Adaptor::TMethod entry;
    entry.interfaceName = QString::fromLatin1(interfaceName);
    entry.name = QString::fromLatin1(name);
    (((kIsOut<Args> ? entry.outSignature : entry.inSignature) += QLatin1Char(TBusType<TValue<Args>>::kCode)), ...);
    // Captures only the member pointer. The object is handed in at call time, which is why one
    // static table can serve any adaptor.
    entry.invoke = [method](TTrivanta14Impl& impl, const QVariantList& in) {
        return Invoke(impl, method, in, std::index_sequence_for<Args...>());
    };
    return entry;
}

}  // namespace

// Both references are only stored, so the impl and the caller check must outlive the adaptor.
TTrivanta14Adaptor::TTrivanta14Adaptor(TTrivanta14Impl& impl, TAutomationCallerCheck& callerCheck, QObject* parent)
    : QDBusVirtualObject(parent), m_impl(impl), m_callerCheck(callerCheck)
{
}

const QList<TTrivanta14Adaptor::TMethod>& TTrivanta14Adaptor::Methods()
{
    using I = TTrivanta14Impl;
    // Built once, on first use, and const from then on; Find hands out pointers into it that rely
    // on this.
    static const QList<TMethod> methods = [] {
        const char* main = automation::kMainInterface;
        const char* life = automation::kLifetimeInterface;
        return QList<TMethod>{
            Method(main, "VersionNr", &I::VersionNr),
            Method(main, "VersionDate", &I::VersionDate),
            Method(main, "FileOpen", &I::FileOpen),
            Method(main, "GetObjCount", &I::GetObjCount),
            Method(main, "DeleteObject", &I::DeleteObject),
            Method(main, "GetPrgState", &I::GetPrgState),
            Method(main, "SetPrgState", &I::SetPrgState),
            Method(main, "FilePrint", &I::FilePrint),
            Method(main, "FileClose", &I::FileClose),
            Method(main, "FileSave", &I::FileSave),
            Method(main, "FileSaveAs", &I::FileSaveAs),
            Method(main, "FindObj", &I::FindObj),
            Method(main, "GetBaseObjData", &I::GetBaseObjData),
            Method(main, "SetBaseObjData", &I::SetBaseObjData),
            Method(main, "GetExtObjDataText", &I::GetExtObjDataText),
            Method(main, "SetExtObjDataText", &I::SetExtObjDataText),
            Method(main, "GetExtObjDataBarcode", &I::GetExtObjDataBarcode),
            Method(main, "SetExtObjDataBarcode", &I::SetExtObjDataBarcode),
            Method(main, "GetExtObjDataImage", &I::GetExtObjDataImage),
            Method(main, "SetExtObjDataImage", &I::SetExtObjDataImage),
            Method(main, "GetExtObjDataEllipsis", &I::GetExtObjDataEllipsis),
            Method(main, "SetExtObjDataEllipsis", &I::SetExtObjDataEllipsis),
            Method(main, "GetExtObjDataLine", &I::GetExtObjDataLine),
            Method(main, "SetExtObjDataLine", &I::SetExtObjDataLine),
            Method(main, "GetExtObjDataBox", &I::GetExtObjDataBox),
            Method(main, "SetExtObjDataBox", &I::SetExtObjDataBox),
            Method(main, "AddObject", &I::AddObject),
            Method(main, "GetTextData", &I::GetTextData),
            Method(main, "SetTextData", &I::SetTextData),
            Method(main, "GetTextFont", &I::GetTextFont),
            Method(main, "SetTextFont", &I::SetTextFont),
            Method(main, "GetTextLayout", &I::GetTextLayout),
            Method(main, "SetTextLayout", &I::SetTextLayout),
            Method(main, "GetBarcodeData", &I::GetBarcodeData),
            Method(main, "SetBarcodeData", &I::SetBarcodeData),
            Method(main, "PrgPath", &I::PrgPath),
            Method(main, "LabelPath", &I::LabelPath),
            Method(main, "ImagePath", &I::ImagePath),
            Method(main, "ZoomAutoFit", &I::ZoomAutoFit),
            Method(main, "Zoom", &I::Zoom),
            Method(life, "Attach", &I::Attach),
            Method(life, "Detach", &I::Detach),
        };
    }();
    return methods;
}

QString TTrivanta14Adaptor::InterfaceSections()
{
    static const QString sections = [] {
        const QString xml = QString::fromUtf8(automation::InterfaceXml());
        const QString open = QStringLiteral("<node>\n");
        const qsizetype begin = xml.indexOf(open);
        const qsizetype end = xml.lastIndexOf(QStringLiteral("</node>"));
        // Also covers a missing closing tag: end is then -1 and less than begin. The opening tag
        // must match exactly, including the line feed, or the result is empty.
        if (begin < 0 || end < begin)
            return QString();
        // Cuts out what lies between the tags, as QtDBus supplies the enclosing node itself. With
        // begin 100, end 500 and the 7 characters of the opening tag, it takes 393 characters from
        // 107.
        return xml.mid(begin + open.size(), end - begin - open.size());
    }();
    return sections;
}

// Null when nothing matches. The events interface has no entry in the table, so a call naming it
// also ends here with null.
const TTrivanta14Adaptor::TMethod* TTrivanta14Adaptor::Find(const QString& interfaceName, const QString& member)
{
    for (const TMethod& method : Methods()) {
        // A call may leave out the interface; the name is unique among ours.
        if (method.name == member && (interfaceName.isEmpty() || interfaceName == method.interfaceName))
            return &method;
    }
    return nullptr;
}

// False for an empty name, so an unknown member called without an interface is left to QtDBus.
bool TTrivanta14Adaptor::IsOwnInterface(const QString& interfaceName)
{
    return interfaceName == QLatin1String(automation::kMainInterface) ||
           interfaceName == QLatin1String(automation::kEventsInterface) ||
           interfaceName == QLatin1String(automation::kLifetimeInterface);
}

void TTrivanta14Adaptor::ReplyUnknownMethod(const QDBusMessage& message, const QDBusConnection& connection)
{
    // The words QtDBus answers its own objects' unknown calls with.
    if (message.isReplyRequired())
        connection.send(message.createErrorReply(
            QDBusError::UnknownMethod,
            QStringLiteral("No such method '%1' in interface '%2' at object path '%3' (signature '%4')")
                .arg(message.member(), message.interface(), message.path(), message.signature())));
}

QString TTrivanta14Adaptor::introspect(const QString& /*path*/) const { return InterfaceSections(); }

// Returning true means the message is dealt with, even if the answer was an error or the sender
// wanted none; false passes it on to QtDBus.
bool TTrivanta14Adaptor::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    const TMethod* method = Find(message.interface(), message.member());
    if (!method) {
        // Introspection and the peer interface are QtDBus's.
        if (!IsOwnInterface(message.interface()))
            return false;
        ReplyUnknownMethod(message, connection);
        return true;
    }
    if (!m_callerCheck.IsCallerAllowed(message.service())) {
        if (message.isReplyRequired())
            connection.send(message.createErrorReply(QDBusError::AccessDenied,
                                                     QStringLiteral("Only the user running Trivanta may call it")));
        return true;
    }
    // Compared as text, with no conversion between number types: FileOpen sent as "sii" is
    // refused. After this, the argument list has exactly the count and types Invoke reads.
    if (message.signature() != method->inSignature) {
        ReplyUnknownMethod(message, connection);
        return true;
    }

    QDBusMessage reply;
    try {
        // Lives inside the try block, so the previous caller is restored on a normal end and on an
        // exception alike.
        const TTrivanta14Impl::TCallerScope scope(m_impl, message.service());
        const QVariantList out = method->invoke(m_impl, message.arguments());
        // Has to follow each invoke: it also clears the error, which would otherwise turn the
        // reply to the next call into a failure.
        const TAutomationError error = m_impl.TakeError();
        // With an error set, the out-values are dropped and the client receives only the name and
        // message.
        reply = error.IsSet() ? message.createErrorReply(error.name, error.message) : message.createReply(out);
    } catch (const std::exception& e) {
        // Nothing leaves a call into the event loop.
        WriteTrace(1, QStringLiteral("E"), QStringLiteral("Automation"),
                   method->name + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        reply = message.createErrorReply(QString::fromLatin1(automation::kErrorFailed), QString::fromUtf8(e.what()));
    }
    if (message.isReplyRequired())
        connection.send(reply);
    return true;
}
