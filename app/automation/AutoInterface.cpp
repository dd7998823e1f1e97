/*
 * Carries out the calls of an automation client on the main form and on the label in its active
 * window. Most label calls follow one path: ActiveLabel finds the label or sets an error,
 * CheckIndex guards the object index, the values are checked, and only then is the object changed
 * and the label redrawn. Outcomes go back through reference parameters as interface codes. No
 * label is kept between calls; the active window is looked up each time, so a call acts on
 * whichever label is active at that moment.
 */
#include "app/automation/AutoInterface.h"

#include "app/MainForm.h"
#include "app/automation/AutoResults.h"
#include "core/TraceThread.h"
#include "core/Units.h"
#include "core/ValueText.h"
#include "core/ZwEinstellungen.h"
#include "document/Etikette.h"
#include "gui/document/MDIChild.h"
#include "model/GraphAtom.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

constexpr int kResultOk = AutoValue(EResult::eOk);
constexpr int kResultNotFound = AutoValue(EResult::eNotFound);
constexpr int kResultError = AutoValue(EResult::eError);
constexpr int kResultWrongFiletype = AutoValue(EResult::eWrongFiletype);
constexpr int kResultInvalidIndex = AutoValue(EResult::eInvalidIndex);
constexpr int kResultInvalidObjectType = AutoValue(EResult::eInvalidObjectType);
constexpr int kResultInvalidData = AutoValue(EResult::eInvalidData);

bool IsLabelFileName(const QString& fileName)
{
    // Only the part after the last dot counts, in either case: "a.b.tvx" is a label name,
    // "a.tv.bak" is not.
    const QString suffix = QFileInfo(fileName).suffix().toUpper();
    return suffix == QLatin1String("TV") || suffix == QLatin1String("TVX");
}

// Only these kinds take their size from the caller; text and barcode size themselves.
bool TakesGivenSize(TGraphAtomType type)
{
    return type == TGraphAtomType::eGraphic || type == TGraphAtomType::eLine || type == TGraphAtomType::eCircle ||
           type == TGraphAtomType::eBox;
}

// Finite and within what the object dialogs accept for the kind. A line's given size is
// the signed vector its end points follow, and a size the kind does not take from the
// caller only has to be of the label's scale.
bool IsObjectGeometry(TGraphAtomType type, double xPos, double yPos, double xSize, double ySize)
{
    // A line is left out of the box sizes because its size can be negative when it runs left or
    // up; it is tested against the position range instead.
    const bool boxSize = TakesGivenSize(type) && type != TGraphAtomType::eLine;
    return AreWithin({xPos, yPos}, PositionRangeOf(type)) &&
           AreWithin({xSize, ySize}, boxSize ? SizeRangeOf(type) : kPositionRange);
}

}  // namespace

// ---------------------------------------------------------------------------------
// Helpers

TMDIChild* TAutoInterface::ActiveWindow() const { return m_form.GetActiveLabelWindow(); }

// Result is written only on failure. Callers set it to OK beforehand and can rely on a null return
// having replaced that with the error.
TEtikette* TAutoInterface::ActiveLabel(int& Result) const
{
    TMDIChild* window = ActiveWindow();
    if (!window) {
        Result = kResultError;
        return nullptr;
    }
    return &window->GetEtikette();
}

// Valid indexes run from 0 to the count less one. The -1 that FindObj gives for an unknown name is
// therefore answered as an invalid index.
bool TAutoInterface::CheckIndex(const TEtikette& label, int index, int& Result)
{
    if (index < 0 || index >= label.GetObjectCount()) {
        Result = kResultInvalidIndex;
        return false;
    }
    return true;
}

QString TAutoInterface::ResolveLabelName(const QString& fileName) const
{
    return ExpandRelativePath(fileName, m_form.GetEinstellungen()->GetEtikettenpfad());
}

// ---------------------------------------------------------------------------------
// Program

void TAutoInterface::VersionNr(QString& Value) const { Value = QString::fromLatin1(TTraceThread::kVersionText); }

void TAutoInterface::VersionDate(double& Value) const
{
    Value = TextToDate(QString::fromLatin1(TTraceThread::kVersionDateText));
}

