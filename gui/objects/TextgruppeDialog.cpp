/*
 * Opens one modal dialog for a group of text objects and writes the chosen values back into each
 * of them. RunTextgruppeDialog checks the selection, then the constructor builds the controls,
 * compares the texts and fills the fields from the first one. From then on, signals of the font
 * list, the check box and the size fields lead to RecalcFontSizes, which reads the four linked
 * fields and writes back what changed. Those writes go through SetSizeField, whose m_bUpdating
 * flag keeps them from counting as user input. The texts themselves stay untouched until
 * cmdOkClick, which goes by the empty, grey, hidden or unselected state of the controls to decide
 * what to store.
 */
#include "gui/objects/TextgruppeDialog.h"

#include "core/FontStyles.h"
#include "gui/objects/SizeFieldEvents.h"
#include "gui/objects/TextFontControls.h"
#include "gui/widgets/DialogSupport.h"
#include "gui/widgets/FontComboBox.h"
#include "gui/widgets/FormRows.h"
#include "gui/widgets/SpinFields.h"
#include "gui/widgets/WidgetHelpers.h"
#include "model/GeometryLimits.h"
#include "model/GraphText.h"
#include "model/ZebraFonts.h"
#include "platform/MessageBox.h"
#include "platform/Types.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace {

constexpr int kHelpContext = 131350;
// Rows of the font list: high enough for the printer fonts' pictures.
constexpr int kFontItemHeight = 18;
// Sizes closer than this count as the same.
constexpr double kSameSizeMm = 0.01;

constexpr const char* kForm = "FRMTEXTGRUPPE";

QString Caption(const char* component) { return FormText(kForm, component); }

