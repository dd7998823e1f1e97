/*
 * Builds the controls for text direction, alignment, font, size and style and keeps them in step
 * with the active document both ways. A user's choice runs through the Execute and Change slots
 * into the document's SetEdit calls, while the Set methods show the values of an edited text.
 * m_bUpdate separates the two directions: while it is set, the slots write nothing to the
 * document. The size box switches between two lists, free sizes and the fixed heights of a bitmap
 * printer font, and the attached list decides how a size is shown. Set the font before the size,
 * because SetFontSize searches the list that SetFontName has chosen.
 */
#include "app/FontBar.h"

#include "core/Services.h"
#include "core/TranslatedText.h"
#include "core/ValueText.h"
#include "document/Etikette.h"
#include "gui/widgets/DeferredIcon.h"
#include "gui/widgets/FontComboBox.h"
#include "gui/widgets/WidgetHelpers.h"
#include "model/TextMeasure.h"
#include "model/ZebraFonts.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QStringListModel>

#include <cmath>

// The resources live in a static library: registered on first use. Outside any
// namespace, as the registration's declaration must be.
static void RegisterFontBarPictures()
{
    // The initialiser of the local static runs once per process, however many bars are created.
    static const bool registered = [] {
        Q_INIT_RESOURCE(fontbar);
        return true;
    }();
    (void)registered;
}

namespace {

constexpr int kFontItemHeight = 16;
constexpr int kFontBoxWidth = 195;
constexpr int kSizeBoxWidth = 54;
constexpr int kStyleBoxWidth = 76;

// A caption from the table and the hint's two halves: short for the tool tip, long
// for the status bar.
QAction* MakeTextAction(QWidget* parent, const char* name, QActionGroup* group)
{
    auto* action = new QAction(parent);
    const QString objectName = QString::fromLatin1(name);
    action->setObjectName(objectName);
    // The object name yields every lookup: "Text90" gives the key IDT_MAINFORM_TEXT90, the hint
    // key with _HINT behind it and the picture text90.svg. Renaming an action therefore needs new
    // texts and a new picture.
    const QString key = QStringLiteral("IDT_MAINFORM_") + objectName.toUpper();
    action->setText(GetTranslatedText(key));
    const QString hint = GetTranslatedText(key + QStringLiteral("_HINT"));
    // A hint without a bar serves whole in both places.
    const int bar = hint.indexOf(QLatin1Char('|'));
    action->setToolTip(bar < 0 ? hint : hint.left(bar));
    action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
    action->setIcon(DeferredIcon(QStringLiteral(":/trivanta/app/fontbar/") + objectName.toLower() + QStringLiteral(".svg")));
    action->setCheckable(true);
    // The group is exclusive by default, so checking one action unchecks the one marked before.
    group->addAction(action);
    return action;
}

// "%5.2f" with two more blanks in front below 10, as the size items of a bitmap font.
QString MagnificationItem(double heightMm)
{
    // 9.5 becomes "   9.50" and 12.5 becomes "12.50". Readers of the items trim the blanks, and
    // they get the height rounded to hundredths.
    QString item = QString::asprintf("%5.2f", heightMm);
    if (heightMm < 10.0)
        item.prepend(QStringLiteral("  "));
    return item;
}

}  // namespace