void TAutoInterface::PrgPath(QString& Value) const { Value = QCoreApplication::applicationDirPath() + QLatin1Char('/'); }

void TAutoInterface::LabelPath(QString& Value) const { Value = m_form.GetEinstellungen()->GetEtikettenpfad(); }

void TAutoInterface::ImagePath(QString& Value) const { Value = m_form.GetEinstellungen()->GetGrafikpfad(); }

void TAutoInterface::GetPrgState(int& WindowState, short& Quiet, QString& CurrentLabel) const
{
    // The order decides the answer. A hidden main window is reported first, and minimised is asked
    // before maximised because Qt keeps these as flags that can both be set.
    if (!m_form.GetShowMainWindow())
        WindowState = AutoValue(EWindowState::eInvisible);
    else if (m_form.windowState() & Qt::WindowMinimized)
        WindowState = AutoValue(EWindowState::eMinimized);
    else if (m_form.windowState() & Qt::WindowMaximized)
        WindowState = AutoValue(EWindowState::eMaximized);
    else
        WindowState = AutoValue(EWindowState::eNormal);
    Quiet = BoolToShort(m_form.GetQuietFlag());
    const TMDIChild* window = ActiveWindow();
    // Without a label window the name is empty.
    CurrentLabel = window ? window->GetFileName() : QString();
}

void TAutoInterface::SetPrgState(int WindowState, short Quiet)
{
    switch (EWindowState(WindowState)) {
    // The flag is changed together with the window itself, because GetPrgState reads the flag and
    // not the widget's visibility.
    case EWindowState::eInvisible:
        m_form.SetShowMainWindow(false);
        m_form.hide();
        break;
    case EWindowState::eMinimized:
        m_form.SetShowMainWindow(true);
        m_form.showMinimized();
        break;
    case EWindowState::eNormal:
        m_form.SetShowMainWindow(true);
        m_form.showNormal();
        break;
    case EWindowState::eMaximized:
        m_form.SetShowMainWindow(true);
        m_form.showMaximized();
        break;
    // The window is brought back to normal before it is placed, as a maximised or minimised one
    // would not take the new place. GetPrgState has no answer of its own for the halves.
    case EWindowState::eBottomHalf:
    case EWindowState::eTopHalf:
    case EWindowState::eLeftHalf:
    case EWindowState::eRightHalf:
        m_form.SetShowMainWindow(true);
        m_form.showNormal();
        m_form.PlaceOnScreenHalf(WindowState);
        break;
    default:
        break;  // -1 and values outside 0..7 change nothing
    }
    // The quiet setting does not depend on the window state, so a call with -1 and 1 only switches
    // quiet on.
    if (IsGivenShort(Quiet))
        m_form.SetQuiet(ShortToBool(Quiet));
}

// ---------------------------------------------------------------------------------
// Files

void TAutoInterface::FileOpen(const QString& Filename, short ReadOnly, short Force, int& Result)
{
    const QString name = ResolveLabelName(Filename);
    // The name and the file are tested before any window is closed, so a mistyped name leaves the
    // open labels as they are.
    if (!IsLabelFileName(name)) {
        Result = kResultWrongFiletype;
        return;
    }
    // A regular file, or a link to one; a folder named "x.tv" is no label.
    if (!QFileInfo(name).isFile()) {
        Result = kResultNotFound;
        return;
    }
    // The closed windows go before the open: a window closing on this very file must
    // have removed its lock before the new one takes it.
    m_form.CloseAllLabelWindows();
    m_form.DestroyClosedLabelWindows();
    std::uint8_t status = 0;
    // For these two switches any value other than 0 means yes, so -1 is not "not given" here. The
    // outcome comes back in status.
    m_form.OpenLabelFile(name, ReadOnly != 0, Force != 0, status);
    Result = AutoValue(ToAutoResult(status));
}

void TAutoInterface::FileClose()
{
    m_form.CloseAllLabelWindows();
    // A client that reads the folder after the reply finds no lock file.
    m_form.DestroyClosedLabelWindows();
}

void TAutoInterface::FileSave(int& Result) { Result = m_form.SaveActiveLabel() ? kResultOk : kResultError; }

