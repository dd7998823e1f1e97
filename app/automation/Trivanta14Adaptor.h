#pragma once
// The automation object as the bus sees it: the calls of the three interfaces
// (ITrivanta14, ITrivanta14Events, Lifetime) at /com/zelvorn/Trivanta14 are taken
// apart into the frames of TTrivanta14Impl and their out-values put into the reply.
// Its introspection is the interface file itself (com.zelvorn.Trivanta14.xml, compiled
// in); the table of methods is checked against it by a test.
//
// A call passes the caller check first (another user gets AccessDenied). A call with
// an unknown name or another signature gets UnknownMethod; introspection and the peer
// interface are left to QtDBus.

#include "app/automation/Trivanta14Impl.h"

#include <QDBusVirtualObject>
#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>

// Decides whether the sender of a call (a unique connection name) may call.
class TAutomationCallerCheck {
public:
    virtual ~TAutomationCallerCheck() = default;
    virtual bool IsCallerAllowed(const QString& sender) = 0;
};

class TTrivanta14Adaptor : public QDBusVirtualObject {
    Q_OBJECT

public:
    // One method of an interface: its D-Bus signatures and how it is called.
    struct TMethod {
        QString interfaceName;
        QString name;
        QString inSignature;
        QString outSignature;
        std::function<QVariantList(TTrivanta14Impl& impl, const QVariantList& in)> invoke;
    };

    TTrivanta14Adaptor(TTrivanta14Impl& impl, TAutomationCallerCheck& callerCheck, QObject* parent = nullptr);

    // The methods of ITrivanta14 in the interface's order, then Attach and Detach.
    static const QList<TMethod>& Methods();
    // The three interfaces of the interface file, as they appear inside its "node".
    static QString InterfaceSections();

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    static const TMethod* Find(const QString& interfaceName, const QString& member);
    static bool IsOwnInterface(const QString& interfaceName);
    // An unknown name or another signature, answered as QtDBus answers it.
    static void ReplyUnknownMethod(const QDBusMessage& message, const QDBusConnection& connection);

    TTrivanta14Impl& m_impl;
    TAutomationCallerCheck& m_callerCheck;
};
