/*
 * Lets a test act as an outside program that talks to the automation server over D-Bus. It can be
 * used at three levels: the typed calls, raw messages through Call and CallAsync, or the
 * connection itself through Bus, as the server test does to build its own message. They share one
 * connection, and holders are counted per connection. When a typed call returns false, read
 * LastError before making the next call.
 */
#pragma once
// A client of the automation server with a bus connection of its own: typed calls for
// the 40 methods and Attach/Detach, with the server's signatures (out-values are the
// trailing references). A call returns false when the server answered with an error
// reply (LastError names it). Replies are awaited without a time limit.

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QString>
#include <QVariantList>

namespace tvtest {

class TAutomationClient {
public:
    explicit TAutomationClient(const QString& busAddress);
    ~TAutomationClient();
    // Copies of a QDBusConnection refer to the same underlying connection, so a copied client
    // would not be a second client on the bus. A test that needs two holders makes two objects.
    TAutomationClient(const TAutomationClient&) = delete;
    TAutomationClient& operator=(const TAutomationClient&) = delete;

    bool IsConnected() const { return m_bus.isConnected(); }
    QDBusConnection& Bus() { return m_bus; }
    // Leaves the bus (as a client program that ends).
    void Disconnect();
    QDBusError LastError() const { return m_lastError; }

    // Any call of the object; the reply (or error reply) as it came.
    QDBusMessage Call(const QString& interfaceName, const QString& method, const QVariantList& arguments);
    // Returns without waiting for the reply. A server living in the calling thread can answer only
    // while that thread's event loop runs, so a blocking wait there would hold back the very reply
    // it waits for.
    QDBusPendingCall CallAsync(const QString& method, const QVariantList& arguments);
    // Introspection of the object.
    QString Introspect();
    // The process id of the name's owner; 0 without one.
    qint64 OwnerPid(const QString& name);
    bool HasOwner(const QString& name);

