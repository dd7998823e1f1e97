/*
 * Edits one text object through an appearance page and two content pages, and writes the object
 * only when OK has passed its checks. A change of font, style or size ends in UpdateTextMetrics,
 * which measures the text on a working copy and puts the result into the read-only width and
 * height fields. Those fields are also the data for the alignment shift, the rotation and the
 * extent stored by OK. m_bUpdating marks the dialog's own writes to the size fields, and
 * m_bConstructing holds back the alignment shift until the stored values are in place.
 */
#include "gui/objects/TextDialog.h"

#include "core/CodePages.h"
#include "core/FontStyles.h"
#include "core/TranslatedText.h"
#include "document/DocumentWindow.h"
#include "document/Etikette.h"
#include "gui/widgets/DialogSupport.h"
#include "gui/widgets/ObjectPageGrid.h"
#include "gui/widgets/PagedDialogFrame.h"
#include "gui/widgets/FontComboBox.h"
#include "gui/objects/SizeFieldEvents.h"
#include "gui/widgets/SpinFields.h"
#include "gui/objects/TextFontControls.h"
#include "gui/widgets/WidgetHelpers.h"
#include "model/GeometryLimits.h"
#include "model/GraphText.h"
#include "model/TextMeasure.h"
#include "model/ZebraFonts.h"
#include "platform/MessageBox.h"
#include "platform/Types.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace {

// Help topics of the three pages.
// The Format page has a number of its own: the one it was once given belongs to the
// printer properties' last page.
constexpr int kHelpContexts[3] = {131331, 131332, 131333};
// Rows of the font list: high enough for the printer fonts' pictures.
constexpr int kFontItemHeight = 18;
constexpr int kButtonPicture = 20;

// The component is the last part of the text key: "LBLMM" looks up IDT_FRMTEXT_LBLMM.
QString Caption(const char* component)
{
    return GetTranslatedText(QStringLiteral("IDT_FRMTEXT_") + QString::fromLatin1(component));
}

QLabel* CaptionLabel(QWidget* parent, const char* name, const char* key, QWidget* buddy = nullptr)
{
    return NamedLabel(parent, name, Caption(key), buddy);
}

// A read-only number field that shows a measured value.
TFloatSpinField* MeasureField(QWidget* parent, const char* name)
{
    // The field rounds to two decimals, and later code reads the measure back from it, so
    // positions and the stored extent work with the rounded value.
    TFloatSpinField* field = NamedFloatField(parent, name, 0.0, 100000.0, 2, 0.1);
    field->setReadOnly(true);
    field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Without focus the field also drops out of the tab order; the window colour below marks it as
    // not editable.
    field->setFocusPolicy(Qt::NoFocus);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    field->setPalette(palette);
    return field;
}

// A capital A turned by the orientation, on the orientation buttons.
QIcon RotationPicture(int degrees)
{
    QPixmap picture(kButtonPicture, kButtonPicture);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(15);
    font.setBold(true);
    painter.setFont(font);
    // The origin moves to the middle of the picture, so that the rotation turns the letter on the
    // spot. With 20 pixels that is (10, 10), and the rectangle drawn into runs from -10 to 10 both
    // ways.
    painter.translate(kButtonPicture / 2.0, kButtonPicture / 2.0);
    painter.rotate(degrees);
    painter.drawText(QRectF(-kButtonPicture / 2.0, -kButtonPicture / 2.0, kButtonPicture, kButtonPicture),
                     Qt::AlignCenter, QStringLiteral("A"));
    return QIcon(picture);
}

QToolButton* PictureButton(QWidget* parent, const char* name, const char* key, const QIcon& picture)
{
    return MakePictureButton(parent, QString::fromLatin1(name), Caption(key), picture);
}

// A character of the glyph scan (code page 1252).
QString DecodeCharacter(std::uint8_t code)
{
    return DecodeCodePage(QByteArray(1, char(code)), TCodePage::Cp1252);
}

}  // namespace

// ---------------------------------------------------------------------------------
// Construction