// The caption label whose name gives its translator key.
QLabel* CaptionLabel(QWidget* parent, const char* name, QWidget* buddy = nullptr)
{
    QLabel* label = PlainFormLabel(parent, kForm, name);
    // Pressing the label's mnemonic key moves the focus to its buddy; the alignment caption has no
    // single field and passes none.
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

// A "mm" after a size field.
QLabel* MmLabel(QWidget* parent, const char* name)
{
    // The three unit labels share one translator key, so the object name set next is what tells
    // them apart.
    QLabel* label = PlainFormLabel(parent, kForm, "lblMm");
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// A size field that may be empty (the texts differ) and starts so.
TFloatSpinField* SizeField(QWidget* parent, const char* name, double minimum, double maximum, int decimals,
                           double step)
{
    auto* field = new TFloatSpinField(minimum, maximum, decimals, step, parent);
    field->setObjectName(QString::fromLatin1(name));
    field->SetAllowEmpty(true);
    field->SetEmpty(true);
    return field;
}

// A check box that shows a shared flag, or grey while the texts differ.
void ShowSharedFlag(QCheckBox* box, bool common, bool value)
{
    // The third state is allowed only while the texts differ. With a common value, clicks just
    // alternate between checked and unchecked.
    box->setTristate(!common);
    box->setCheckState(common ? (value ? Qt::Checked : Qt::Unchecked) : Qt::PartiallyChecked);
}

// The cast result is used without a test, so the atom must be a text object. RunTextgruppeDialog
// tests the whole selection for this before it creates the dialog.
const TGraphText& AsText(const TGraphAtom* atom) { return *dynamic_cast<const TGraphText*>(atom); }

}  // namespace

// Each flag starts as true and can only fall to false while the texts are compared, so a selection
// of one text shares everything.
struct TfrmTextgruppe::TCommon {
    bool font = true;
    bool style = true;  // bold and italic both
    bool height = true;
    bool width = true;
    bool fixedXY = true;
    bool align = true;
    bool printable = true;
};

// ---------------------------------------------------------------------------------
// Construction

TfrmTextgruppe::TfrmTextgruppe(QWidget* owner, std::vector<TGraphAtom*>* selection)
    : QDialog(owner), m_pGraphObjPtrVect(selection)
{
    // The first element is read several times below without another test, so the selection needs
    // at least one text.
    TV_ASSERT(m_pGraphObjPtrVect && !m_pGraphObjPtrVect->empty(), "m_pGraphObjPtrVect");
    setObjectName(QStringLiteral("TfrmTextgruppe"));
    setWindowTitle(Caption("CAPTION"));
    // The controls must exist and be connected first: from here on, setting a value can already
    // run a handler.
    BuildForm();

    // The first text is the reference: its copy gives the sizes at open and the label
    // whose resolution decides the bitmap fonts.
    m_pTestText = std::make_unique<TGraphText>(AsText(m_pGraphObjPtrVect->front()));
    const TGraphText& first = *m_pTestText;
    // This code and the size at open must be set before the font handler runs below. The handler
    // sorts the font by the code, and a bitmap font chosen at any later time takes its
    // magnification from the size at open, not from the height field.
    m_iDpiCode = FontRulesDpiCode(first);
    m_dSizeAtOpen = FontSizeAtOpen(first.GetFontSize(), first.GetHeight());
    const TCommon common = CompareSelection();

    {
        // The signal would come only if the index really changed. It is held back here and the
        // handler called by hand, so the handler runs exactly once in either case.
        const QSignalBlocker quiet(cboSchriftart);
        cboSchriftart->setCurrentIndex(common.font ? FindOrAddFontEntry(cboSchriftart, first.GetFontName()) : -1);
    }
    cboSchriftartChange(cboSchriftart->currentIndex());

    // For a printer font the handler has just selected entry 0. Going back to -1 makes an OK
    // without further changes leave the bold and italic of the texts alone.
    int style = -1;
    if (cboSchriftschnitt->isEnabled() && common.style)
        GetFontStyleIndex(first.GetBold(), first.GetItalic(), style);
    cboSchriftschnitt->setCurrentIndex(style);

    // What the font's handler wrote gives way to what the texts hold.
    SetSizeField(edtSchriftgroesse, first.GetFontSize());
    SetSizeField(edtSchriftbreite, first.GetFontSizeX());
    if (!common.height) {
        // Points and E height follow the height: nothing to show without one.
        for (TFloatSpinField* field : {edtSchriftgroesse, edtPoints, edtZeichenhoeheE})
            field->SetEmpty(true);
    }
    if (!common.width)
        edtSchriftbreite->SetEmpty(true);
    // Its handler enables the width field unless the box is grey.
    ShowSharedFlag(chkFestesVerhaeltnis, common.fixedXY, first.GetFixedXY());
    if (common.align)
        if (QAbstractButton* button = m_alignmentGroup->button(first.GetAlign()))
            button->setChecked(true);
    ShowSharedFlag(chkPrintable, common.printable, first.GetPrintable());

    // Needed as a direct call because the check box sends no signal when the state set above is
    // the one it already had.
    UpdateFixedRatioColour();
    // Fills points and E height from the height for the first time. If the heights differ, the
    // height field is empty and nothing is computed.
    RecalcFontSizes(TFontSizeField::Height, false);
}

// Defined here because the unique_ptr to TGraphText needs the complete type to delete it, and the
// header only declares the class.
TfrmTextgruppe::~TfrmTextgruppe() = default;

// Compares each text with the first one, not with its neighbour; the first is also compared with
// itself, which changes nothing.
TfrmTextgruppe::TCommon TfrmTextgruppe::CompareSelection() const
{
    TCommon common;
    const TGraphText& first = AsText(m_pGraphObjPtrVect->front());
    for (const TGraphAtom* atom : *m_pGraphObjPtrVect) {
        const TGraphText& text = AsText(atom);
        common.font = common.font && text.GetFontName() == first.GetFontName();
        common.style = common.style && text.GetBold() == first.GetBold() && text.GetItalic() == first.GetItalic();
        // The tolerance counts from the first text: with 3.000, 2.992 and 3.008 mm the height is
        // common, each being 0.008 mm from the first, although the last two are 0.016 mm apart.
        common.height = common.height && std::abs(text.GetFontSize() - first.GetFontSize()) <= kSameSizeMm;
        common.width = common.width && std::abs(text.GetFontSizeX() - first.GetFontSizeX()) <= kSameSizeMm;
        common.fixedXY = common.fixedXY && text.GetFixedXY() == first.GetFixedXY();
        common.align = common.align && text.GetAlign() == first.GetAlign();
        common.printable = common.printable && text.GetPrintable() == first.GetPrintable();
    }
    return common;
}

void TfrmTextgruppe::BuildForm()
{
    gbEigenschaften = new QGroupBox(this);
    gbEigenschaften->setObjectName(QStringLiteral("gbEigenschaften"));
    QWidget* box = gbEigenschaften;

    cboSchriftart = new TFontComboBox(kFontItemHeight, box);
    cboSchriftart->setObjectName(QStringLiteral("cboSchriftart"));
    FillFontComboBox(cboSchriftart, ScreenFonts());
    cboSchriftschnitt = new QComboBox(box);
    cboSchriftschnitt->setObjectName(QStringLiteral("cboSchriftschnitt"));
    // An entry's position is the style index that GetFontStyleIndex returns and GetFontStyleFlags
    // takes, so the order of these keys must stay as it is.
    for (const char* key : {"CBOSCHRIFTSCHNITT0", "CBOSCHRIFTSCHNITT1", "CBOSCHRIFTSCHNITT2", "CBOSCHRIFTSCHNITT3"})
        cboSchriftschnitt->addItem(Caption(key));
    // The limits hold for calculated values too, since a spin box clamps what it is given. The E
    // height therefore needs its minimum of 0, the result for a font with an E ratio of 0.
    edtSchriftgroesse = SizeField(box, "edtSchriftgroesse", 1.0, kMaxCharSizeMm, 2, 0.1);
    edtPoints = SizeField(box, "edtPoints", 0.0, 999.0, 1, 1.0);
    edtZeichenhoeheE = SizeField(box, "edtZeichenhoeheE", 0.0, 100.0, 2, 0.1);
    edtSchriftbreite = SizeField(box, "edtSchriftbreite", 0.5, kMaxCharSizeMm, 2, 0.1);
    chkFestesVerhaeltnis = NewFormCheckBox(box, kForm, "chkFestesVerhaeltnis");
    cmdLeft = MakePictureButton(box, QStringLiteral("cmdLeft"), Caption("CMDLEFT"), TextAlignmentPicture(kTextAlignLeft));
    cmdCenter = MakePictureButton(box, QStringLiteral("cmdCenter"), Caption("CMDCENTER"),
                                  TextAlignmentPicture(kTextAlignCenter));
    cmdRight =
        MakePictureButton(box, QStringLiteral("cmdRight"), Caption("CMDRIGHT"), TextAlignmentPicture(kTextAlignRight));
    chkPrintable = NewFormCheckBox(box, kForm, "chkPrintable");
    // Exclusive: once one is down it stays one; none is down while the texts differ.
    m_alignmentGroup = new QButtonGroup(this);
    // The button ids are the alignment values themselves, so cmdOkClick can store the checked id
    // directly; -1 means that no button is down.
    m_alignmentGroup->addButton(cmdLeft, kTextAlignLeft);
    m_alignmentGroup->addButton(cmdCenter, kTextAlignCenter);
    m_alignmentGroup->addButton(cmdRight, kTextAlignRight);

    lblPoints = CaptionLabel(box, "lblPoints", edtPoints);
    lblSchriftbreite = CaptionLabel(box, "lblSchriftbreite", edtSchriftbreite);
    lblSchriftbreiteMm = MmLabel(box, "lblSchriftbreiteMm");

    // Five columns: caption, field, unit, second caption, second field. Only the two field columns
    // stretch with the window.
    auto* grid = new QGridLayout(box);
    int row = 0;
    grid->addWidget(CaptionLabel(box, "lblSchriftart", cboSchriftart), row, 0);
    grid->addWidget(cboSchriftart, row, 1, 1, 4);
    ++row;
    grid->addWidget(CaptionLabel(box, "lblSchriftschnitt", cboSchriftschnitt), row, 0);
    grid->addWidget(cboSchriftschnitt, row, 1, 1, 2);
    ++row;
    grid->addWidget(CaptionLabel(box, "lblSchriftgroesse", edtSchriftgroesse), row, 0);
    grid->addWidget(edtSchriftgroesse, row, 1);
    grid->addWidget(MmLabel(box, "lblSchriftgroesseMm"), row, 2);
    grid->addWidget(lblPoints, row, 3);
    grid->addWidget(edtPoints, row, 4);
    ++row;
    grid->addWidget(lblSchriftbreite, row, 0);
    grid->addWidget(edtSchriftbreite, row, 1);
    grid->addWidget(lblSchriftbreiteMm, row, 2);
    // Check boxes as wide as their caption: a click beside it does not toggle them.
    grid->addWidget(chkFestesVerhaeltnis, row, 3, 1, 2, Qt::AlignLeft);
    ++row;
    grid->addWidget(CaptionLabel(box, "lblZeichenhoeheE", edtZeichenhoeheE), row, 0);
    grid->addWidget(edtZeichenhoeheE, row, 1);
    grid->addWidget(MmLabel(box, "lblZeichenhoeheEMm"), row, 2);
    ++row;
    auto* alignment = new QHBoxLayout;
    for (QToolButton* button : {cmdLeft, cmdCenter, cmdRight})
        alignment->addWidget(button);
    alignment->addStretch(1);
    grid->addWidget(CaptionLabel(box, "lblAusrichtung"), row, 0);
    grid->addLayout(alignment, row, 1, 1, 2);
    grid->addWidget(chkPrintable, row, 3, 1, 2, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);

    // Sets the three button pointers, so it has to come before the connects that use them.
    QDialogButtonBox* buttons = MakeOkCancelHelpButtons(this, cmdOk, cmdAbbrechen, cmdHelp);
    // OK and Cancel run their handlers only (not the box's accepted/rejected).
    connect(cmdOk, &QPushButton::clicked, this, &TfrmTextgruppe::cmdOkClick);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &TfrmTextgruppe::cmdAbbrechenClick);
    connect(cmdHelp, &QPushButton::clicked, this, &TfrmTextgruppe::cmdHelpClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gbEigenschaften);
    layout->addStretch(1);
    layout->addWidget(buttons);

    // Connected after the list was filled, so that filling it does not run the handler.
    connect(cboSchriftart, &QComboBox::currentIndexChanged, this, &TfrmTextgruppe::cboSchriftartChange);
    // A box that left the grey state takes only checked and unchecked from then on.
    for (QCheckBox* check : {chkFestesVerhaeltnis, chkPrintable})
        connect(check, &QCheckBox::stateChanged, check, [check](int state) {
            // A tristate box steps from unchecked to grey to checked. From grey, the first click
            // gives checked and the second unchecked; without this the third would bring grey
            // back.
            if (state != Qt::PartiallyChecked)
                check->setTristate(false);
        });
    connect(chkFestesVerhaeltnis, &QCheckBox::stateChanged, this, &TfrmTextgruppe::chkFestesVerhaeltnisClick);
    connect(edtPoints, &QDoubleSpinBox::valueChanged, this, &TfrmTextgruppe::edtPointsChange);
    // Must exist before the first RecalcFontSizes, which asks it for the rounding and clears its
    // direction. The constructor's call of the font handler can already lead there.
    m_pSizeEvents = new TSizeFieldEvents(
        this, m_bUpdating, [this](TFontSizeField field, bool spinDecides) { RecalcFontSizes(field, spinDecides); });
    m_pSizeEvents->Connect(edtSchriftgroesse, edtSchriftbreite, edtZeichenhoeheE);
}