void TAutoInterface::FileSaveAs(const QString& Filename, int& Result)
{
    // Resolved like FileOpen: a server started by the bus works in "/", where nothing
    // can be written.
    Result = m_form.SaveActiveLabelAs(ResolveLabelName(Filename)) ? kResultOk : kResultError;
}

// ---------------------------------------------------------------------------------
// Printing

void TAutoInterface::FilePrint(const QString& Printer, int Labels, int Copies, int EmptyLabels, int& Result)
{
    // Starts as OK and is replaced by ActiveLabel when no label is open; then neither branch below
    // runs and the error stays for the trace line.
    Result = kResultOk;
    TEtikette* label = ActiveLabel(Result);
    if (label && !ArePrintCounts(Labels, Copies, EmptyLabels)) {
        // Printing nothing (or one label) for a count below 1 would answer "done".
        Result = kResultInvalidData;
    } else if (label) {
        std::uint8_t status = 0;
        bool inputRulesBroken = false;
        // Print reports in two ways, a status code and a flag for broken input rules. The flag
        // takes precedence, so the status cannot hide that the run was stopped.
        label->Print(nullptr, true, Printer, Labels, Copies, EmptyLabels, &status, &inputRulesBroken);
        // A run stopped at the input rules printed nothing of what was asked.
        Result = inputRulesBroken ? kResultError : AutoValue(ToAutoResult(status));
    }
    // A caller whose reply timed out finds the outcome here.
    WriteTrace(1, QStringLiteral("I"), QStringLiteral("Automation"),
               QStringLiteral("FilePrint: %1 Etikette(n), Ergebnis %2").arg(Labels).arg(Result));
}

// ---------------------------------------------------------------------------------
// Object list

void TAutoInterface::GetObjCount(int& Count) const
{
    const TMDIChild* window = ActiveWindow();
    // A count of -1 means that no label window is active, while 0 means an empty label.
    Count = window ? window->GetEtikette().GetObjectCount() : -1;
}

void TAutoInterface::FindObj(const QString& Name, int& Index) const
{
    // The -1 stands both for a missing window and for a name that is not found; GetObjCount tells
    // the two apart.
    Index = -1;
    const TMDIChild* window = ActiveWindow();
    if (!window)
        return;
    const TEtikette& label = window->GetEtikette();
    if (const TGraphAtom* object = label.FindObjectByName(Name))
        Index = label.IndexOfObject(object);
}

void TAutoInterface::DeleteObject(int Index, int& Result)
{
    Result = kResultOk;
    TEtikette* label = ActiveLabel(Result);
    // The index is tested only once a label exists, and Result already holds the reason when
    // either test fails.
    if (!label || !CheckIndex(*label, Index, Result))
        return;
    label->DeleteObject(label->GetObject(Index));
    label->RedrawAll();
}

void TAutoInterface::GetBaseObjData(int Index, QString& Name, int& Type, double& XPosMm, double& YPosMm,
                                    double& XSizeMm, double& YSizeMm, short& Printable, short& BlackCovering,
                                    int& Result) const
{
    // On a failure only Result is written; the other outputs keep what the caller put in them.
    Result = kResultOk;
    const TEtikette* label = ActiveLabel(Result);
    if (!label || !CheckIndex(*label, Index, Result))
        return;
    const TGraphAtom* object = label->GetObject(Index);
    Name = object->GetName();
    Type = AutoValue(ToAutoObjectType(object->GetType()));
    XPosMm = object->GetXPos();
    YPosMm = object->GetYPos();
    XSizeMm = object->GetWidth();
    YSizeMm = object->GetHeight();
    Printable = BoolToShort(object->GetPrintable());
    BlackCovering = BoolToShort(object->GetBlackCovering());
}

