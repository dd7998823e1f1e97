#include "printing/dialogs/SerSchnittstelle.h"

#include "dialogs/WidgetHelpers.h"
#include "printing/ZwPrinter.h"

#include <QComboBox>

#include <cstring>

namespace {

constexpr char kForm[] = "FRMSERSCHNITTSTELLE";

constexpr int kBaudRates[] = {600, 1200, 1800, 2400, 4800, 7200, 9600, 14400, 19200, 28800, 38400, 57600, 115200, 128000};
// The letters of the parity and flow-control items, in item order.
constexpr char kParityLetters[] = "EONMS";
constexpr char kHandshakeLetters[] = "XHN";
constexpr int kParityNone = 2;
constexpr int kHandshakeXonXoff = 0;
constexpr int kHandshakeHardware = 1;
constexpr int kHandshakeNone = 2;

QComboBox* NewList(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(false);
    return box;
}

// The item whose text is the number; fallback when none is.
int NumberItem(const QComboBox* box, int number, int fallback)
{
    const int index = box->findText(QString::number(number));
    return index >= 0 ? index : fallback;
}

int NumberOf(const QComboBox* box, int fallback)
{
    bool ok = false;
    const int number = box->currentText().toInt(&ok);
    return box->currentIndex() >= 0 && ok ? number : fallback;
}

QChar LetterOf(const QComboBox* box, const char* letters, QChar fallback)
{
    const int index = box->currentIndex();
    return index >= 0 && index < int(qstrlen(letters)) ? QLatin1Char(letters[index]) : fallback;
}

}  // namespace

TfrmSerSchnittstelle::TfrmSerSchnittstelle(const QString& printerName, QString* parameter, QWidget* parent)
    : TPortTextDialogFrame(kForm, "TfrmSerSchnittstelle", printerName, parameter, parent)
{
    cboBitsProSekunde = NewList(this, "cboBitsProSekunde");
    for (int baud : kBaudRates)
        cboBitsProSekunde->addItem(QString::number(baud));
    cboDatenbits = NewList(this, "cboDatenbits");
    cboDatenbits->addItems({QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")});
    cboParitaet = NewList(this, "cboParitaet");
    FillComboBoxFromList(cboParitaet, FormText(kForm, "cboParitaet"));
    cboStopbits = NewList(this, "cboStopbits");
    cboStopbits->addItems({QStringLiteral("1"), QStringLiteral("2")});
    cboFlusssteuerung = NewList(this, "cboFlusssteuerung");
    FillComboBoxFromList(cboFlusssteuerung, FormText(kForm, "cboFlusssteuerung"));

    Rows().Add("lblBitsProSekunde", cboBitsProSekunde);
    Rows().Add("lblDatenbits", cboDatenbits);
    Rows().Add("lblParitaet", cboParitaet);
    Rows().Add("lblStopbits", cboStopbits);
    Rows().Add("lblFlusssteuerung", cboFlusssteuerung);
    FinishLayout();

    int baud = 0;
    QChar parity;
    int dataBits = 0;
    int stopBits = 0;
    QChar handshake;
    ParseSerialPortParameter(Parameter(), baud, parity, dataBits, stopBits, handshake);
    cboBitsProSekunde->setCurrentIndex(NumberItem(cboBitsProSekunde, baud, 0));
    const char* parityAt = parity.isNull() ? nullptr : std::strchr(kParityLetters, parity.toLatin1());
    cboParitaet->setCurrentIndex(parityAt && *parityAt ? int(parityAt - kParityLetters) : kParityNone);
    cboDatenbits->setCurrentIndex(NumberItem(cboDatenbits, dataBits, cboDatenbits->findText(QStringLiteral("8"))));
    cboStopbits->setCurrentIndex(NumberItem(cboStopbits, stopBits, 0));
    if (handshake == QLatin1Char('X'))
        cboFlusssteuerung->setCurrentIndex(kHandshakeXonXoff);
    else if (handshake == QLatin1Char('N'))
        cboFlusssteuerung->setCurrentIndex(kHandshakeNone);
    else
        cboFlusssteuerung->setCurrentIndex(kHandshakeHardware);
}

void TfrmSerSchnittstelle::cmdOkClick()
{
    Finish(BuildSerialPortParameter(
        NumberOf(cboBitsProSekunde, 38400), LetterOf(cboParitaet, kParityLetters, QLatin1Char('N')),
        NumberOf(cboDatenbits, 8), NumberOf(cboStopbits, 1),
        LetterOf(cboFlusssteuerung, kHandshakeLetters, QLatin1Char('H'))));
}

int ShowSerSchnittstelleDialog(const QString& printerName, QString& parameter)
{
    return RunPortDialog<TfrmSerSchnittstelle>(printerName, &parameter);
}