    // --- ITrivanta14
    bool VersionNr(QString& Value);
    bool VersionDate(double& Value);
    // Two outcomes come back: the bool covers the call over the bus, Result is what the server's
    // method reported, so a caller checks both. The flags are short because Qt sends short and
    // bool as different D-Bus types, and a bool would change the signature.
    bool FileOpen(const QString& Filename, short ReadOnly, short Force, int& Result);
    bool GetObjCount(int& Count);
    bool DeleteObject(int Index, int& Result);
    bool GetPrgState(int& WindowState, short& Quiet, QString& CurrentLabel);
    bool SetPrgState(int WindowState, short Quiet);
    bool FilePrint(const QString& Printer, int Labels, int Copies, int EmptyLabels, int& Result);
    bool FileClose();
    bool FileSave(int& Result);
    bool FileSaveAs(const QString& Filename, int& Result);
    bool FindObj(const QString& Name, int& Index);
    bool GetBaseObjData(int Index, QString& Name, int& Type, double& XPosMm, double& YPosMm, double& XSizeMm,
                        double& YSizeMm, short& Printable, short& BlackCovering, int& Result);
    // Takes all these values at once, so to change one, read the others with GetBaseObjData first.
    // Type is missing here; it is given in AddObject.
    bool SetBaseObjData(int Index, const QString& Name, double XPosMm, double YPosMm, double XSizeMm, double YSizeMm,
                        short Printable, short BlackCovering, int& Result);
    bool GetExtObjDataText(int Index, QString& Data, int& FontType, QString& FontName, double& CharHeightMm,
                           double& CharWidthMm, int& Orientation, int& Alignment, short& Bold, short& Italic,
                           int& FieldType, int& LineSpacing, int& SnCharacterSet, QString& SnMask, int& SnIncrement,
                           int& Result);
    bool SetExtObjDataText(int Index, const QString& Data, int FontType, const QString& FontName, double CharHeightMm,
                           double CharWidthMm, int Orientation, int Alignment, short Bold, short Italic, int FieldType,
                           int LineSpacing, int SnCharacterSet, const QString& SnMask, int SnIncrement, int& Result);
    bool GetExtObjDataBarcode(int Index, QString& Data, int& BarcodeType, double& PrintRatio, int& ModuleWidth,
                              int& Orientation, int& FieldType, int& SnCharacterSet, QString& SnMask,
                              int& SnIncrement, int& Result);
    bool SetExtObjDataBarcode(int Index, const QString& Data, int BarcodeType, double PrintRatio, int ModuleWidth,
                              int Orientation, int FieldType, int SnCharacterSet, const QString& SnMask,
                              int SnIncrement, int& Result);
    bool GetExtObjDataImage(int Index, QString& Filename, short& Crop, double& Rotation, short& MirrorH,
                            short& MirrorV, short& Invert, short& Dither, short& Quantisize, int& Result);
    bool SetExtObjDataImage(int Index, const QString& Filename, short Crop, double Rotation, short MirrorH,
                            short MirrorV, short Invert, short Dither, short Quantisize, int& Result);
    bool GetExtObjDataEllipsis(int Index, short& SolidFilled, double& LineWidthMm, int& Result);
    bool SetExtObjDataEllipsis(int Index, short SolidFilled, double LineWidthMm, int& Result);
    bool GetExtObjDataLine(int Index, double& LineWidthMm, double& VectorBeginXPosMm, double& VectorBeginYPosMm,
                           double& VectorEndXPosMm, double& VectorEndYPosMm, int& Result);
    bool SetExtObjDataLine(int Index, double LineWidthMm, double VectorBeginXPosMm, double VectorBeginYPosMm,
                           double VectorEndXPosMm, double VectorEndYPosMm, int& Result);
    bool GetExtObjDataBox(int Index, short& SolidFilled, double& LineWidthMm, short& RoundedCorner,
                          double& CornerRadiusMm, int& Result);
    bool SetExtObjDataBox(int Index, short SolidFilled, double LineWidthMm, short RoundedCorner, double CornerRadiusMm,
                          int& Result);
    // Index and Result are both int references, so swapping them still compiles.
    bool AddObject(const QString& Name, int Type, double XPosMm, double YPosMm, double XSizeMm, double YSizeMm,
                   short Printable, short BlackCovering, int& Index, int& Result);
    // The Text Data, Font and Layout pairs split up 10 of the 14 values of GetExtObjDataText.
    // FieldType and the three Sn values are reached only through the ExtObj calls.
    bool GetTextData(int Index, QString& Data, int& Result);
    bool SetTextData(int Index, const QString& Data, int& Result);
    bool GetTextFont(int Index, int& FontType, QString& FontName, short& Bold, short& Italic, int& Result);
    bool SetTextFont(int Index, int FontType, const QString& FontName, short Bold, short Italic, int& Result);
    bool GetTextLayout(int Index, double& CharHeightMm, double& CharWidthMm, int& Orientation, int& Alignment,
                       int& LineSpacing, int& Result);
    bool SetTextLayout(int Index, double CharHeightMm, double CharWidthMm, int Orientation, int Alignment,
                       int LineSpacing, int& Result);
    bool GetBarcodeData(int Index, QString& Data, int& Result);
    bool SetBarcodeData(int Index, const QString& Data, int& Result);
    bool PrgPath(QString& Value);
    bool LabelPath(QString& Value);
    bool ImagePath(QString& Value);
    bool ZoomAutoFit(int& Result);
    bool Zoom(int Factor, int& Result);

    // --- Lifetime
    bool Attach(int& Count);
    // Counting is per connection: two Attach calls give 1 and 2, two Detach calls then 1 and 0,
    // and a further Detach stays at 0.
    bool Detach(int& Count);

private:
    // Params is deduced from the method pointer, Actual from the variables passed. Only Params
    // tells an input from an out-value: inside a method an int parameter and an int& parameter
    // both deduce Actual as int. The pointer type fits non-const methods without overloads.
    template <typename... Params, typename... Actual>
    bool Typed(bool (TAutomationClient::*)(Params...), const char* interfaceName, const char* method,
               Actual&... actual);

    // Declared before m_bus and therefore constructed first, so the initializer of m_bus may read
    // it.
    QString m_name;
    QDBusConnection m_bus;
    QDBusError m_lastError;
};

}  // namespace tvtest