TfrmText::TfrmText(QWidget* owner, TGraphText* pGraphText, int page) : QDialog(owner), m_pGraphText(pGraphText)
{
    TV_ASSERT(m_pGraphText, "pGraphText");
    setObjectName(QStringLiteral("TfrmText"));
    setWindowTitle(Caption("CAPTION"));
    // Needed before any font handler runs, since the font kind and the size rules both depend on
    // it.
    m_iDpiCode = FontRulesDpiCode(*m_pGraphText);

    // The working copy measures and tests formulas; the object is touched only by OK.
    m_pTestText = std::make_unique<TGraphText>(*m_pGraphText);
    // The working copy has to exist by now, because the content pages built here reach it through
    // FormulaTestField and FormulaTestLabel.
    BuildForm();
    PageControl->setCurrentIndex(0);
    edtName->setText(m_pGraphText->GetName());

    const double fontWidth = m_pGraphText->GetFontSizeX();
    // Kept apart from the field, because the font handler called below may overwrite the field and
    // itself starts from this value for bitmap fonts.
    m_dSizeAtOpen = FontSizeAtOpen(m_pGraphText->GetFontSize(), m_pGraphText->GetHeight());
    chkFestesVerhaeltnis->setChecked(m_pGraphText->GetFixedXY());
    edtSchriftgroesse->setValue(m_pGraphText->GetFontSize());
    edtSchriftbreite->setValue(fontWidth);

    SelectFont(m_pGraphText->GetFontName());
    // SelectFont blocks the list's signal, so the handler is called by hand; it then runs exactly
    // once, even when the index did not change.
    cboSchriftartChange(cboSchriftart->currentIndex());
    // The font's handler may have replaced these.
    chkFestesVerhaeltnis->setChecked(m_pGraphText->GetFixedXY());
    edtSchriftgroesse->setValue(m_dSizeAtOpen);
    edtSchriftbreite->setValue(fontWidth);
    // The check box signals only a real change, so the colour is set here for the case that the
    // state stayed the same.
    UpdateFixedRatioColour();
    RecalcFontSizes(TFontSizeField::Height, false);

    double x = 0.0, y = 0.0;
    m_pGraphText->GetTextOrigin(x, y);
    edtPosX->setValue(x);
    edtPosY->setValue(y);
    // A stored 0 is treated as 1, the unrotated text, because the button ids start at 1.
    const int orientation = m_pGraphText->GetOrientation() == 0 ? 1 : m_pGraphText->GetOrientation();
    if (QAbstractButton* button = m_rotationGroup->button(orientation))
        button->setChecked(true);
    // An alignment without a button leaves none checked; OK then keeps the stored value.
    if (QAbstractButton* button = m_alignmentGroup->button(m_pGraphText->GetAlign()))
        button->setChecked(true);
    // With the style list disabled, as for a printer font, the index stays 0 whatever bold and
    // italic the object holds.
    int style = 0;
    if (cboSchriftschnitt->isEnabled())
        GetFontStyleIndex(m_pGraphText->GetBold(), m_pGraphText->GetItalic(), style);
    cboSchriftschnitt->setCurrentIndex(style);
    chkBlackCovering->setChecked(m_pGraphText->GetBlackCovering());
    chkPrintable->setChecked(m_pGraphText->GetPrintable());

    m_pContent->OpenFrom(*m_pGraphText);
    // Measured while m_bConstructing is still set: the stored origin already belongs to this
    // length, and a shift here would move an aligned text just by opening the dialog.
    UpdateTextMetrics();
    // A page number outside the tabs leaves the first page open.
    if (page >= 0 && page < PageControl->count())
        PageControl->setCurrentIndex(page);
    // From here on a change of length moves the origin of a centred or right-aligned text.
    m_bConstructing = false;
}

TfrmText::~TfrmText() = default;

