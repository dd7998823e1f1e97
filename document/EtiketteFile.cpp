// The label document's side of the label file: what it writes in which order, the
// "system" element, and the loader's two passes and the steps after a file was loaded.

#include "document/Etikette.h"
#include "document/ObjectFactory.h"

#include "core/PrintableName.h"
#include "core/ProgramMessage.h"
#include "core/SaveAccess.h"
#include "core/Services.h"
#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "core/ValueText.h"
#include "core/XmlAttribute.h"
#include "data/ParseNode.h"
#include "labelfile/LabelFile.h"
#include "model/GraphLabel.h"
#include "model/GraphSync.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// The version every saved label file carries.
const QString kFileVersion = QStringLiteral("1.8");

// A load that cannot go on: why, in the interface language for the message and in
// English for the log.
class ELoadFailure : public std::runtime_error {
public:
    ELoadFailure(const QString& reason, const QString& english)
        : std::runtime_error(english.toStdString()), m_reason(reason)
    {
    }
    const QString& Reason() const { return m_reason; }

private:
    QString m_reason;
};

// What the "system" elements of a file say; a later element overrides an earlier one.
struct TSystemInfo {
    QString version;
    double zoom = 1.0;
    bool psConverted = false;
    // The stored window placements that apply, in file order.
    std::vector<TWindowPlacement> placements;
};