// ---------------------------------------------------------------------------------
// Font and size fields

QString TfrmTextgruppe::SelectedFontName() const
{
    // Without a choice the empty name is returned. It counts as a screen font, so a recalculation
    // then leaves the width alone.
    return cboSchriftart->currentIndex() >= 0 ? cboSchriftart->currentText() : QString();
}

// Grey counts as not fixed here. Code that must tell grey from unchecked asks FixedRelationGrey as
// well.
bool TfrmTextgruppe::FixedRelationChecked() const { return chkFestesVerhaeltnis->checkState() == Qt::Checked; }

bool TfrmTextgruppe::FixedRelationGrey() const
{
    return chkFestesVerhaeltnis->checkState() == Qt::PartiallyChecked;
}

void TfrmTextgruppe::ShowWidthControls(bool show)
{
    // More than looks: cmdOkClick stores neither the width field nor the relation while these
    // controls are hidden.
    for (QWidget* w : std::initializer_list<QWidget*>{edtSchriftbreite, lblSchriftbreite, lblSchriftbreiteMm,
                                                      chkFestesVerhaeltnis})
        w->setVisible(show);
}

void TfrmTextgruppe::ShowPointsControls(bool show)
{
    edtPoints->setVisible(show);
    lblPoints->setVisible(show);
}