void TfrmText::BuildForm()
{
    PageControl = NewPageControl(this, "PageControl");
    // Built before the content pages, so its handlers can fire while m_pContent is still null;
    // UpdateTextMetrics returns early in that case.
    shDarstellung = BuildAppearancePage();
    PageControl->addTab(shDarstellung, Caption("SHDARSTELLUNG"));

    m_pDataMemo = new QPlainTextEdit;
    m_pContent = new TContentSourcePages(*this, m_pDataMemo, new QLineEdit, TContentSourceOptions(), this);
    PageControl->addTab(m_pContent->shDaten, Caption("SHDATEN"));
    PageControl->addTab(m_pContent->shFormat, Caption("SHFORMAT"));

    LayOutPagesAndButtons(this);
}

QWidget* TfrmText::BuildAppearancePage()
{
    auto* page = Named(new QWidget(this), "shDarstellung");

    edtName = Named(new QLineEdit(page), "edtName");
    edtPosX = NamedFloatField(page, "edtPosX", -kMaxPositionMm, kMaxPositionMm, 2, 0.1);
    // Y may be negative, since the alignment shift of a text turned by 90 degrees is taken from Y
    // and can carry the origin below 0.
    edtPosY = NamedFloatField(page, "edtPosY", -kMaxPositionMm, kMaxPositionMm, 2, 0.1);
    chkPrintable = Named(new QCheckBox(Caption("CHKPRINTABLE"), page), "chkPrintable");
    chkBlackCovering = Named(new QCheckBox(Caption("CHKBLACKCOVERING"), page), "chkBlackCovering");

    cboSchriftart = Named(new TFontComboBox(kFontItemHeight, page), "cboSchriftart");
    FillFontComboBox(cboSchriftart, ScreenFonts());
    cboSchriftschnitt = Named(new QComboBox(page), "cboSchriftschnitt");
    for (const char* key : {"CBOSCHRIFTSCHNITT0", "CBOSCHRIFTSCHNITT1", "CBOSCHRIFTSCHNITT2", "CBOSCHRIFTSCHNITT3"})
        cboSchriftschnitt->addItem(Caption(key));
    edtSchriftgroesse = NamedFloatField(page, "edtSchriftgroesse", 1.0, kMaxCharSizeMm, 2, 0.1);
    edtSchriftbreite = NamedFloatField(page, "edtSchriftbreite", 0.5, kMaxCharSizeMm, 2, 0.1);
    chkFestesVerhaeltnis = Named(new QCheckBox(Caption("CHKFESTESVERHAELTNIS"), page), "chkFestesVerhaeltnis");
    edtPoints = NamedFloatField(page, "edtPoints", 0.0, 999.0, 1, 1.0);
    edtZeichenhoeheE = NamedFloatField(page, "edtZeichenhoeheE", 0.0, 100.0, 2, 0.1);
    edtUeberlaengen = Named(new QLineEdit(page), "edtUeberlaengen");
    edtUeberlaengen->setReadOnly(true);
    edtWidth = MeasureField(page, "edtWidth");
    edtHeight = MeasureField(page, "edtHeight");

    lblSchriftbreite = CaptionLabel(page, "lblSchriftbreite", "LBLSCHRIFTBREITE", edtSchriftbreite);
    lblSchriftbreiteMm = CaptionLabel(page, "lblSchriftbreiteMm", "LBLMM");
    lblPoints = CaptionLabel(page, "lblPoints", "LBLPOINTS", edtPoints);

    cmdRot0 = PictureButton(page, "cmdRot0", "CMDROT0", RotationPicture(0));
    cmdRot90 = PictureButton(page, "cmdRot90", "CMDROT90", RotationPicture(90));
    cmdRot180 = PictureButton(page, "cmdRot180", "CMDROT180", RotationPicture(180));
    cmdRot270 = PictureButton(page, "cmdRot270", "CMDROT270", RotationPicture(270));
    cmdLeft = PictureButton(page, "cmdLeft", "CMDLEFT", TextAlignmentPicture(kTextAlignLeft));
    cmdCenter = PictureButton(page, "cmdCenter", "CMDCENTER", TextAlignmentPicture(kTextAlignCenter));
    cmdRight = PictureButton(page, "cmdRight", "CMDRIGHT", TextAlignmentPicture(kTextAlignRight));
    m_rotationGroup = new QButtonGroup(this);
    // The ids run from 1 to 4 for 0, 90, 180 and 270 degrees and are the values the object stores.
    int orientation = 1;
    for (QToolButton* button : {cmdRot0, cmdRot90, cmdRot180, cmdRot270}) {
        m_rotationGroup->addButton(button, orientation);
        // The pressed signal comes before the check mark moves, so the old orientation can still
        // be read; when clicked arrives, the group already reports the new one.
        connect(button, &QToolButton::pressed, this, &TfrmText::RememberOrientation);
        // The number is captured by value, because the loop goes on counting it.
        connect(button, &QToolButton::clicked, this, [this, orientation] { RotationClick(orientation); });
        ++orientation;
    }
    m_alignmentGroup = new QButtonGroup(this);
    // The ids are the object's own alignment values, so they pass between the group and the object
    // without translation.
    m_alignmentGroup->addButton(cmdLeft, kTextAlignLeft);
    m_alignmentGroup->addButton(cmdCenter, kTextAlignCenter);
    m_alignmentGroup->addButton(cmdRight, kTextAlignRight);

    // The grid holds two blocks of caption, field and unit side by side: columns 0 to 2 and
    // columns 3 to 5.
    TObjectPageGrid rows(page, &Caption);
    QGridLayout* grid = rows.Grid();
    int row = rows.AddNameAndPosition(edtName, edtPosX, edtPosY);
    grid->addWidget(chkPrintable, row, 1, 1, 2);
    grid->addWidget(chkBlackCovering, row, 3, 1, 3);
    ++row;
    grid->addWidget(CaptionLabel(page, "lblSchriftart", "LBLSCHRIFTART", cboSchriftart), row, 0);
    grid->addWidget(cboSchriftart, row, 1, 1, 5);
    ++row;
    grid->addWidget(CaptionLabel(page, "lblSchriftschnitt", "LBLSCHRIFTSCHNITT", cboSchriftschnitt), row, 0);
    grid->addWidget(cboSchriftschnitt, row, 1, 1, 2);
    ++row;
    rows.AddMillimetres(row, 0, "lblSchriftgroesse", "LBLSCHRIFTGROESSE", edtSchriftgroesse, "lblSchriftgroesseMm");
    grid->addWidget(lblPoints, row, 3);
    grid->addWidget(edtPoints, row, 4);
    ++row;
    grid->addWidget(lblSchriftbreite, row, 0);
    grid->addWidget(edtSchriftbreite, row, 1);
    grid->addWidget(lblSchriftbreiteMm, row, 2);
    grid->addWidget(chkFestesVerhaeltnis, row, 3, 1, 3);
    ++row;
    rows.AddMillimetres(row, 0, "lblZeichenhoeheE", "LBLZEICHENHOEHEE", edtZeichenhoeheE, "lblZeichenhoeheEMm");
    grid->addWidget(CaptionLabel(page, "lblUeberlaengen", "LBLUEBERLAENGEN", edtUeberlaengen), row, 3);
    grid->addWidget(edtUeberlaengen, row, 4, 1, 2);
    ++row;
    rows.AddButtonRow(row, 0, "lblOrientierung", "LBLORIENTIERUNG", {cmdRot0, cmdRot90, cmdRot180, cmdRot270});
    rows.AddButtonRow(row, 3, "lblAusrichtung", "LBLAUSRICHTUNG", {cmdLeft, cmdCenter, cmdRight});
    ++row;
    rows.AddMillimetres(row, 0, "lblWidth", "LBLWIDTH", edtWidth, "lblWidthMm");
    rows.AddMillimetres(row, 3, "lblHeight", "LBLHEIGHT", edtHeight, "lblHeightMm");
    rows.Finish();

    // Connected after the lists were filled, so that filling them does not start the handlers.
    connect(cboSchriftart, &QComboBox::currentIndexChanged, this, &TfrmText::cboSchriftartChange);
    connect(cboSchriftschnitt, &QComboBox::currentIndexChanged, this, &TfrmText::cboSchriftschnittChange);
    connect(chkFestesVerhaeltnis, &QCheckBox::toggled, this, &TfrmText::chkFestesVerhaeltnisClick);
    connect(edtPoints, &QDoubleSpinBox::valueChanged, this, &TfrmText::edtPointsChange);
    // Has to exist before a field changes its value, since RecalcFontSizes uses it without a null
    // test. It gets m_bUpdating by reference and so sees each later change of the flag.
    m_pSizeEvents = new TSizeFieldEvents(
        this, m_bUpdating, [this](TFontSizeField field, bool spinDecides) { RecalcFontSizes(field, spinDecides); });
    m_pSizeEvents->Connect(edtSchriftgroesse, edtSchriftbreite, edtZeichenhoeheE);
    return page;
}