// The controls become children of parent, while the action groups and the two size lists belong to
// the bar. The getter is asked anew at each change, so the bar follows a switch of the active
// document.
TFontBar::TFontBar(QWidget* parent, TDocumentGetter activeDocument)
    : QObject(parent), m_activeDocument(std::move(activeDocument))
{
    setObjectName(QStringLiteral("FontBar"));
    RegisterFontBarPictures();
    m_pDirectionGroup = new QActionGroup(this);
    m_pAlignGroup = new QActionGroup(this);
    Text0 = MakeTextAction(parent, "Text0", m_pDirectionGroup);
    Text90 = MakeTextAction(parent, "Text90", m_pDirectionGroup);
    Text180 = MakeTextAction(parent, "Text180", m_pDirectionGroup);
    Text270 = MakeTextAction(parent, "Text270", m_pDirectionGroup);
    TextLeft = MakeTextAction(parent, "TextLeft", m_pAlignGroup);
    TextCenter = MakeTextAction(parent, "TextCenter", m_pAlignGroup);
    TextRight = MakeTextAction(parent, "TextRight", m_pAlignGroup);
    // triggered comes from a user's click and not from setChecked, so marking an action in code
    // does not run its slot again.
    connect(Text0, &QAction::triggered, this, &TFontBar::Text0Execute);
    connect(Text90, &QAction::triggered, this, &TFontBar::Text90Execute);
    connect(Text180, &QAction::triggered, this, &TFontBar::Text180Execute);
    connect(Text270, &QAction::triggered, this, &TFontBar::Text270Execute);
    connect(TextLeft, &QAction::triggered, this, &TFontBar::TextLeftExecute);
    connect(TextCenter, &QAction::triggered, this, &TFontBar::TextCenterExecute);
    connect(TextRight, &QAction::triggered, this, &TFontBar::TextRightExecute);

    cbSchriftart = new TFontComboBox(kFontItemHeight, parent);
    cbSchriftart->setObjectName(QStringLiteral("cbSchriftart"));
    cbSchriftart->setFixedWidth(kFontBoxWidth);
    cbSchriftart->setToolTip(GetTranslatedText("IDT_MAINFORM_CBSCHRIFTART_HINT"));
    // Unlike triggered, this signal also comes when code changes the selection, which is why the
    // slot has to test m_bUpdate.
    connect(cbSchriftart, &QComboBox::currentIndexChanged, this, &TFontBar::cbSchriftartChange);

    cbSchriftgroesse = new QComboBox(parent);
    cbSchriftgroesse->setObjectName(QStringLiteral("cbSchriftgroesse"));
    cbSchriftgroesse->setEditable(true);
    // The two lists are kept and swapped: rebuilding them item by item is slow.
    m_pDesignedSizes = new QStringListModel(DesignedSizeItems(), this);
    // The box fits the widest item of either list: first the widest magnification rows
    // (ShowMagnificationSizes fills them later), then the designed sizes.
    m_pMagnificationSizes = new QStringListModel({MagnificationItem(9.99), MagnificationItem(99.99)}, this);
    cbSchriftgroesse->setModel(m_pMagnificationSizes);
    SetComboWidthForItems(cbSchriftgroesse, kSizeBoxWidth);
    cbSchriftgroesse->setModel(m_pDesignedSizes);
    SetComboWidthForItems(cbSchriftgroesse, cbSchriftgroesse->width());
    cbSchriftgroesse->setToolTip(GetTranslatedText("IDT_MAINFORM_CBSCHRIFTGROESSE_HINT"));
    // Typed sizes are applied as they are; the box never adds them to its list.
    cbSchriftgroesse->setInsertPolicy(QComboBox::NoInsert);
    // Connected only after the list swaps above, so the text changes they cause do not reach the
    // slot.
    connect(cbSchriftgroesse, &QComboBox::currentTextChanged, this, &TFontBar::cbSchriftgroesseChange);

    lblMm = new QLabel(GetTranslatedText("IDT_MAINFORM_LBLMM"), parent);
    lblMm->setObjectName(QStringLiteral("lblMm"));

    cbSchriftschnitt = new QComboBox(parent);
    cbSchriftschnitt->setObjectName(QStringLiteral("cbSchriftschnitt"));
    cbSchriftschnitt->setToolTip(GetTranslatedText("IDT_MAINFORM_CBSCHRIFTSCHNITT_HINT"));
    // The position of an item is the style number, 0 to 3, that SetFontStyle takes and the
    // document receives; the order of the texts must not change.
    for (int i = 0; i < 4; ++i)
        cbSchriftschnitt->addItem(GetTranslatedText(QStringLiteral("IDT_MAINFORM_CBSCHRIFTSCHNITT%1").arg(i)));
    SetComboWidthForItems(cbSchriftschnitt, kStyleBoxWidth);
    connect(cbSchriftschnitt, &QComboBox::currentIndexChanged, this, &TFontBar::cbSchriftschnittChange);

    // The start values are shown under the flag, so that they are not written into an open
    // document.
    m_bUpdate = true;
    cbSchriftschnitt->setCurrentIndex(0);
    Text0->setChecked(true);
    TextLeft->setChecked(true);
    m_bUpdate = false;
}