void TfrmTextgruppe::SetSizeField(TFloatSpinField* field, double value)
{
    // The old flag is put back instead of false, so a call made while the flag is already set does
    // not end the outer update too early.
    const bool updating = std::exchange(m_bUpdating, true);
    field->setValue(value);
    field->SetEmpty(false);  // also when the value is the field's minimum
    m_bUpdating = updating;
}

void TfrmTextgruppe::UpdateEHeight()
{
    if (edtSchriftgroesse->IsEmpty())
        return;
    // With an E ratio of 0.6 and a body ratio of 0.8, a height of 10 mm shows an E height of 7.5
    // mm. For an E ratio of 0 the field keeps what it holds.
    const TFontRatios ratios = GetFontSizeRatios(SelectedFontName());
    if (ratios.capitalE > 0.0)
        SetSizeField(edtZeichenhoeheE, EHeightFromHeight(edtSchriftgroesse->value(), ratios));
}

// Controls are shown, hidden and preset only when the kind of font changes, which the three
// m_bLast flags record. A change within a kind updates just the sizes.
void TfrmTextgruppe::cboSchriftartChange(int index)
{
    if (index < 0) {
        // Fonts differ: style and width stay as each text has them.
        cboSchriftschnitt->setCurrentIndex(-1);
        EnableStyleList(cboSchriftschnitt, false);
        ShowWidthControls(false);
        // With no kind remembered, the next font chosen sets up its controls anew, whatever its
        // kind.
        m_bLastBitmapFont = m_bLastScalableFont = m_bLastScreenFont = false;
        return;
    }
    const QString fontName = cboSchriftart->itemText(index);
    const TFontKind kind = GetFontKind(fontName, m_iDpiCode);
    if (kind == TFontKind::ScreenFont) {
        if (!m_bLastScreenFont) {
            ShowPointsControls(true);
            ShowWidthControls(false);
            EnableStyleList(cboSchriftschnitt, true);
        }
        m_bLastBitmapFont = m_bLastScalableFont = false;
        m_bLastScreenFont = true;
        UpdateEHeight();
        return;
    }

    // Bitmap and scalable printer fonts count as one group here: switching between them keeps the
    // user's fixed relation and the shown width controls.
    const bool fromOtherKind = !m_bLastBitmapFont && !m_bLastScalableFont;
    if (fromOtherKind) {
        ShowWidthControls(true);
        // If this changes the state, the box's handler runs at once, with the new font already
        // current in the list. If the box was checked before, no signal comes, so colour and
        // enabling follow by hand.
        chkFestesVerhaeltnis->setCheckState(Qt::Checked);
        UpdateFixedRatioColour();
        edtSchriftbreite->setEnabled(!FixedRelationGrey());
    }
    if (kind == TFontKind::BitmapPrinterFont) {
        double height = 0.0, width = 0.0;
        // The return value needs no test, as the kind was found for the same name and code. For a
        // cell of, say, 2.5 by 1.5 mm and a size of 8 mm, 3.2 rounds to 3 and gives 7.5 by 4.5 mm.
        // Both fields are filled even if the texts differed, so OK then stores this size in all of
        // them.
        BitmapFontCellForHeight(fontName, m_iDpiCode, m_dSizeAtOpen, TSizeRounding::Nearest, height, width);
        SetSizeField(edtSchriftgroesse, height);
        SetSizeField(edtSchriftbreite, width);
        edtSchriftbreite->setEnabled(true);
        ShowPointsControls(false);
    } else {
        ShowPointsControls(true);
        // For a scalable font the fixed relation means equal height and width, so a width left
        // from a bitmap cell must give way to the height.
        if (!m_bLastScalableFont && !edtSchriftgroesse->IsEmpty() && FixedRelationChecked())
            SetSizeField(edtSchriftbreite, edtSchriftgroesse->value());
        RecalcFontSizes(TFontSizeField::Height, true);
    }
    if (fromOtherKind) {
        // Printer fonts have their style in their name: "Standard" for all.
        EnableStyleList(cboSchriftschnitt, false);
        cboSchriftschnitt->setCurrentIndex(0);
    }
    // The flags are set last because the tests above still need the kind of the previous font.
    m_bLastBitmapFont = kind == TFontKind::BitmapPrinterFont;
    m_bLastScalableFont = kind == TFontKind::ScalablePrinterFont;
    m_bLastScreenFont = false;
    // For a bitmap font this is what matches the E height to the height just snapped; no
    // recalculation follows that step.
    UpdateEHeight();
}