// ---------------------------------------------------------------------------------
// Font and size fields

QString TfrmText::SelectedFontName() const
{
    return cboSchriftart->currentIndex() >= 0 ? cboSchriftart->currentText() : QString();
}

void TfrmText::SelectFont(const QString& name)
{
    // The handler would otherwise run from inside the selection; the constructor calls it itself
    // afterwards.
    const QSignalBlocker quiet(cboSchriftart);
    // A font the list lacks is kept as an extra entry, so that OK does not turn the
    // text into another font.
    const int index = FindOrAddFontEntry(cboSchriftart, name);
    cboSchriftart->setCurrentIndex(index >= 0 ? index : 0);
}

void TfrmText::ShowWidthControls(bool show)
{
    // Hiding does not empty the width field: measuring, recalculating and OK go on reading its
    // value.
    for (QWidget* w : std::initializer_list<QWidget*>{edtSchriftbreite, lblSchriftbreite, lblSchriftbreiteMm,
                                                      chkFestesVerhaeltnis})
        w->setVisible(show);
}

// Adapts the size controls to the kind of font and then measures again. Printer fonts show the
// width, get a fixed ratio and lose the style list; bitmap fonts also lose the point size; screen
// fonts hide the width and allow a style.
void TfrmText::cboSchriftartChange(int index)
{
    if (index < 0)
        return;
    const QString fontName = cboSchriftart->itemText(index);
    const TFontKind kind = GetFontKind(fontName, m_iDpiCode);
    if (kind != TFontKind::ScreenFont) {
        ShowWidthControls(true);
        // If the box was unchecked, this already triggers a recalculation through its toggled
        // signal; the sizes set below replace that result.
        chkFestesVerhaeltnis->setChecked(true);
        if (kind == TFontKind::BitmapPrinterFont) {
            double height = 0.0, width = 0.0;
            // Starts from the size at open rather than from the field, so going through several
            // bitmap fonts does not add up their rounding.
            BitmapFontCellForHeight(fontName, m_iDpiCode, m_dSizeAtOpen, TSizeRounding::Nearest, height, width);
            // Without the flag, writing the first field could start a recalculation from a new
            // height and an old width.
            m_bUpdating = true;
            edtSchriftgroesse->setValue(height);
            edtSchriftbreite->setValue(width);
            m_bUpdating = false;
            edtPoints->hide();
            lblPoints->hide();
        } else {
            edtPoints->show();
            lblPoints->show();
            m_bUpdating = true;
            // Height and width start out equal, for example 5.00 and 5.00, before the
            // recalculation brings the other sizes into line.
            edtSchriftbreite->setValue(edtSchriftgroesse->value());
            m_bUpdating = false;
            RecalcFontSizes(TFontSizeField::Height, false);
        }
        // Printer fonts have their style in their name: "Standard" only.
        EnableStyleList(cboSchriftschnitt, false);
        cboSchriftschnitt->setCurrentIndex(0);
    } else {
        edtPoints->show();
        lblPoints->show();
        ShowWidthControls(false);
        EnableStyleList(cboSchriftschnitt, true);
    }
    UpdateTextMetrics();
}

