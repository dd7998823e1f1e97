/*
 * Translates between a serial port parameter text and the selection in five combo boxes. Numbers
 * are matched by their item text, parity and flow control by item position, because the texts of
 * those two are translated. Showing a parameter replaces a value without an item by a default, and
 * building one has fallbacks of its own for a list with nothing selected.
 */
#include "gui/printing/SerialPortFields.h"

#include "gui/printing/PrinterFormWidgets.h"
#include "gui/widgets/FormRows.h"
#include "gui/widgets/WidgetHelpers.h"
#include "printing/ZwPrinter.h"

#include <QComboBox>

#include <cstring>

namespace {

// The item texts of parity and flow control are the serial settings dialog's.
constexpr char kForm[] = "FRMSERSCHNITTSTELLE";

// Becomes the baud rate items in this order; the first entry, 600, is also what a rate missing
// from the list falls back to.
constexpr int kBaudRates[] = {600, 1200, 1800, 2400, 4800, 7200, 9600, 14400, 19200, 28800, 38400, 57600, 115200, 128000};
// The letters of the parity and flow-control items, in item order.
constexpr char kParityLetters[] = "EONMS";
// The translated flow control items have to keep the order of these letters, as the parity items
// do with theirs: only the position links an item to its letter.
constexpr char kHandshakeLetters[] = "XHN";
// This and the constants below are positions in the letter texts: "EONMS" has N at 2, "XHN" has X
// at 0, H at 1 and N at 2.
constexpr int kParityNone = 2;
constexpr int kHandshakeXonXoff = 0;
constexpr int kHandshakeHardware = 1;
constexpr int kHandshakeNone = 2;

// The item whose text is the number; fallback when none is.
int NumberItem(const QComboBox* box, int number, int fallback)
{
    // Whole item texts are compared, so 960 does not select "9600".
    const int index = box->findText(QString::number(number));
    return index >= 0 ? index : fallback;
}

int NumberOf(const QComboBox* box, int fallback)
{
    bool ok = false;
    const int number = box->currentText().toInt(&ok);
    return box->currentIndex() >= 0 && ok ? number : fallback;
}

// The letter of the selected item; fallback when none is selected.
QChar LetterOf(const QComboBox* box, const char* letters, QChar fallback)
{
    const int index = box->currentIndex();
    // The upper bound matters when a translated list holds more items than there are letters: such
    // an item gives the fallback instead of a read past the text.
    return index >= 0 && index < int(std::strlen(letters)) ? QLatin1Char(letters[index]) : fallback;
}

}  // namespace

TSerialPortFields CreateSerialPortFields(QWidget* parent)
{
    TSerialPortFields fields;
    fields.cboBitsProSekunde = NewFixedList(parent, "cboBitsProSekunde");
    for (int baud : kBaudRates)
        fields.cboBitsProSekunde->addItem(QString::number(baud));
    fields.cboDatenbits = NewFixedList(parent, "cboDatenbits");
    fields.cboDatenbits->addItems({QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")});
    fields.cboParitaet = NewFixedList(parent, "cboParitaet");
    FillComboBoxFromList(fields.cboParitaet, FormText(kForm, "cboParitaet"));
    fields.cboStopbits = NewFixedList(parent, "cboStopbits");
    fields.cboStopbits->addItems({QStringLiteral("1"), QStringLiteral("2")});
    fields.cboFlusssteuerung = NewFixedList(parent, "cboFlusssteuerung");
    FillComboBoxFromList(fields.cboFlusssteuerung, FormText(kForm, "cboFlusssteuerung"));
    return fields;
}

void ShowSerialPortParameter(const TSerialPortFields& fields, const QString& parameter)
{
    int baud = 0;
    QChar parity;
    int dataBits = 0;
    int stopBits = 0;
    QChar handshake;
    ParseSerialPortParameter(parameter, baud, parity, dataBits, stopBits, handshake);
    fields.cboBitsProSekunde->setCurrentIndex(NumberItem(fields.cboBitsProSekunde, baud, 0));
    // strchr also finds the closing zero byte, and toLatin1 gives 0 for a character outside
    // Latin-1. The test of *parityAt below sends that case to kParityNone; without it the index
    // would be 5, one past the last letter.
    const char* parityAt = parity.isNull() ? nullptr : std::strchr(kParityLetters, parity.toLatin1());
    fields.cboParitaet->setCurrentIndex(parityAt && *parityAt ? int(parityAt - kParityLetters) : kParityNone);
    // The default is looked up by its text, so 8 data bits stay the default wherever that item
    // stands in the list.
    fields.cboDatenbits->setCurrentIndex(
        NumberItem(fields.cboDatenbits, dataBits, fields.cboDatenbits->findText(QStringLiteral("8"))));
    fields.cboStopbits->setCurrentIndex(NumberItem(fields.cboStopbits, stopBits, 0));
    // Only X and N are tested; H, a missing letter and any other one end at the hardware item.
    if (handshake == QLatin1Char('X'))
        fields.cboFlusssteuerung->setCurrentIndex(kHandshakeXonXoff);
    else if (handshake == QLatin1Char('N'))
        fields.cboFlusssteuerung->setCurrentIndex(kHandshakeNone);
    else
        fields.cboFlusssteuerung->setCurrentIndex(kHandshakeHardware);
}

QString SerialPortParameterOf(const TSerialPortFields& fields)
{
    // With "9600", parity item 0, "7", "1" and flow control item 0 selected, the builder gets
    // 9600, E, 7, 1 and X.
    return BuildSerialPortParameter(NumberOf(fields.cboBitsProSekunde, 38400),
                                    LetterOf(fields.cboParitaet, kParityLetters, QLatin1Char('N')),
                                    NumberOf(fields.cboDatenbits, 8), NumberOf(fields.cboStopbits, 1),
                                    LetterOf(fields.cboFlusssteuerung, kHandshakeLetters, QLatin1Char('H')));
}
