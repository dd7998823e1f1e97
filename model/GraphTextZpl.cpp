// The text object's printer code: printer-font texts as field commands with their
// kit's font assignment, screen-font texts rendered line by line into downloaded
// graphics, and its entries in the job information.

#include "model/GraphText.h"

#include "core/FontStyles.h"
#include "core/Services.h"
#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "core/Units.h"
#include "core/ZwEinstellungen.h"
#include "model/TextMeasure.h"
#include "model/TextSizeInfoHelper.h"
#include "model/ZebraFonts.h"
#include "platform/Bitmap.h"
#include "printing/PrintJob.h"
#include "printing/ZplHelpers.h"
#include "printing/ZwPrinter.h"

#include <algorithm>



namespace {

// The field orientation letter of a printer-font text for the job's orientation.
QChar FieldOrientationLetter(std::uint8_t orientation, bool jobTurned)
{
    static const char notTurned[] = {'N', 'R', 'I', 'B'};
    static const char turned[] = {'B', 'N', 'R', 'I'};
    if (orientation < 1 || orientation > 4)
        return QLatin1Char('N');
    return QLatin1Char(jobTurned ? turned[orientation - 1] : notTurned[orientation - 1]);
}

// A printer-font kit: how to ask the printer for it, under which identifier it is
// assigned and its name in messages.
struct TKitInfo {
    bool installed = false;
    QChar id;
    QString name;
};

bool LookUpKit(TZebraFontType font, const TZwPrinter& printer, TKitInfo& kit)
{
    switch (font) {
    case zfTriumvirate: printer.GetFontIdTRIN(kit.id); break;
    case zfTriumvirateItalic: printer.GetFontIdTRII(kit.id); break;
    case zfTriumvirateBold: printer.GetFontIdTRIB(kit.id); break;
    case zfTriumvirateBoldItalic: printer.GetFontIdTRIJ(kit.id); break;
    case zfUnivers: printer.GetFontIdUNIN(kit.id); break;
    case zfUniversItalic: printer.GetFontIdUNII(kit.id); break;
    case zfUniversBold: printer.GetFontIdUNIB(kit.id); break;
    case zfUniversBoldItalic: printer.GetFontIdUNIJ(kit.id); break;
    case zfCyrillicUN: printer.GetFontIdCYRI_UN(kit.id); break;
    case zfCyrillicCGT: printer.GetFontIdCYRI_CGT(kit.id); break;
    default: return false;
    }
    if (font <= zfTriumvirateBoldItalic) {
        printer.GetTriumvirateInstalled(kit.installed);
        kit.name = QStringLiteral("Triumvirate");
    } else if (font <= zfUniversBoldItalic) {
        printer.GetUniversInstalled(kit.installed);
        kit.name = QStringLiteral("Univers");
    } else {
        printer.GetCyrillicInstalled(kit.installed);
        kit.name = font == zfCyrillicUN ? QStringLiteral("Univers (Cyrillic)") : QStringLiteral("Times (Cyrillic)");
    }
    return true;
}

}  // namespace

void TGraphText::WriteZpl(TPrintJob* job, TZwPrinter* printer, int column)
{
    // The trace line is read only at trace level 6; a merge would otherwise copy every
    // text's command into it for every row.
    const bool traced = TraceWanted(6);
    QString trace = traced ? GetName() : QString();
    if (!GetPrintable()) {
        trace += QStringLiteral("/NotPrintable");
    } else {
        TV_ASSERT(job, "pPrintJob");
        TV_ASSERT(printer, "pPrinter");
        if (IsSerialNumberField() && IsBlankCounterMask(GetMask())) {
            // Nothing to print, and nothing in the view either: the job says why (once,
            // the mask being the same on every label).
            if (job->IsFirstItem())
                job->AddMessageOnce(TPrintJobMessage(
                    TPrintJobMessage::pmWarning,
                    FormatTranslatedText(QStringLiteral("IDT_COUNTERMASKEMPTYPRINT"), {GetName()}), true));
            trace += QStringLiteral("/EmptyMask");
        } else if (IsZebraFontName(m_sFontName)) {
            WritePrinterFontZpl(job, printer, column, trace);
        } else {
            WriteScreenFontZpl(job, printer, column, trace);
        }
    }
    if (traced)
        WriteTrace(6, QStringLiteral("I"), QStringLiteral("PrintSelf"), trace);
}