// Half millimetres from 1.0 to 9.5, then whole ones from 10.0 to 20.0. Counting in halves keeps
// the steps exact: half = 3 gives "  1.5".
QStringList TFontBar::DesignedSizeItems()
{
    QStringList items;
    for (int half = 2; half < 20; ++half)
        items << QString::asprintf("  %.1f", half / 2.0);
    for (int mm = 10; mm <= 20; ++mm)
        items << QString::asprintf("%.1f", double(mm));
    return items;
}

void TFontBar::FillFonts(const TScreenFonts* screen)
{
    // Filling the box changes its selection, which would otherwise set the font of the edited
    // text.
    m_bUpdate = true;
    FillFontComboBox(cbSchriftart, screen);
    m_bUpdate = false;
}

QList<QAction*> TFontBar::Actions() const { return {Text0, Text90, Text180, Text270, TextLeft, TextCenter, TextRight}; }

// ---------------------------------------------------------------------------------
// Setters and getters

void TFontBar::SetTextAlignment(int alignment)
{
    // Goes through the Execute methods so that the stored value and the mark change together; an
    // unknown code changes neither. Like the other setters, it ends with the flag cleared instead
    // of restored, so it must not be called from within a section that still needs the flag.
    m_bUpdate = true;
    switch (alignment) {
    case 0: TextLeftExecute(); break;
    case 6: TextCenterExecute(); break;
    case 1: TextRightExecute(); break;
    default: break;
    }
    m_bUpdate = false;
}

void TFontBar::SetTextOrientation(int orientation)
{
    // 1 to 4 stand for 0, 90, 180 and 270 degrees; other values leave the direction as it is.
    m_bUpdate = true;
    switch (orientation) {
    case 1: Text0Execute(); break;
    case 2: Text90Execute(); break;
    case 3: Text180Execute(); break;
    case 4: Text270Execute(); break;
    default: break;
    }
    m_bUpdate = false;
}

void TFontBar::SetFontName(const QString& name)
{
    m_bUpdate = true;
    int index = cbSchriftart->findText(name, Qt::MatchFixedString);  // ignoring case
    // A font the list lacks, as a label from another computer may name, is left to
    // FindOrAddFontEntry. If that gives no entry either, the selection stays.
    if (index < 0)
        index = FindOrAddFontEntry(cbSchriftart, name);
    if (index >= 0)
        cbSchriftart->setCurrentIndex(index);
    // The box's own change handler stays quiet under the flag; the size list must still
    // be the shown font's, or a screen-font text would get a printer font's heights.
    ShowSizesOf(cbSchriftart->currentText(), GetFontSize());
    m_bUpdate = false;
}

