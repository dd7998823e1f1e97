// The barcode's printer code: one field per label with the printer's own barcode
// command (the printer draws the bars), and its entries in the job information.

#include "barcode/GraphBarcode.h"

#include "barcode/FieldDataCodePage.h"
#include "barcode/symbologies/AztecSettings.h"
#include "barcode/symbologies/Code128.h"
#include "core/CodePages.h"
#include "core/Units.h"
#include "printing/PrintJob.h"
#include "printing/ZplHelpers.h"
#include "printing/ZwPrinter.h"

#include <algorithm>
#include <charconv>

namespace {

// The printer orientation of an object in a job that turns the label a quarter.
std::uint8_t TurnedOrientation(std::uint8_t orientation)
{
    switch (orientation) {
    case 1: return 4;
    case 2: return 1;
    case 3: return 2;
    case 4: return 3;
    default: return orientation;
    }
}

QString YesNo(bool yes) { return yes ? QStringLiteral("Y") : QStringLiteral("N"); }

// The line is assembled in printer bytes, as the job keeps it.
void AppendNumber(QByteArray& line, long long value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    line.append(digits, end - digits);
}

// Printer text (see PrinterTextToBytes): characters up to U+00FF are the bytes.
void AppendPrinterText(QByteArray& line, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xFF) {
            line += PrinterTextToBytes(text);
            return;
        }
    }
    for (const QChar c : text)
        line += char(c.unicode());
}

// Appends a parameter the label file supplies (start and stop characters, the
// check-digit option) without the printer's command prefixes and control characters:
// the program writes only list entries, but a hand-edited file must not add printer
// commands.
void AppendZplParameterText(QByteArray& line, const QString& parameter)
{
    QString kept;
    for (const QChar c : parameter)
        if (c != u'^' && c != u'~' && c.unicode() >= 32)
            kept += c;
    line += PrinterTextToBytes(kept);
}

// The field data command of the text, as FormatZplFieldData makes it. Plain ASCII
// without the printer's prefixes is the same in every code page and needs no switch of
// prefixes: it goes out as it stands, which is most barcode data.
void AppendFieldDataCommand(QByteArray& line, const QString& text, int conversion)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80 || c == u'^' || c == u'~') {
            AppendPrinterText(line, FormatZplFieldData(text, conversion));
            return;
        }
    }
    line += "^FD";
    for (const QChar c : text)
        line += char(c.unicode());
}

// The Code 128 subset number of the fixed forms' codes (7..9, 13..15); 0 otherwise.
std::uint8_t FixedCode128Subset(TBarcodeType code)
{
    if (code >= 7 && code <= 9)
        return std::uint8_t(code - 6);
    if (code >= 13 && code <= 15)
        return std::uint8_t(code - 9);
    return c128Auto;
}

// The parameters of a barcode command: orientation letter, bar height, check-digit
// flag, check-digit option text, interpretation line shown, line above, module width,
// start and stop characters, the Aztec size code; the others are fixed texts.
enum TParam : std::uint8_t { pEnd, pO, pH, pCd, pCdo, pIl, pIla, pMw, pStart, pStop, pSize, pA, pN, p1, p200, pEmpty };

struct TCommand {
    const char* name;
    TParam params[8];  // joined by ","; pEnd after the last
};