void TGraphText::WritePrinterFontZpl(TPrintJob* job, TZwPrinter* printer, int column, QString& trace)
{
    trace += QStringLiteral("/IsZebra");
    const TZebraFontType font = ZebraFontNameToType(m_sFontName);
    if (font == zfNoPrinterFont) {
        // Sending the placeholder's letter would pick whatever font the printer has
        // under it: refuse the job instead.
        job->AddMessage(TPrintJobMessage(TPrintJobMessage::pmError,
                                         FormatTranslatedText(QStringLiteral("IDT_UNKNOWNPRINTERFONT"),
                                                              {GetName(), m_sFontName})));
        trace += QStringLiteral("/UnknownFont");
        return;
    }
    const std::uint8_t jobOrientation = job->GetOrientation();
    const bool turned = jobOrientation == 2 || jobOrientation == 4;
    const int dpi = printer->GetDpi();
    const int code = printer->GetDpiCode();

    const QString code10 = m_sFontName.mid(10, m_sFontName.size() - 11);
    QChar letter = code10.isEmpty() ? QLatin1Char(' ') : code10[0];

    const bool bitmapFont = IsZebraBitmapFontDefined(font, code);
    int mh = 0, mw = 0, hd = 0, wd = 0;
    double shift = 0.0;
    if (bitmapFont) {
        mh = CalcZebraFontMagnification(font, code, m_dFontSize, zdHeight, zrNearest);
        mw = CalcZebraFontMagnification(font, code, m_dFontSizeX, zdWidth, zrNearest);
        hd = GetZebraFontHeightDots(font, code, mh);
        wd = GetZebraFontWidthDots(font, code, mw);
    } else {
        hd = MmToDots(m_dFontSize * 0.82, dpi);
        wd = MmToDots(m_dFontSizeX * 0.82, dpi);
        shift = m_dFontSize * 0.18;
        job->RequestFontCache(hd, wd);
    }

    // Every job header selects code page 850 ("^CI13"): font 0 and the bitmap fonts
    // take their texts in it too; only the Cyrillic kits need 866.
    const int codePage = ZebraFontFieldConversion(font);
    TKitInfo kit;
    if (LookUpKit(font, *printer, kit)) {
        letter = kit.id;
        if (!job->GetDescription().IsPrintToFile() && !kit.installed) {
            QString message = FormatTranslatedText(QStringLiteral("IDT_MISSINGFONTS1"), {kit.name});
            if (!printer->IsBidirectional())
                message += QLatin1Char('\n') + GetTranslatedText("IDT_MISSINGFONTS2");
            job->AddMessage(TPrintJobMessage(TPrintJobMessage::pmError, message));
            trace += QStringLiteral("/FontNotInstalled");
            return;
        }
    }

    QString command = QStringLiteral("^CF") + letter + QLatin1Char(',') + QString::number(hd) + QLatin1Char(',') + QString::number(wd) + GetZplFieldReverse();

    const QString text = PrinterFontText(GetText());
    // A text that is the same on every label is checked on the first.
    if (job->IsFirstItem() || ChangesPerLabel())
        if (const QString missing = UnprintableFieldCharacters(text, codePage); !missing.isEmpty()) {
            AddUnprintableWarning(job, *printer, text, missing);
            trace += QStringLiteral("/Unprintable");
        }

    const double x = GetXPos(), y = GetYPos(), w = GetWidth(), h = GetHeight();
    const QStringList lines = GetTextLines(text);
    const int n = int(lines.size());
    for (int i = 1; i <= n; ++i) {
        const QString& line = lines[i - 1];
        double lh = 0.0, L = 0.0;
        if (bitmapFont) {
            double cw = 0.0, gap = 0.0, baseline = 0.0;
            GetZebraFontMetrics(font, code, mh, mw, lh, cw, gap, baseline);
            const int k = int(line.size());
            L = k * cw + k * gap;
        } else {
            const TSize p = MeasurePrinterFont(line, font, code, hd / 0.82, wd / 0.82, false, 1.0);
            lh = ConvertDotsToMm(p.cy, dpi);
            L = ConvertDotsToMm(p.cx, dpi);
        }
        const double B = (m_Orientation == 2 || m_Orientation == 4) ? h : w;
        double A = 0.0;
        if (m_Align == kTextAlignRight)
            A = B - L;
        else if (m_Align == kTextAlignCenter)
            A = (B - L) * 0.5;
        const double Pi = (i - 1) * lh * GetLineSpacing() * 0.01;

        double X = x + A, Y = y + Pi + shift;
        switch (m_Orientation) {
        case 1:
            X = turned ? x + A - w + L : x + A;
            Y = y + Pi + shift;
            break;
        case 2:
            X = turned ? x - Pi - shift : x + w - lh - Pi;
            Y = y + A;
            break;
        case 3:
            X = turned ? x - A : x + w - L - A;
            Y = y + h - lh - Pi;
            break;
        case 4:
            X = turned ? x + Pi - w + lh : x + Pi + shift;
            Y = y + h - L - A;
            break;
        default:
            break;
        }
        command += GetZplFieldOrigin(dpi, column, jobOrientation, job->GetHorizMirror(), 0, 0, true, X, true, Y);
        command += QStringLiteral("^FW") + FieldOrientationLetter(m_Orientation, turned);
        if (IsSerialNumberField()) {
            if (!WriteZplSerialization(job, GetName(), codePage, command)) {
                trace += QStringLiteral("/CounterError");
                return;  // the job carries the error and will not be printed
            }
        } else {
            command += FormatZplFieldData(line, codePage);
        }
        command += QStringLiteral("^FS");
    }
    job->AddLine(command);
    if (TraceWanted(6))
        trace += QStringLiteral("/Command=") + command;
}