// Looks for a list item first and treats a difference below 0.01 mm as equal, because the items
// are rounded text. In the designed sizes 4.0 selects "  4.0", while 4.23 matches nothing and is
// entered as free text "  4.23".
void TFontBar::SetFontSize(double mm)
{
    m_bUpdate = true;
    int found = -1;
    for (int i = 0; i < cbSchriftgroesse->count() && found < 0; ++i) {
        const QString item = cbSchriftgroesse->itemText(i).trimmed();
        if (item.isEmpty())
            continue;
        if (std::abs(TextToDouble(item) - mm) < 0.01)
            found = i;
    }
    if (found >= 0) {
        cbSchriftgroesse->setCurrentIndex(found);
        // The editor keeps typed text over the selection otherwise.
        cbSchriftgroesse->setEditText(cbSchriftgroesse->itemText(found));
    } else if (HasDesignedSizes()) {
        // Clearing the selection also empties the editor, so the text has to be set afterwards.
        cbSchriftgroesse->setCurrentIndex(-1);
        cbSchriftgroesse->setEditText(QString::asprintf("%6.2f", mm));
    } else {
        // The magnifications offer no free value: nothing is selected.
        cbSchriftgroesse->setCurrentIndex(-1);
    }
    m_bUpdate = false;
}

void TFontBar::SetFontStyle(int style)
{
    // A negative style counts as 0; one above 3 has no item and leaves the box unchanged.
    if (style < 0)
        style = 0;
    if (style > 3)
        return;
    m_bUpdate = true;
    cbSchriftschnitt->setCurrentIndex(style);
    m_bUpdate = false;
}

QString TFontBar::GetFontName() const
{
    if (cbSchriftart->currentIndex() < 0)
        return QStringLiteral("Arial");
    return cbSchriftart->currentText();
}

// Reads the text in the box, not the selection, and so covers typed sizes as well as chosen ones.
// Callers that pass the result to the document first check that it is above 0.
double TFontBar::GetFontSize() const { return TextToDouble(cbSchriftgroesse->currentText().trimmed()); }

// The attached list is itself the state; no separate flag has to be kept in step with it.
bool TFontBar::HasDesignedSizes() const { return cbSchriftgroesse->model() == m_pDesignedSizes; }

// ---------------------------------------------------------------------------------
// Directions and alignments

void TFontBar::StoreAlignment(int alignment, QAction* action)
{
    // Value and mark are set even under m_bUpdate; only the write to the document is left out.
    m_iAlignment = alignment;
    action->setChecked(true);  // the group removes the others' marks
    if (m_bUpdate)
        return;  // the value came from the edited object
    // Without an active document the choice just stays in the bar.
    if (TEtikette* doc = m_activeDocument())
        doc->SetEditTextAlignment(alignment);
}

void TFontBar::StoreOrientation(int orientation, QAction* action)
{
    m_iOrientation = orientation;
    action->setChecked(true);
    if (m_bUpdate)
        return;
    if (TEtikette* doc = m_activeDocument())
        doc->SetEditTextOrientation(orientation);
}

// These codes must match the cases in SetTextAlignment and SetTextOrientation, which call these
// methods to show a value.
void TFontBar::TextLeftExecute() { StoreAlignment(0, TextLeft); }
void TFontBar::TextCenterExecute() { StoreAlignment(6, TextCenter); }
void TFontBar::TextRightExecute() { StoreAlignment(1, TextRight); }
void TFontBar::Text0Execute() { StoreOrientation(1, Text0); }
void TFontBar::Text90Execute() { StoreOrientation(2, Text90); }
void TFontBar::Text180Execute() { StoreOrientation(3, Text180); }
void TFontBar::Text270Execute() { StoreOrientation(4, Text270); }

// ---------------------------------------------------------------------------------
// Font, size and style

void TFontBar::PutBackDesignedSizes()
{
    // With the designed sizes already attached, nothing is touched and a typed size survives a
    // change between two screen fonts.
    if (HasDesignedSizes())
        return;
    // Runs inside SetFontName as well as from the slot, so the flag goes back to what it was
    // instead of to false.
    const bool wasUpdate = m_bUpdate;
    m_bUpdate = true;
    cbSchriftgroesse->setModel(m_pDesignedSizes);
    // Undoes the lock that ShowMagnificationSizes puts on the editor.
    cbSchriftgroesse->lineEdit()->setReadOnly(false);
    m_bUpdate = wasUpdate;
}