// Checking the box makes the width follow the height at once. Unchecking it only frees the fields
// from each other and keeps their values.
void TfrmTextgruppe::chkFestesVerhaeltnisClick()
{
    UpdateFixedRatioColour();
    edtSchriftbreite->setEnabled(!FixedRelationGrey());
    if (FixedRelationChecked())
        RecalcFontSizes(TFontSizeField::Height, false);
}

void TfrmTextgruppe::UpdateFixedRatioColour() { ColourFixedRatioCaption(chkFestesVerhaeltnis); }

// The flag keeps out values written by SetSizeField. Otherwise rounded points would change the
// height they came from: 10 mm gives 28.3 points, and these give 9.98 mm.
void TfrmTextgruppe::edtPointsChange()
{
    // An emptied field has no value to give.
    if (!m_bUpdating && !edtPoints->IsEmpty())
        RecalcFontSizes(TFontSizeField::Points, false);
}

void TfrmTextgruppe::RecalcFontSizes(TFontSizeField field, bool spinDecides)
{
    const bool fixed = FixedRelationChecked();
    // The one case that works without a height: if the heights differ and the user enters a width
    // of 5 mm for a scalable font with the relation checked, the height becomes 5 mm too and the
    // points 14.2.
    const bool widthGivesHeight = field == TFontSizeField::Width && !edtSchriftbreite->IsEmpty() && fixed;
    if (!edtSchriftgroesse->IsEmpty() || widthGivesHeight) {
        const QString fontName = SelectedFontName();
        // An empty field goes in without a value (NaN): the arithmetic passes it through
        // when it leaves the field alone, so the field stays empty, and anything it
        // computes for it is written, even the value the empty field stood at.
        TFloatSpinField* const targets[] = {edtSchriftgroesse, edtSchriftbreite, edtPoints, edtZeichenhoeheE};
        // The arrays and TFontSizes share one order: height, width, points, E height. A change to
        // one of them must be made in all.
        double inputs[4];
        for (int i = 0; i < 4; ++i)
            inputs[i] = targets[i]->IsEmpty() ? std::nan("") : targets[i]->value();
        const TFontSizes fields{inputs[0], inputs[1], inputs[2], inputs[3]};
        // The leading colons are needed: inside the class, the member of the same name hides the
        // free function.
        const TFontSizes sizes = ::RecalcFontSizes(fields, field, fontName, m_iDpiCode, fixed,
                                                   m_pSizeEvents->Rounding(spinDecides), GetFontSizeRatios(fontName));
        const double results[] = {sizes.height, sizes.width, sizes.points, sizes.eHeight};
        // NaN is unequal to everything, so a value computed for an empty field passes the second
        // test. Fields whose value did not change are not written again.
        for (int i = 0; i < 4; ++i)
            if (!std::isnan(results[i]) && results[i] != inputs[i])
                SetSizeField(targets[i], results[i]);
    }
    // Done even when nothing was computed, so that an old spin click cannot decide the rounding of
    // a later change. It must come after Rounding was asked above.
    m_pSizeEvents->ClearDirection();
}