void TGraphText::WriteScreenFontZpl(TPrintJob* job, TZwPrinter* printer, int column, QString& trace)
{
    trace += QStringLiteral("/IsWindowsFont");
    // One cache per real column: a row of more labels than any fixed number of slots
    // must not share (and print) another column's positions.
    if (job->IsFirstItem())
        m_ColumnCache.erase(column);
    const bool changing = ChangesPerLabel();
    if (!job->IsFirstItem() && !changing) {
        const auto cached = m_ColumnCache.find(column);
        if (cached != m_ColumnCache.end()) {
            if (!cached->second.isEmpty())
                job->AddLine(cached->second);
            trace += QStringLiteral("/Cached");
            return;
        }
        // A column the first label did not have: its pictures are made now.
    }
    QString& cache = m_ColumnCache[column];
    cache.clear();

    const std::uint8_t jobOrientation = job->GetOrientation();
    const bool turned = jobOrientation == 2 || jobOrientation == 4;
    const int dpi = printer->GetDpi();

    double top = 0.0, body = 0.0, bottom = 0.0;
    GetTextSizeInfoHelper()->GetVerticalRatios(m_sFontName, top, body, bottom);
    const double s = body > 0.0 ? 1.0 / body : 1.0;
    const int cell = std::max(1, MmToDots(m_dFontSize * s, dpi));
    const int W = MmToDots(GetWidth(), dpi);
    const int H = MmToDots(GetHeight(), dpi);
    TPoint P, Q;
    int axisLength = 0;
    GetTextAxis(TRect(0, 0, W, H), P, Q, axisLength);

    TBitmap work;
    TCanvas* canvas = work.Canvas();
    canvas->Font.Name = m_sFontName;
    canvas->Font.Height = cell;
    canvas->Font.Style = MakeFontStyles(m_bBold, m_bItalic);
    canvas->Font.Color = clBlack;
    canvas->Pen.Color = clBlack;
    canvas->Brush.Color = clWhite;
    canvas->Brush.Style = bsSolid;

    // A font beyond what the canvas draws would come out smaller than asked.
    if (cell > kMaxFontPixels) {
        AddGraphicTooLargeError(job);
        trace += QStringLiteral("/TooLarge");
        return;
    }
    const QStringList lines = GetTextLines(GetText());
    const int n = int(lines.size());
    for (int j = 1; j <= n; ++j) {
        work.SetPixelFormat(pf24bit);
        TRect D;
        try {
            RenderLine(&work, j, lines[j - 1], m_sFontName, m_sFontName, zfNoPrinterFont, cell, cell, 1.0, P, Q, D,
                       nullptr, turned, true);
        } catch (const EOutOfResources&) {
            // The line's picture would exceed the bitmap limits: the job is refused.
            AddGraphicTooLargeError(job);
            trace += QStringLiteral("/TooLarge");
            cache.clear();
            return;
        }
        if (work.Empty())
            continue;  // an empty line leaves nothing to print; the printer gets no empty picture
        const QString name = NewTextGraphicName();
        const TZebraGraphic graphic(name, &work);
        if (changing)
            job->AddItemGraphic(graphic);
        else
            job->AddJobGraphic(graphic);

        int dx = D.left;
        int dy = D.top;
        // The share of the box of lines before this one, in 64 bits: many lines in a
        // large box overflow an int product.
        auto share = [n](long long lines, int size) { return int(lines * size / n); };
        switch (m_Orientation) {
        case 1:
            if (turned)
                dx = share(j - 1, H);
            else
                dy = share(j - 1, H);
            break;
        case 2:
            if (turned)
                dy = share(j - 1, W);
            else
                dx = share(n - j, W);
            break;
        case 3:
            if (turned)
                dx = share(n - j, H);
            else
                dy = share(n - j, H);
            break;
        case 4:
            if (turned)
                dy = share(-j, W);
            else
                dx = share(j - 1, W);
            break;
        default:
            break;
        }
        const bool explicitX = turned && m_Orientation == 4;
        QString line = GetZplFieldOrigin(dpi, column, jobOrientation, job->GetHorizMirror(), dx, dy, explicitX,
                                         GetXPos() - GetWidth(), false, 0.0);
        line += QStringLiteral("^FWN") + GetZplFieldReverse() + ZplRecallGraphic(name);
        job->AddLine(line);
        cache += line;
        if (TraceWanted(6))
            trace += QStringLiteral("/Command=") + line;
    }
}