void TfrmText::cboSchriftschnittChange() { UpdateTextMetrics(); }

void TfrmText::chkFestesVerhaeltnisClick()
{
    UpdateFixedRatioColour();
    // Checking the box derives the sizes anew from the height; unchecking leaves them as they
    // stand.
    if (chkFestesVerhaeltnis->isChecked())
        RecalcFontSizes(TFontSizeField::Height, false);
}

void TfrmText::UpdateFixedRatioColour()
{
    ColourFixedRatioCaption(chkFestesVerhaeltnis);
}

void TfrmText::edtPointsChange()
{
    // SetSizeFields writes the point size too, and without this test that write would start the
    // next recalculation.
    if (!m_bUpdating)
        RecalcFontSizes(TFontSizeField::Points, false);
}

void TfrmText::SetSizeFields(const TFontSizes& sizes)
{
    // The flag is a plain switch, not a counter: calling this inside another section that set it
    // would end that section's protection early.
    m_bUpdating = true;
    edtSchriftgroesse->setValue(sizes.height);
    edtSchriftbreite->setValue(sizes.width);
    edtPoints->setValue(sizes.points);
    edtZeichenhoeheE->setValue(sizes.eHeight);
    m_bUpdating = false;
}

void TfrmText::RecalcFontSizes(TFontSizeField field, bool spinDecides)
{
    const QString fontName = SelectedFontName();
    // The four sizes are read together before any is written, so the calculation sees one
    // consistent state with only the edited field changed.
    const TFontSizes fields{edtSchriftgroesse->value(), edtSchriftbreite->value(), edtPoints->value(),
                            edtZeichenhoeheE->value()};
    // The leading :: picks the free function, which the method of the same name would otherwise
    // hide.
    SetSizeFields(::RecalcFontSizes(fields, field, fontName, m_iDpiCode, chkFestesVerhaeltnis->isChecked(),
                                    m_pSizeEvents->Rounding(spinDecides), GetFontSizeRatios(fontName)));
    // Must follow the call of Rounding above. A direction left standing would make the next typed
    // character count as a spin step and recalculate at once.
    m_pSizeEvents->ClearDirection();
    UpdateTextMetrics();
}