// By symbology code 1..25.
const TCommand kCommands[] = {
    {"^BK", {pO, pCd, pH, pIl, pIla, pStart, pStop}},  // ANSI Codabar
    {"^B0", {pO, pMw, pN, pSize, pN, p1, pEmpty}},      // Aztec
    {"^B1", {pO, pCdo, pH, pIl, pIla}},                 // Code 11
    {"^B3", {pO, pCd, pH, pIl, pIla}},                  // Code 39
    {"^BA", {pO, pH, pIl, pIla, pCd}},                  // Code 93
    {"^BC", {pO, pH, pIl, pIla, pCd, pA}},              // Code 128, automatic subsets
    {"^BC", {pO, pH, pIl, pIla, pCd, pN}},              // Code 128 A
    {"^BC", {pO, pH, pIl, pIla, pCd, pN}},              // Code 128 B
    {"^BC", {pO, pH, pIl, pIla, pCd, pN}},              // Code 128 C
    {"^BX", {pO, pMw, p200, pEmpty, pEmpty, pEmpty, pEmpty}},  // Data Matrix, ECC 200
    {"^B8", {pO, pH, pIl, pIla}},                       // EAN 8
    {"^BE", {pO, pH, pIl, pIla}},                       // EAN 13
    {"^BC", {pO, pH, pIl, pIla, pCd, pN}},              // EAN 128 A
    {"^BC", {pO, pH, pIl, pIla, pCd, pN}},              // EAN 128 B
    {"^BC", {pO, pH, pIl, pIla, pCd, pN}},              // EAN 128 C
    {"^BI", {pO, pH, pIl, pIla}},                       // Industrial 2 of 5
    {"^B2", {pO, pH, pIl, pIla, pCd}},                  // Interleaved 2 of 5
    {"^BL", {pO, pH, pIla}},                            // LOGMARS
    {"^BM", {pO, pCdo, pH, pIl, pIla, pN}},             // MSI
    {"^BP", {pO, pCdo, pH, pIl, pIla}},                 // Plessey
    {"^BZ", {pO, pH, pIl, pIla}},                       // PostNet
    {"^BJ", {pO, pH, pIl, pIla}},                       // Standard 2 of 5
    {"^BU", {pO, pH, pIl, pIla, pCdo}},                 // UPC A
    {"^B9", {pO, pH, pIl, pIla, pCd}},                  // UPC E
    {"^BS", {pO, pH, pIl, pIla, pN}},                   // UPC EAN Extensions
};

}  // namespace

void TGraphBarcode::WriteZpl(TPrintJob* job, TZwPrinter* printer, int column)
{
    if (!GetPrintable())
        return;
    TV_ASSERT(job, "pPrintJob");
    TV_ASSERT(printer, "pPrinter");
    const std::uint8_t jobOrientation = job->GetOrientation();
    const bool turnedJob = jobOrientation == 2 || jobOrientation == 4;
    const int dpi = printer->GetDpi();

    // The bars run across the box's height, or its width when the object is turned.
    const bool turnedObject = m_Orientation == 2 || m_Orientation == 4;
    int barHeight = MmToDots(turnedObject ? GetWidth() : GetHeight(), dpi);
    int lineDots = 0;
    if (ShowsInterpretationLine()) {
        lineDots = MmToDots(TBarcodeBase::CalcTextHeight(m_iModuleWidth), dpi);
        barHeight = std::max(0, barHeight - lineDots);
    }
    const std::uint8_t printerOrientation = turnedJob ? TurnedOrientation(m_Orientation) : m_Orientation;

    // The printer puts the line on the bars' own side; where that side lies before the
    // bars in the printer's coordinates, the field starts after the line.
    int dx = 0, dy = 0;
    if (ShowsInterpretationLine()) {
        const bool above = m_InterpretationLine == 3;
        if ((printerOrientation == 1 && above) || (printerOrientation == 3 && !above))
            dy = lineDots;
        else if ((printerOrientation == 2 && !above) || (printerOrientation == 4 && above))
            dx = lineDots;
    }

    QByteArray line;
    line.reserve(96);
    AppendPrinterText(line, GetZplFieldOrigin(dpi, column, jobOrientation, job->GetHorizMirror(), dx, dy, false, 0.0,
                                              false, 0.0));
    line += "^FWN";
    AppendPrinterText(line, GetZplFieldReverse());
    AppendZplByCommand(line);
    AppendZplBarcodeCommand(line, printerOrientation, barHeight);
    if (!AppendZplFieldData(job, line))
        return;  // the job carries the error and will not be printed
    line += "^FS";
    job->AddLine(line);
}

bool TGraphBarcode::AppendZplFieldData(TPrintJob* job, QByteArray& line) const
{
    const int conversion = BarcodeFieldDataConversion();
    const QString prefix = GetZplDataPrefix();
    if (!IsSerialNumberField()) {
        const QString data = GetZplFieldData(GetText());
        AppendFieldDataCommand(line, prefix.isEmpty() ? data : prefix + data, conversion);
        return true;
    }
    QString data, parameters, error;
    if (!GetZplSerialization(data, parameters, job->GetDescription().GetMultiLabels(), prefix, &error)) {
        AddCounterJobError(job, GetName(), error);
        return false;
    }
    if (NeedsSerialFieldMask() || !prefix.isEmpty()) {
        AppendFieldDataCommand(line, GetZplFieldData(data), conversion);
        line += "^SF";
        AppendPrinterText(line, GetZplSerialMask(parameters, GetMask()));
    } else {
        line += "^SN";
        AppendPrinterText(line, parameters);
    }
    return true;
}