bool IsElement(const pugi::xml_node& node, const char* name)
{
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

// A stored placement is applied when it names a whole rectangle in the normal state, or
// the minimised or maximised state (whatever its rectangle).
bool PlacementApplies(const TWindowPlacement& p)
{
    const bool rectangle = p.left > 0 && p.top > 0 && p.width > 0 && p.height > 0;
    return (rectangle && p.state == 0) || p.state == 1 || p.state == 2;
}

TWindowPlacement ReadPlacement(const pugi::xml_node& system)
{
    TWindowPlacement p;
    p.left = TextToInt(ReadXmlAttribute(system, QStringLiteral("windowxpos")));
    p.top = TextToInt(ReadXmlAttribute(system, QStringLiteral("windowypos")));
    p.width = TextToInt(ReadXmlAttribute(system, QStringLiteral("windowxsize")));
    p.height = TextToInt(ReadXmlAttribute(system, QStringLiteral("windowysize")));
    p.state = TextToInt(ReadXmlAttribute(system, QStringLiteral("windowstate")));
    return p;
}

// The first pass: every "system" element, wherever it stands. The window is to take
// each stored placement that applies, unless the program runs for automation.
TSystemInfo ReadSystemElements(const pugi::xml_node& root)
{
    TSystemInfo info;
    const TProgramServices* services = Services();
    const bool automation = services && services->IsAutomation();
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (!IsElement(child, "system"))
            continue;
        info.version = ReadXmlAttribute(child, QStringLiteral("version"));
        info.zoom = TextToDouble(ReadXmlAttribute(child, QStringLiteral("zoomfactor")));
        if (info.zoom == 0.0)
            info.zoom = 1.0;
        if (!automation) {
            const TWindowPlacement placement = ReadPlacement(child);
            if (PlacementApplies(placement))
                info.placements.push_back(placement);
        }
        info.psConverted = TextToBool(ReadXmlAttribute(child, QStringLiteral("psconverted")), false);
    }
    return info;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Saving

bool TEtikette::SaveToFile(const QString& fileName)
{
    tvfile::TSaveStatus status = tvfile::TSaveStatus::Failed;
    QString reason;
    // The stored password is scrambled, not encrypted: a new file holding one is for
    // its owner alone, like the settings (and so is the print history's archive).
    const unsigned mode = m_ZwDatabase.GetPassword().isEmpty() ? tvfile::kDocumentFileMode : tvfile::kPrivateFileMode;
    // The print history beyond what the label keeps goes to the archive beside it
    // first; the label is written without it only when that worked.
    m_Druckgeschichte.ArchiveBeyondBound(fileName, mode);
    if (m_Druckgeschichte.IsSaveStopped()) {
        // A termination signal came while the save waited for another program: the
        // program ends, and the label file stays as it was (nothing of it is lost).
        m_Druckgeschichte.EndSave(false);
        m_Druckgeschichte.TakeSaveNote();
        WriteTrace(1, QStringLiteral("W"), QStringLiteral("Save"),
                   fileName + QStringLiteral(": nicht gespeichert, das Programm wird beendet"));
        return false;
    }
    try {
        IXMLDocument document = NewXMLDocument(QStringLiteral("1.0"));
        document->SetEncoding(QStringLiteral("UTF-16"));
        GetGraphLabel()->SaveToXml(document);
        GetGraphSync()->SaveToXml(document);
        for (std::size_t i = C_FirstUserElement; i < m_aMainObjectVect.size(); ++i)
            m_aMainObjectVect[i]->SaveToXml(document);
        // Each of the three writes nothing when it has nothing to keep, apart from the
        // database definition, which is always written.
        m_Startwert.SaveToXml(document);
        m_Druckgeschichte.SaveToXml(document);
        m_ZwDatabase.SaveToXml(document);
        SaveSystemToXml(document);
        // The whole file exists in memory before anything touches the disk.
        status = document->SaveToFile(fileName, &reason, mode);
    } catch (const std::exception& e) {
        reason = QString::fromUtf8(e.what());
    }
    m_Druckgeschichte.EndSave(status == tvfile::TSaveStatus::Saved);
    if (status == tvfile::TSaveStatus::Saved) {
        m_iSavedChangeCount = m_iChangeCount;
        UpdateCaption();
        ReportPrintHistoryNote(m_Druckgeschichte.TakeSaveNote());
        return true;
    }
    if (!reason.isEmpty())
        WriteTrace(2, QStringLiteral("E"), QStringLiteral("Save"),
                   PrintableName(fileName) + QStringLiteral(": ") + reason);
    ReportSaveError(fileName, status);
    ReportPrintHistoryNote(m_Druckgeschichte.TakeSaveNote());
    return false;
}

void TEtikette::SaveSystemToXml(const IXMLDocument& document) const
{
    IXMLlabeldataType root = GetLabelData(document);
    if (!root)
        return;
    IXMLsystemType system = root->AddChildAs<TXMLsystemType>(QStringLiteral("system"));
    system->Set_version(kFileVersion);
    system->Set_zoomfactor(DoubleToText(m_dZoomFactor));
    const TWindowPlacement placement = m_pMDIChild ? m_pMDIChild->GetPlacement() : TWindowPlacement();
    system->Set_windowstate(IntToText(placement.state));
    system->Set_windowxpos(IntToText(placement.left));
    system->Set_windowypos(IntToText(placement.top));
    system->Set_windowxsize(IntToText(placement.width));
    system->Set_windowysize(IntToText(placement.height));
}

void TEtikette::ReportSaveError(const QString& fileName, tvfile::TSaveStatus status) const
{
    ShowProgramMessage(FormatTranslatedText(SaveErrorKey(status), {PrintableName(fileName)}), TMsgIcon::Warning);
}

void TEtikette::ReportPrintHistoryNote(const TPrintHistoryNote& note) const
{
    if (note.text.isEmpty())
        return;
    // The label was saved as far as it goes: the log gets the note at every save (an
    // automation client, whose FileSave answers 0, finds it there), the window once.
    WriteTrace(1, QStringLiteral("W"), QStringLiteral("Save"), note.text);
    const TProgramServices* services = Services();
    if (note.firstTime && !(services && services->GetQuiet()))
        ShowProgramMessage(note.text, TMsgIcon::Warning);
}

// ---------------------------------------------------------------------------------
// Loading

bool TEtikette::LoadFromFile(const QString& fileName, std::uint8_t& result)
{
    return LoadDocument(fileName, QString(), result);
}

bool TEtikette::LoadFromXmlText(const QString& text)
{
    std::uint8_t result = 0;
    return LoadDocument(QString(), text, result);
}

bool TEtikette::LoadDocument(const QString& fileName, const QString& xmlText, std::uint8_t& result)
{
    result = 0;
    const bool textMode = fileName.isEmpty();
    TSystemInfo info;
    bool formulaError = false;
    m_LoadAdjustments.Clear();
    try {
        m_aSelObjectVect.clear();
        m_pQuickInputObject = m_pCurrentObject = m_pPinnedObject = m_pEditObject = nullptr;
        m_Interaction.CancelGestures();
        DeleteObjects(m_aMainObjectVect);
        ClearUndo();
        ClearRedo();
        ResetLabelData();

        IXMLDocument document;
        TXmlLoadError why;
        if (!textMode)
            document = LoadLabelFileFromPath(fileName, why);
        else if (!xmlText.isEmpty())
            document = LoadLabelXmlText(xmlText, why);
        else
            why.Set(TXmlLoadError::xeEmpty, QStringLiteral("no text"));
        IXMLNode root = document ? document->DocumentElement() : IXMLNode();
        if (!root)
            throw ELoadFailure(XmlLoadReason(why), why.text);

        info = ReadSystemElements(root->Node());
        formulaError = ReadLabelElements(document, info.version, textMode);
        if (!HasValidFixedElements())
            throw ELoadFailure(GetTranslatedText("IDT_LOADREASON_FIXED"),
                               QStringLiteral("no label page and sync mark, or one of them twice"));
        // Only now: a new placement resizes the window, which paints the whole label.
        if (m_pMDIChild)
            for (const TWindowPlacement& placement : info.placements)
                m_pMDIChild->SetPlacement(placement);
    } catch (const std::exception& e) {
        const auto* failure = dynamic_cast<const ELoadFailure*>(&e);
        return FailLoad(fileName, textMode, failure ? failure->Reason() : QString(), QString::fromStdString(e.what()),
                        result);
    } catch (...) {
        return FailLoad(fileName, textMode, QString(), QStringLiteral("unknown failure"), result);
    }
    // A preview (text mode) shows the label as loaded and tells nothing.
    if (textMode) {
        m_LoadAdjustments.Clear();
        return true;
    }
    AfterFileLoad(fileName, formulaError, info.psConverted, info.zoom);
    m_LoadAdjustments.Report(fileName);
    return true;
}

bool TEtikette::FailLoad(const QString& fileName, bool textMode, const QString& reason, const QString& english,
                         std::uint8_t& result)
{
    result = C_LoadErrorResult;
    m_LoadAdjustments.Clear();
    // A new empty label keeps nothing of the file, its database password included.
    ResetLabelData();
    Init();
    WriteTrace(1, QStringLiteral("E"), QStringLiteral("LoadLabel"),
               (textMode ? QStringLiteral("XML-Text") : PrintableName(fileName)) + QStringLiteral(": ") + english);
    ReportLoadError(textMode, reason);
    return false;
}

bool TEtikette::ReadLabelElements(const IXMLDocument& document, const QString& version, bool textMode)
{
    bool formulaError = false;
    int objects = 0;
    const pugi::xml_node root = document->DocumentElement()->Node();
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (IsElement(child, "label")) {
            std::unique_ptr<TGraphLabel> page(TGraphLabel::CreateFromXml(document->NodeFor(child), this));
            if (!page)
                throw ELoadFailure(GetTranslatedText("IDT_LOADREASON_PAGE"), QStringLiteral("label page not readable"));
            page->SetName(QStringLiteral("Aktuelle Etikette"));
            std::unique_ptr<TGraphLabel> next(MakeNextLabelOutline());
            m_aMainObjectVect.reserve(m_aMainObjectVect.size() + 2);
            if (m_aMainObjectVect.empty()) {
                m_aMainObjectVect.push_back(page.release());
                m_aMainObjectVect.push_back(next.release());
            } else {
                m_aMainObjectVect.insert(m_aMainObjectVect.begin(), next.release());
                m_aMainObjectVect.insert(m_aMainObjectVect.begin(), page.release());
            }
        } else if (IsElement(child, "object")) {
            ++objects;
            std::unique_ptr<TGraphAtom> atom(CreateObjectFromXml(document->NodeFor(child), this, version));
            if (!atom) {
                const QString type = ReadXmlAttribute(child, QStringLiteral("type")).left(64);
                throw ELoadFailure(FormatTranslatedText(QStringLiteral("IDT_LOADREASON_OBJECT"),
                                                        {QString::number(objects), type}),
                                   QStringLiteral("object %1 (type \"%2\") not readable").arg(objects).arg(type));
            }
            if (atom->GetType() == TGraphAtomType::eSync) {
                // Without the page and the outline before it the sync mark is dropped.
                if (m_aMainObjectVect.size() == 2)
                    m_aMainObjectVect.push_back(atom.release());
                else if (m_aMainObjectVect.size() > 2)
                    m_aMainObjectVect.insert(m_aMainObjectVect.begin() + 2, atom.release());
            } else {
                if (const TParseNode* formula = atom->GetParseNode(); formula && formula->HasError())
                    formulaError = true;
                m_aMainObjectVect.push_back(atom.release());
            }
        } else if (!textMode && IsElement(child, "printhist")) {
            m_Druckgeschichte.LoadFromXml(document->NodeFor(child), version);
        } else if (!textMode && IsElement(child, "database")) {
            m_ZwDatabase.LoadFromXml(document->NodeFor(child), version);
        } else if (!textMode && IsElement(child, "printlist")) {
            m_Startwert.LoadFromXml(document->NodeFor(child), version);
        }
    }
    return formulaError;
}