// ---------------------------------------------------------------------------------
// Measuring, rotation, alignment

int TfrmText::CheckedOrientation() const { return m_rotationGroup->checkedId() > 0 ? m_rotationGroup->checkedId() : 0; }

// Gives -1 when no alignment button is checked.
int TfrmText::CheckedAlignment() const { return m_alignmentGroup->checkedId(); }

// Measures the text with the sizes in the fields and shows length, block height and E height. If
// the length changed, it also moves the origin of a centred or right-aligned text, so calling it
// can alter the position fields.
void TfrmText::UpdateTextMetrics()
{
    if (!m_pTestText || !m_pContent || cboSchriftart->currentIndex() < 0)
        return;
    const QString text = m_pContent->ShownText();
    const QString fontName = SelectedFontName();
    const double height = edtSchriftgroesse->value();
    const double width = edtSchriftbreite->value();
    const int style = std::max(0, cboSchriftschnitt->currentIndex());
    // Has to be read before edtWidth is overwritten below, as it is the old half of the length
    // difference.
    const double previousLength = edtWidth->value();

    // The font's extreme characters, shown in the face that shows the font.
    double top = 0.0, body = 0.0, bottom = 0.0, capitalE = 0.0;
    std::uint8_t bottomChar = 32, topChar = 32;
    TGraphText::GetTextSizeInfo(fontName, top, body, bottom, capitalE, bottomChar, topChar);
    edtUeberlaengen->setText(DecodeCharacter(topChar) + QStringLiteral(" / ") + DecodeCharacter(bottomChar));
    QFont shown = edtUeberlaengen->font();
    shown.setFamily(ScreenFontOf(fontName));
    edtUeberlaengen->setFont(shown);
    const TFontRatios ratios = GetFontSizeRatios(fontName);

    // Every line measured at the fields' sizes; the last line's height is the pitch.
    m_pTestText->StoreFontSize(height);
    m_pTestText->StoreFontSizeX(width);
    double length = 0.0;
    double lineHeight = 0.0;
    const int n = m_pTestText->MeasureLines(text, length, lineHeight, fontName, style);
    const int spacing = m_pContent->LineSpacing();
    // Each of the n - 1 gaps adds or removes the part of a line height by which the spacing
    // differs from 100 percent. Three lines of 5 mm at 150 give 15 + 2 * 5 * 0.5 = 20 mm; at 80
    // they give 15 - 2 = 13 mm.
    const double blockHeight = n * lineHeight + (n - 1) * lineHeight * (spacing - 100) / 100.0;
    edtHeight->setValue(blockHeight);
    edtWidth->setValue(length);

    // An aligned text keeps its aligned end: the origin moves by the change of length.
    if (!m_bConstructing) {
        // Taken from the field, not from length, so both sides of the difference are rounded alike
        // and an unchanged text gives exactly 0.
        const double d = edtWidth->value() - previousLength;
        double shift = 0.0;
        if (CheckedAlignment() == kTextAlignCenter)
            shift = d / 2.0;
        else if (CheckedAlignment() == kTextAlignRight)
            shift = d;
        if (shift != 0.0) {
            // The shift runs against the writing direction: to the right for 1, along growing Y
            // for 2, to the left for 3 and along falling Y for 4. A right-aligned unrotated text
            // that grows from 30 to 34 mm at X 50 moves to X 46 and still ends at 80; centred, it
            // would move to 48.
            switch (CheckedOrientation()) {
            case 1: edtPosX->setValue(edtPosX->value() - shift); break;
            case 2: edtPosY->setValue(edtPosY->value() - shift); break;
            case 3: edtPosX->setValue(edtPosX->value() + shift); break;
            case 4: edtPosY->setValue(edtPosY->value() + shift); break;
            default: break;
            }
        }
    }

    // Without a known ratio for the capital E the field keeps its value.
    if (ratios.capitalE > 0.0) {
        m_bUpdating = true;
        edtZeichenhoeheE->setValue(EHeightFromHeight(height, ratios));
        m_bUpdating = false;
    }
}

