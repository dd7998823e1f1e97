// The main window's design tools, check marks, zoom box, context menu and object
// clipboard: the state every label window shares.

#include "app/MainActions.h"
#include "app/MainForm.h"
#include "core/TranslatedText.h"
#include "document/ObjectClipboard.h"
#include "gui/document/MDIChild.h"
#include "gui/widgets/WidgetHelpers.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>

namespace {

// The zoom box's items: the steps of the document's zoom table.
const char* const kZoomItems[] = {"25%",  "37.5%", "50%",  "75%",  "100%", "150%",
                                  "200%", "250%",  "300%", "400%", "500%"};
// An item's row number is handed to the document as its zoom step, so the two tables must run in
// step. The assert catches a missing or extra entry at build time, but not a changed order or
// value.
static_assert(std::size(kZoomItems) == std::size_t(kZoomSteps));

}  // namespace

// ---------------------------------------------------------------------------------
// Tools

void TMainForm::ChooseTool(int tool)
{
    // The tool number is added to the id of the pointer action, so the tool actions must follow it
    // in the order of these numbers: tool 3, the barcode, checks the third action after
    // actToolPointer.
    m_iTool = tool;
    // The group unchecks the others.
    GetAction(TMainActionId(actToolPointer + tool))->setChecked(true);
    // Going back to the pointer keeps the selection; only a drawing tool starts with nothing
    // selected, in every label window, because the tool is shared by all of them.
    if (tool != 0)
        DeselectAllLabelWindows();
}

int TMainForm::GetToolCursor() const
{
    return m_iTool == 0 ? int(Qt::ArrowCursor) : kFirstToolCursor + m_iTool;
}

// Switches between the pointer and the tool last left through this method: with tool 5 active the
// first call remembers 5 and chooses 0, the next call brings 5 back. ChooseTool() does not record
// the tool, and with nothing remembered yet the call does nothing.
void TMainForm::ToggleLastTool()
{
    if (m_iTool != 0) {
        // Must come before ChooseTool(0), which overwrites m_iTool.
        m_iLastTool = m_iTool;
        ChooseTool(0);
    } else if (m_iLastTool != 0) {
        ChooseTool(m_iLastTool);
    }
}

void TMainForm::ToolPointerExecute() { ChooseTool(0); }
void TMainForm::ToolTextExecute() { ChooseTool(1); }
void TMainForm::ToolSerialNumberExecute() { ChooseTool(2); }
void TMainForm::ToolBarcodeExecute() { ChooseTool(3); }
void TMainForm::ToolImageExecute() { ChooseTool(4); }
void TMainForm::ToolRectExecute() { ChooseTool(5); }
void TMainForm::ToolCircExecute() { ChooseTool(6); }
void TMainForm::ToolRoundRectExecute() { ChooseTool(7); }
void TMainForm::ToolLineExecute() { ChooseTool(8); }

void TMainForm::SetToolSyncChecked(bool checked) { GetAction(actToolSync)->setChecked(checked); }

void TMainForm::SetToolBorderChecked(bool checked) { GetAction(actToolBorder)->setChecked(checked); }

// The action has inverted its own mark when it was triggered.
void TMainForm::ToolSyncExecute()
{
    const bool printable = GetAction(actToolSync)->isChecked();
    WithActiveLabel([printable](TMDIChild& child) { child.SetSyncMarkPrintable(printable); });
}

void TMainForm::ToolBorderExecute()
{
    const bool show = GetAction(actToolBorder)->isChecked();
    WithActiveLabel([show](TMDIChild& child) { child.SetShowBorder(show); });
}

void TMainForm::RedrawAllLabelWindows()
{
    for (TMDIChild* child : GetLabelWindows())
        child->RequestRedraw();
}

void TMainForm::DeselectAllLabelWindows()
{
    for (TMDIChild* child : GetLabelWindows())
        child->DeselectAll();
}

// ---------------------------------------------------------------------------------
// Zoom box

void TMainForm::CreateZoomBox()
{
    m_pZoomBox = new QComboBox(this);
    m_pZoomBox->setObjectName(QStringLiteral("cbxZoom"));
    m_pZoomBox->setToolTip(GetTranslatedText("IDT_MAINFORM_CBXZOOM_HINT"));
    m_pZoomBox->setEditable(true);
    // Without NoInsert, Enter in the edit field would add the typed text as a new item, and the
    // rows would no longer match the zoom steps.
    m_pZoomBox->setInsertPolicy(QComboBox::NoInsert);
    for (const char* item : kZoomItems)
        m_pZoomBox->addItem(QString::fromLatin1(item));
    SetComboWidthForItems(m_pZoomBox, 58);
    // Filling an empty combo box makes its first item current; -1 takes that back, so no zoom
    // shows before one is set.
    m_pZoomBox->setCurrentIndex(-1);
    m_pZoomBox->setEnabled(false);
    connect(m_pZoomBox, &QComboBox::activated, this, &TMainForm::ZoomBoxActivated);
    // textEdited comes only from the user's typing, not from text set by the program, so the
    // handler can rewrite the field without calling itself.
    connect(m_pZoomBox->lineEdit(), &QLineEdit::textEdited, this, &TMainForm::ZoomBoxEdited);
}

// Shows a step without choosing it: the blocker silences the box, and m_bZoomBoxUpdate makes both
// handlers of the box return at once. An index outside the rows, such as 11 with 11 items, selects
// no row.
void TMainForm::SetZoomIndex(int index)
{
    const QSignalBlocker blocker(m_pZoomBox);
    m_bZoomBoxUpdate = true;
    m_pZoomBox->setCurrentIndex(index >= 0 && index < m_pZoomBox->count() ? index : -1);
    if (index < 0)
        m_pZoomBox->setEditText(QString());
    m_bZoomBoxUpdate = false;
}

void TMainForm::SetZoomText(const QString& text)
{
    const QSignalBlocker blocker(m_pZoomBox);
    m_bZoomBoxUpdate = true;
    // The row goes first, because changing the current row rewrites the text of an editable box.
    m_pZoomBox->setCurrentIndex(-1);
    m_pZoomBox->setEditText(text);
    m_bZoomBoxUpdate = false;
}

void TMainForm::ZoomBoxActivated(int index)
{
    TMDIChild* child = GetActiveLabelWindow();
    if (m_bZoomBoxUpdate || !child || index < 0)
        return;
    WithActiveLabel([index](TMDIChild& window) { window.GetEtikette().SetZoomIndex(index); });
}

// Typed text is no zoom: the box shows the document's step again at once (nothing
// between steps), and the zoom stays.
void TMainForm::ZoomBoxEdited()
{
    TMDIChild* child = GetActiveLabelWindow();
    if (m_bZoomBoxUpdate || !child)
        return;
    SetZoomIndex(child->GetEtikette().GetZoomIndex());
}

// ---------------------------------------------------------------------------------
// The label context menu

void TMainForm::PopupLabelMenu()
{
    // popup() returns at once, so the items must be up to date before it is called.
    ActionListPopupMenuUpdate();
    m_pPopupMenu->popup(QCursor::pos());
}

// ---------------------------------------------------------------------------------
// The object clipboard

void TMainForm::ClearObjectClipboard() { ::ClearObjectClipboard(); }

// The leading :: reaches the free function; without it the method would call itself without end.
void TMainForm::AddToObjectClipboard(TGraphAtom* atom) { ::AddToObjectClipboard(atom); }

const TGraphObjPtrVectType& TMainForm::GetObjectClipboard() const { return ::GetObjectClipboard(); }

bool TMainForm::HasClipboardObjects() const { return ::HasClipboardObjects(); }