// ---------------------------------------------------------------------------------
// What the printer prints

int TGraphText::GetFieldConversion() const
{
    if (!IsZebraFontName(m_sFontName))
        return 0;
    const TZebraFontType font = ZebraFontNameToType(m_sFontName);
    return font == zfNoPrinterFont ? 0 : ZebraFontFieldConversion(font);
}

QString TGraphText::PrinterFontText(const QString& text) const
{
    return ZebraFontNameToType(m_sFontName) == zfFontH ? text.toUpper() : text;
}

QString TGraphText::GetUnprintableCharacters() const
{
    const int conversion = GetFieldConversion();
    return conversion == 0 ? QString() : UnprintableFieldCharacters(PrinterFontText(GetText()), conversion);
}

void TGraphText::AddUnprintableWarning(TPrintJob* job, const TZwPrinter& printer, const QString& text,
                                       const QString& missing) const
{
    QString warning = FormatTranslatedText(QStringLiteral("IDT_PRINTERFONTCHARS"),
                                           {GetName(), ZebraFontDisplayName(m_sFontName), missing});
    // A Cyrillic printer font helps only where it prints the whole text and the printer
    // holds it; the font list offers it only once the settings say so.
    bool cyrillicKit = false;
    const bool cyrillicHelps = GetFieldConversion() != 2 && UnprintableFieldCharacters(text, 2).isEmpty() &&
                               printer.GetCyrillicInstalled(cyrillicKit) && cyrillicKit;
    const char* fix = "IDT_PRINTERFONTCHARS_SCREENFONT";
    if (cyrillicHelps) {
        const TZwEinstellungen* settings = ProgramSettings();
        fix = settings && settings->GetSchriftCyrillicInstalliert() ? "IDT_PRINTERFONTCHARS_CYRILLIC"
                                                                     : "IDT_PRINTERFONTCHARS_CYRILLICLIST";
    }
    warning += QLatin1Char(' ') + GetTranslatedText(fix);
    job->AddMessageOnce(TPrintJobMessage(TPrintJobMessage::pmWarning, warning, true));
}

// ---------------------------------------------------------------------------------
// Print-job entries

void TGraphText::AddSerialNrInfo(TPrintJob* job)
{
    if (job && IsSerialNumberField())
        job->AddSerialNrInfo(TSerialNrInfo(GetName(), GetSerialNumberStart(), GetSerialNumberInc()));
}

void TGraphText::AddUserInputInfo(TPrintJob* job)
{
    if (job && IsUserInputField())
        job->AddUserInputInfo(TUserInputInfo(GetName(), GetData()));
}