void TfrmText::RememberOrientation()
{
    const int orientation = CheckedOrientation();
    // With no button checked the text counts as unrotated.
    m_iOrientationBeforeClick = orientation > 0 ? orientation : 1;
}

void TfrmText::GetUnrotatedOrigin(double& x, double& y) const
{
    const double W = edtWidth->value();
    const double H = edtHeight->value();
    x = edtPosX->value();
    y = edtPosY->value();
    // Takes back what RotationClick added for the old orientation, so the two switches must stay
    // exact opposites. The remembered value is used because the group already reports the new
    // button by now.
    switch (m_iOrientationBeforeClick) {
    case 2: x -= H; break;
    case 3: x -= W; y -= H; break;
    case 4: y -= H; break;
    default: break;
    }
}

void TfrmText::RotationClick(int orientation)
{
    double x0 = 0.0, y0 = 0.0;
    // Each turn goes through the unrotated origin, so turns do not build on each other. With W 30
    // and H 5, a text at (15, 20) turned by 90 degrees has the unrotated origin (10, 20) and goes
    // to (40, 25) for 180 degrees. Clicking the checked button again gives the same position.
    GetUnrotatedOrigin(x0, y0);
    const double W = edtWidth->value();
    const double H = edtHeight->value();
    // Turned by 270 degrees the text starts the block height below: the stored labels
    // were laid out so.
    switch (orientation) {
    case 2: x0 += H; break;
    case 3: x0 += W; y0 += H; break;
    case 4: y0 += H; break;
    default: break;
    }
    edtPosX->setValue(x0);
    edtPosY->setValue(y0);
    UpdateTextMetrics();
}

void TfrmText::EnableAlignment(bool enable)
{
    for (QToolButton* button : {cmdLeft, cmdCenter, cmdRight})
        button->setEnabled(enable);
}

// ---------------------------------------------------------------------------------
// The content pages' view of the dialog

TDataField* TfrmText::FormulaTestField() { return m_pTestText.get(); }

TLabelContext* TfrmText::FormulaTestLabel() { return m_pTestText ? m_pTestText->GetEtikette() : nullptr; }