// ---------------------------------------------------------------------------------
// Buttons

double TfrmTextgruppe::WidthFollowingHeight(const TGraphText& text) const
{
    // Works from the font and height stored in the text, not from the dialog's fields, so
    // cmdOkClick has to store those two before it calls this.
    double height = 0.0, width = 0.0;
    if (BitmapFontCellForHeight(text.GetFontName(), m_iDpiCode, text.GetFontSize(), TSizeRounding::Nearest, height,
                                width))
        return width;
    return text.GetFontSize();
}

void TfrmTextgruppe::cmdOkClick()
{
    // The field being edited takes its typed value first.
    cmdOk->setFocus();
    // The undo state is saved once, before the loop changes the first text. It is skipped if that
    // text belongs to no label.
    TGraphAtom* first = m_pGraphObjPtrVect->front();
    if (first->GetEtikette())
        first->SaveUndoState();

    // The controls are read only after the focus change above, since taking over a typed value can
    // change the linked fields as well.
    const bool fontChosen = cboSchriftart->currentIndex() >= 0;
    const bool heightGiven = !edtSchriftgroesse->IsEmpty();
    // Asks whether the box itself was hidden; isVisible would also be false whenever the window is
    // not on screen.
    const bool relationShown = !chkFestesVerhaeltnis->isHidden();
    // A grey relation disables the width field: the user cannot have set it, and its
    // shared value would undo the width a new height gave the texts of fixed relation.
    const bool widthGiven =
        !edtSchriftbreite->isHidden() && edtSchriftbreite->isEnabled() && !edtSchriftbreite->IsEmpty();
    const int alignment = m_alignmentGroup->checkedId();
    // The list is disabled with a selection only after a printer font was chosen,
    // which set it to "Standard" for all texts.
    const int style = cboSchriftschnitt->currentIndex();
    bool bold = false, italic = false;
    // Index -1 is raised to 0 only to pass a valid index; the flags are not used in that case, as
    // the loop tests the style again.
    GetFontStyleFlags(std::max(0, style), bold, italic);

    for (TGraphAtom* atom : *m_pGraphObjPtrVect) {
        auto& text = dynamic_cast<TGraphText&>(*atom);
        // Font name first, then height, then width: the width that follows a height is worked out
        // from the text's new font and new height.
        if (fontChosen)
            text.StoreFontName(cboSchriftart->currentText());
        if (heightGiven) {
            // With a grey relation each text keeps its own. For a scalable font and a new height
            // of 8 mm, a text with fixed relation gets a width of 8 mm, while one without keeps
            // its old width.
            text.StoreFontSize(edtSchriftgroesse->value());
            if (relationShown && FixedRelationGrey() && text.GetFixedXY())
                text.StoreFontSizeX(WidthFollowingHeight(text));
        }
        if (widthGiven)
            text.StoreFontSizeX(edtSchriftbreite->value());
        // Comes after the width field was stored: with the relation checked, the width derived
        // from each text's height replaces that value. With it unchecked, only the flag is set.
        if (relationShown && !FixedRelationGrey()) {
            text.SetFixedXY(FixedRelationChecked());
            if (FixedRelationChecked())
                text.StoreFontSizeX(WidthFollowingHeight(text));
        }
        if (alignment >= 0)
            text.SetAlign(std::uint8_t(alignment));
        if (style >= 0) {
            text.SetBold(bold);
            text.SetItalic(italic);
        }
        if (chkPrintable->checkState() != Qt::PartiallyChecked)
            text.SetPrintable(chkPrintable->isChecked());
        // Must stay last, so that the text is fitted with all its new values.
        text.FitToData();
    }
    accept();
}

// Nothing has to be taken back, because the dialog changes the texts only in cmdOkClick.
void TfrmTextgruppe::cmdAbbrechenClick() { reject(); }

void TfrmTextgruppe::cmdHelpClick() { ShowDialogHelp(kHelpContext); }

// ---------------------------------------------------------------------------------
// Entry

int RunTextgruppeDialog(std::vector<TGraphAtom*>* selection)
{
    if (!selection || selection->empty())
        return mrAbort;
    // One wrong element refuses the whole selection. The null test comes first, since the other
    // two use the pointer; the cast test is what AsText and cmdOkClick build on.
    for (const TGraphAtom* atom : *selection)
        if (!atom || atom->GetType() != TGraphAtomType::eText || !dynamic_cast<const TGraphText*>(atom))
            return mrAbort;
    // Asked after the checks, so a bad selection gives mrAbort even while the program is quiet.
    if (RefuseDialogWhileQuiet(QStringLiteral("TfrmTextgruppe")))
        return mrCancel;
    // Created before the form and therefore destroyed after it, so the guard covers the dialog's
    // whole life.
    TOpenDialogGuard guard(selection->front());
    TfrmTextgruppe form(QApplication::activeWindow(), selection);
    return RunModalDialog(form);
}