bool TEtikette::HasValidFixedElements() const
{
    // A second page or sync mark among the user objects makes the file unreadable.
    bool valid = m_aMainObjectVect.size() >= std::size_t(C_FirstUserElement) &&
                 m_aMainObjectVect[0]->GetType() == TGraphAtomType::eActLabel &&
                 m_aMainObjectVect[1]->GetType() == TGraphAtomType::eNextLabel &&
                 m_aMainObjectVect[2]->GetType() == TGraphAtomType::eSync;
    for (std::size_t i = C_FirstUserElement; valid && i < m_aMainObjectVect.size(); ++i)
        valid = std::int8_t(m_aMainObjectVect[i]->GetType()) > 0;
    return valid;
}

void TEtikette::AfterFileLoad(const QString& fileName, bool formulaError, bool psConverted, double zoom)
{
    // A formula that did not parse was reported while reading; calculating would only
    // repeat that message.
    if (!formulaError) {
        QString error;
        if (CalcFormulas(error))
            ShowStatus(1, FormatTranslatedText(QStringLiteral("IDT_LOADMSG"),
                                               {PrintableName(QFileInfo(fileName).completeBaseName())}));
        else
            ShowStatus(2, error);
    }
    if (psConverted)
        RefitAllObjects();
    RecalcForDpi(-1);
    SetZoomFactor(zoom);
    RedrawAll();
    // A freshly loaded label is not modified, whatever the steps above changed, and no
    // undo step leads back into the load.
    ClearUndo();
    ClearRedo();
    m_iChangeCount = 0;
    m_iSavedChangeCount = 0;
}

void TEtikette::ResetLabelData()
{
    m_Startwert = TStartwert();
    m_Druckgeschichte.Clear();
    m_ZwDatabase = TZwDatabase();
}

void TEtikette::ReportLoadError(bool textMode, const QString& reason) const
{
    QString text = GetTranslatedText("IDT_LOADERROR");
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    // Text mode serves previews, which never open a message box.
    if (textMode)
        WriteTrace(1, QStringLiteral("E"), QStringLiteral("Automation"), text);
    else
        ShowProgramMessage(text, TMsgIcon::Warning);
}