QString TGraphBarcode::GetZplDataPrefix() const { return Code128StartPrefix(FixedCode128Subset(m_BarcodeType)); }

void TGraphBarcode::AppendZplBarcodeCommand(QByteArray& line, std::uint8_t printerOrientation, int barHeight) const
{
    // Every printed barcode has a symbology: the descriptor's assertion names the fault.
    const TBarcodeBase* info = GetBarcodeInfo();
    const TCommand& command = kCommands[m_BarcodeType - 1];
    line += command.name;
    for (int i = 0; command.params[i] != pEnd; ++i) {
        if (i > 0)
            line += ',';
        switch (command.params[i]) {
        case pO: AppendPrinterText(line, GetZplOrientation(printerOrientation)); break;
        case pH: AppendNumber(line, barHeight); break;
        case pCd: AppendPrinterText(line, GetZplCheckDigitFlag()); break;
        case pCdo: AppendZplParameterText(line, m_sCheckDigitChar); break;
        case pIl: AppendPrinterText(line, GetZplInterpretationLine()); break;
        case pIla: AppendPrinterText(line, GetZplInterpretationLineAbove()); break;
        case pMw: AppendNumber(line, m_iModuleWidth); break;
        case pStart: AppendZplParameterText(line, m_sStartChar); break;
        case pStop: AppendZplParameterText(line, m_sStopChar); break;
        case pSize:
            AppendPrinterText(line, AztecZplSizeCode(ReadAztecSizeIndex(info->GetAddInfo1()),
                                                     ReadAztecErrorCorrection(info->GetAddInfo2())));
            break;
        case pA: line += 'A'; break;
        case pN: line += 'N'; break;
        case p1: line += '1'; break;
        case p200: line += "200"; break;
        case pEmpty:
        case pEnd: break;
        }
    }
}

void TGraphBarcode::AppendZplByCommand(QByteArray& line) const
{
    // One decimal, always with a point: the ratio must never follow the user's locale.
    char ratio[32];
    const auto end = std::to_chars(ratio, ratio + sizeof ratio, m_dPrintRatio, std::chars_format::fixed, 1).ptr;
    line += "^BY";
    AppendNumber(line, m_iModuleWidth);
    line += ',';
    line.append(ratio, end - ratio);
    line += ",10";
}

QString TGraphBarcode::GetZplByCommand() const
{
    QByteArray command;
    AppendZplByCommand(command);
    return QString::fromLatin1(command);
}

QString TGraphBarcode::GetZplOrientation(std::uint8_t orientation)
{
    switch (orientation) {
    case 2: return QStringLiteral("R");
    case 3: return QStringLiteral("I");
    case 4: return QStringLiteral("B");
    default: return QStringLiteral("N");
    }
}

QString TGraphBarcode::GetZplCheckDigitFlag() const { return YesNo(m_bCheckDigit); }

QString TGraphBarcode::GetZplInterpretationLine() const { return YesNo(ShowsInterpretationLine()); }

QString TGraphBarcode::GetZplInterpretationLineAbove() const { return YesNo(m_InterpretationLine == 3); }

QString TGraphBarcode::GetZplFieldData(const QString& text) const { return GetBarcodeInfo()->GetZplFieldData(text); }

QString TGraphBarcode::GetZplSerialMask(const QString& parameters, const QString& counterMask) const
{
    return GetBarcodeInfo()->GetZplSerialMask(parameters, counterMask);
}

// ---------------------------------------------------------------------------------
// Print-job entries

void TGraphBarcode::AddSerialNrInfo(TPrintJob* job)
{
    if (job && IsSerialNumberField())
        job->AddSerialNrInfo(TSerialNrInfo(GetName(), GetSerialNumberStart(), GetSerialNumberInc()));
}

void TGraphBarcode::AddUserInputInfo(TPrintJob* job)
{
    if (job && IsUserInputField())
        job->AddUserInputInfo(TUserInputInfo(GetName(), GetData()));
}