// Offers the heights of a bitmap printer font at magnifications 1 to 10 and selects the one
// nearest to currentMm. Returns false, with the box untouched, when the font has no bitmap at the
// current resolution; ShowSizesOf then falls back to the designed sizes.
bool TFontBar::ShowMagnificationSizes(const QString& placeholder, double currentMm)
{
    const TZebraFontType font = ZebraFontNameToType(placeholder);
    const TProgramServices* services = Services();
    const int dpiCode = services ? services->GetDpiCode(false) : 2;
    if (!IsZebraBitmapFontDefined(font, dpiCode))
        return false;
    const int nearest = CalcZebraFontMagnification(font, dpiCode, currentMm, zdHeight, zrNearest);
    QStringList items;
    for (int magnification = 1; magnification <= 10; ++magnification) {
        double height = 0, width = 0, gap = 0, baseline = 0;
        // Both directions get the same magnification; of the four results only the height is used.
        GetZebraFontMetrics(font, dpiCode, magnification, magnification, height, width, gap, baseline);
        items << MagnificationItem(height);
    }
    const bool wasUpdate = m_bUpdate;
    m_bUpdate = true;
    // The list may be attached already, when one bitmap font follows another. Refilling it then
    // changes the box too, so this also has to happen under the flag.
    m_pMagnificationSizes->setStringList(items);
    // Swapping lists keeps the box's editor: only the choice is offered, nothing typed.
    cbSchriftgroesse->setModel(m_pMagnificationSizes);
    FitComboListToItems(cbSchriftgroesse);
    cbSchriftgroesse->lineEdit()->setReadOnly(true);
    // Row 0 holds magnification 1, so a nearest magnification of 3 selects row 2. One outside 1 to
    // 10 has no row and selects nothing.
    cbSchriftgroesse->setCurrentIndex(nearest >= 1 && nearest <= 10 ? nearest - 1 : -1);
    m_bUpdate = wasUpdate;
    return true;
}

// The name is tested first, so that only printer font names reach the lookup of the font type.
// Screen fonts and printer fonts without bitmap heights both end with the designed sizes.
void TFontBar::ShowSizesOf(const QString& fontName, double currentMm)
{
    if (!IsZebraFontName(fontName) || !ShowMagnificationSizes(fontName, currentMm))
        PutBackDesignedSizes();
}

void TFontBar::cbSchriftartChange()
{
    if (m_bUpdate || cbSchriftart->currentIndex() < 0)
        return;
    // Read before the lists are swapped, since the swap puts another text into the box.
    const double size = GetFontSize();
    const QString name = cbSchriftart->currentText();
    ShowSizesOf(name, size);
    // In the magnification list the nearest height is selected by now; only the designed sizes
    // need the former value put back.
    if (HasDesignedSizes())
        SetFontSize(size);
    if (TEtikette* doc = m_activeDocument()) {
        // The document gets the font and then the size now shown, which for a bitmap font can
        // differ from the former one: the text takes the height of the selected magnification.
        doc->SetEditFontName(name);
        const double shown = GetFontSize();
        // A box without a number (typed letters) would give the text height 0.
        if (shown > 0.0)
            doc->SetEditFontSize(shown);
    }
}

// Runs at every keystroke as well as on a choice from the list: typing 12 applies 1 first and then
// 12.
void TFontBar::cbSchriftgroesseChange()
{
    if (m_bUpdate)
        return;
    const double size = GetFontSize();
    // Letters in the box are no size: the edited text keeps its own.
    if (!(size > 0.0))
        return;
    if (TEtikette* doc = m_activeDocument())
        doc->SetEditFontSize(size);
}

void TFontBar::cbSchriftschnittChange()
{
    // An index of -1 means no style is selected and must not reach the document as a style number.
    if (m_bUpdate || cbSchriftschnitt->currentIndex() < 0)
        return;
    if (TEtikette* doc = m_activeDocument())
        doc->SetEditFontStyle(cbSchriftschnitt->currentIndex());
}