void TAutoInterface::SetBaseObjData(int Index, const QString& Name, double XPosMm, double YPosMm, double XSizeMm,
                                    double YSizeMm, short Printable, short BlackCovering, int& Result)
{
    Result = kResultOk;
    TEtikette* label = ActiveLabel(Result);
    if (!label || !CheckIndex(*label, Index, Result))
        return;
    TGraphAtom* object = label->GetObject(Index);
    // The whole set of values is tested before the first setter, so a refused call leaves the
    // object unchanged.
    if (!IsObjectGeometry(object->GetType(), XPosMm, YPosMm, XSizeMm, YSizeMm) || !IsStorableText(Name)) {
        Result = kResultInvalidData;
        return;
    }
    // A value that is not given keeps the current one. Since -1.0 is that mark, a position of
    // exactly -1 mm cannot be set.
    if (IsGivenDouble(XPosMm))
        object->SetXPos(XPosMm);
    if (IsGivenDouble(YPosMm))
        object->SetYPos(YPosMm);
    // For a text or barcode the sizes are tested above but then ignored.
    if (TakesGivenSize(object->GetType())) {
        if (IsGivenDouble(XSizeMm))
            object->SetWidth(XSizeMm);
        if (IsGivenDouble(YSizeMm))
            object->SetHeight(YSizeMm);
    }
    if (IsGivenShort(Printable))
        object->SetPrintable(ShortToBool(Printable));
    if (IsGivenShort(BlackCovering))
        object->SetBlackCovering(ShortToBool(BlackCovering));
    // The new name is stored before duplicates are looked for, so that the search already sees it.
    // An empty name keeps the old one and skips the search.
    if (IsGivenText(Name)) {
        object->SetName(Name);
        label->FixDuplicateNames(object, false);
    }
    // The refit follows the setters so that it works on the final position and size, and the
    // redraw then shows the result once.
    object->AdjustToSize(1);
    label->RedrawAll();
}

void TAutoInterface::AddObject(const QString& Name, int Type, double XPosMm, double YPosMm, double XSizeMm,
                               double YSizeMm, short Printable, short BlackCovering, int& Index, int& Result)
{
    Result = kResultOk;
    TEtikette* label = ActiveLabel(Result);
    if (!label)
        return;
    // The switch below has no default. An unknown type that got that far would add nothing, and
    // Index would then name an older object, which would be overwritten.
    if (Type < AutoValue(EObjectType::eText) || Type > AutoValue(EObjectType::eBox)) {
        Result = kResultInvalidObjectType;
        return;
    }
    // Checked before anything is made: a refused object must not stay behind.
    if (!IsObjectGeometry(FromAutoObjectType(EObjectType(Type)), XPosMm, YPosMm, XSizeMm, YSizeMm) ||
        !IsStorableText(Name)) {
        Result = kResultInvalidData;
        return;
    }
    switch (EObjectType(Type)) {
    case EObjectType::eText: label->AddTextObject(); break;
    case EObjectType::eBarcode: label->AddBarcodeObject(); break;
    case EObjectType::eImage: label->AddImageObject(); break;
    case EObjectType::eEllipsis: label->AddCircleObject(); break;
    case EObjectType::eLine: label->AddLineObject(); break;
    case EObjectType::eBox: label->AddBoxObject(); break;
    }
    // Takes the new object to be the last in the list: with three objects before the call, Index
    // becomes 3. On a refusal Index is not written.
    Index = label->GetObjectCount() - 1;
    // The shared setter fills in the new object and redraws. Its checks are the ones already
    // passed above, and values not given leave what the object was created with.
    SetBaseObjData(Index, Name, XPosMm, YPosMm, XSizeMm, YSizeMm, Printable, BlackCovering, Result);
}

// ---------------------------------------------------------------------------------
// Zoom

void TAutoInterface::ZoomAutoFit(int& Result)
{
    // The window is needed here rather than its label, so ActiveLabel is not used and the error is
    // set directly.
    TMDIChild* window = ActiveWindow();
    if (!window) {
        Result = kResultError;
        return;
    }
    window->ZoomFit();
    Result = kResultOk;
}

void TAutoInterface::Zoom(int Factor, int& Result)
{
    TMDIChild* window = ActiveWindow();
    if (!window) {
        Result = kResultError;
        return;
    }
    // Factor is a percentage. Dividing by 100.0 keeps the fraction, so 37 asks for 0.37, where a
    // whole-number division would give 0.
    window->SetZoomFactor(Factor / 100.0);
    Result = kResultOk;
}