const TZwDatabase* TfrmText::DatabaseDefinition() const
{
    // The cast also yields null when the text has no label or its label is not a TEtikette; the
    // caller then gets no database.
    auto* document = dynamic_cast<TEtikette*>(m_pGraphText->GetEtikette());
    return document ? &document->GetDatabase() : nullptr;
}

void TfrmText::ShowPage(QWidget* page) { PageControl->setCurrentWidget(page); }

// ---------------------------------------------------------------------------------
// Buttons

void TfrmText::cmdOkClick()
{
    // The field being edited takes its typed value first.
    cmdOk->setFocus();
    TV_ASSERT(m_pGraphText, "m_pGraphText");
    // Both checks come before the first write, so a refusal leaves the object as it was and the
    // dialog open. The formula is not checked when the mask already failed.
    if (!m_pContent->CheckMaskOnOk() || !m_pContent->CheckFormulaOnOk(*m_pGraphText, m_pGraphText->GetEtikette()))
        return;
    // The undo state must be taken before the first Store or Set call, or it would hold values
    // already changed. A text without a label saves none.
    if (m_pGraphText->GetEtikette())
        m_pGraphText->SaveUndoState();

    TGraphText& text = *m_pGraphText;
    if (cboSchriftart->currentIndex() >= 0)
        text.StoreFontName(cboSchriftart->currentText());
    text.SetName(edtName->text());
    text.StoreFontSize(edtSchriftgroesse->value());
    text.StoreFontSizeX(edtSchriftbreite->value());
    text.SetFixedXY(chkFestesVerhaeltnis->isChecked());
    // Without the test, the -1 for no checked button would be stored as 255.
    if (CheckedAlignment() >= 0)
        text.SetAlign(std::uint8_t(CheckedAlignment()));
    if (CheckedOrientation() > 0)
        text.StoreOrientation(std::uint8_t(CheckedOrientation()));
    text.SetTextOrigin(edtPosX->value(), edtPosY->value());
    // The extent is the one last measured into the fields; nothing is measured again here.
    text.SetTextExtent(edtWidth->value(), edtHeight->value());
    text.SetBlackCovering(chkBlackCovering->isChecked());
    text.SetPrintable(chkPrintable->isChecked());
    bool bold = false, italic = false;
    // An index of -1, no style selected, is treated as style 0.
    GetFontStyleFlags(std::max(0, cboSchriftschnitt->currentIndex()), bold, italic);
    text.SetBold(bold);
    text.SetItalic(italic);

    text.SetTranslate(false);
    QString padded;
    // The data is replaced only when StoreInto returns true; otherwise the padded string is not
    // used.
    if (m_pContent->StoreInto(text, padded))
        text.SetData(padded);
    accept();
}

void TfrmText::cmdAbbrechenClick() { reject(); }

void TfrmText::cmdHelpClick()
{
    const int page = PageControl->currentIndex();
    // Keeps the index inside the three help topics; a tab widget without a current page reports
    // -1.
    if (page >= 0 && page < 3)
        ShowDialogHelp(kHelpContexts[page]);
}

// ---------------------------------------------------------------------------------
// Entry

int RunTextDialog(TGraphText* text, int page)
{
    // Refused before anything is built, and the caller sees the same result as after Cancel.
    if (RefuseDialogWhileQuiet(QStringLiteral("TfrmText")))
        return mrCancel;
    int result = mrCancel;
    {
        // The inner block ends the form and the guard before the formulas are calculated, with the
        // form destroyed first.
        TOpenDialogGuard guard(text);
        TfrmText form(QApplication::activeWindow(), text, page);
        result = RunModalDialog(form);
    }
    // The formulas are calculated after Cancel as well, not only after OK. A text without a
    // TEtikette skips this, and an error is shown only when the document has a window.
    if (auto* document = dynamic_cast<TEtikette*>(text->GetEtikette())) {
        QString error;
        if (!document->CalcFormulas(error))
            if (TDocumentWindow* window = document->GetMDIChild())
                window->SetStatus(2, error);
    }
    return result;
}
