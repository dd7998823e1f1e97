/*
 * Edits one barcode object in a modal dialog. While the dialog is open the object itself carries
 * the symbology picked in the list, because the descriptor behind Info() answers for that
 * symbology, and cboTypChange sets up the option fields from it. Changes that affect the symbol's
 * size go through UpdateSymbolSize or MarkSymbolSizeStale, and FlushSymbolSize brings the totals
 * up to date before they are read. The other values reach the object in cmdOkClick, after the
 * opening symbology has been put back for the undo step; cancelling puts it back too. m_bBusy
 * marks the dialog's own filling, as opposed to user input.
 */
#include "gui/objects/BarcodeDialog.h"

#include "barcode/BarcodeBase.h"
#include "barcode/GraphBarcode.h"
#include "core/TranslatedText.h"
#include "core/Units.h"
#include "core/ValueText.h"
#include "document/Etikette.h"
#include "gui/objects/SwitchCodeEdit.h"
#include "gui/widgets/DialogSupport.h"
#include "gui/widgets/ObjectPageGrid.h"
#include "gui/widgets/PagedDialogFrame.h"
#include "gui/widgets/SpinFields.h"
#include "gui/widgets/WidgetHelpers.h"
#include "model/DrawHelpers.h"
#include "model/GeometryLimits.h"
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
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Help topics of the three pages.
constexpr int kHelpContexts[3] = {131210, 131211, 131232};
// Edge of the square button picture in pixels. The bar coordinates in RotationPicture are written
// for 20 and do not scale with it.
constexpr int kButtonPicture = 20;
// The symbologies whose content may switch the Code 128 subset: Code 128 A, B, C and
// EAN 128 A, B, C (not Code 128 with automatic subsets).
constexpr TBarcodeType kFixedSubsetCodes[] = {7, 8, 9, 13, 14, 15};

QString Caption(const char* component)
{
    // The component's name completes the text key: "CMDROT0" asks for "IDT_FRMBARCODE_CMDROT0".
    return GetTranslatedText(QStringLiteral("IDT_FRMBARCODE_") + QString::fromLatin1(component));
}

QLabel* CaptionLabel(QWidget* parent, const char* name, const char* key, QWidget* buddy = nullptr)
{
    return NamedLabel(parent, name, Caption(key), buddy);
}

// A read-only number field that shows a computed value with two decimals.
TFloatSpinField* DisplayField(QWidget* parent, const char* name)
{
    // The field is more than a display: cmdOkClick reads width and height back from it, so what
    // gets stored has passed through its range and its two decimals.
    TFloatSpinField* field = NamedFloatField(parent, name, -100000.0, 100000.0, 2, 0.1);
    field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    field->setFocusPolicy(Qt::NoFocus);
    SetEditReadOnly(field, true);
    return field;
}

// Bars of different widths on a base line, turned by the orientation.
QIcon RotationPicture(int degrees)
{
    QPixmap picture(kButtonPicture, kButtonPicture);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // Moving the origin to the centre, turning and moving back turns the drawing about (10, 10).
    // At 90 degrees a point (x, y) lands on (20 - y, x), so the base line at y 16 to 18 ends up on
    // the left at x 2 to 4.
    painter.translate(kButtonPicture / 2.0, kButtonPicture / 2.0);
    painter.rotate(degrees);
    painter.translate(-kButtonPicture / 2.0, -kButtonPicture / 2.0);
    // Pairs of left edge and width. The last bar ends at 17 + 1 = 18, where the base line (3 + 15)
    // ends too.
    const int bars[][2] = {{3, 2}, {6, 1}, {8, 3}, {12, 1}, {14, 2}, {17, 1}};
    for (const auto& bar : bars)
        painter.fillRect(QRect(bar[0], 3, bar[1], 11), Qt::black);
    painter.fillRect(QRect(3, 16, 15, 2), Qt::black);
    return QIcon(picture);
}

QToolButton* RotationButton(QWidget* parent, const char* name, const char* key, int degrees)
{
    auto* button = Named(new QToolButton(parent), name);
    button->setCheckable(true);
    button->setIcon(RotationPicture(degrees));
    button->setIconSize(QSize(kButtonPicture, kButtonPicture));
    // With the icon-only style the text is not drawn on the button; it feeds the tooltip.
    button->setText(Caption(key));
    button->setToolTip(button->text());
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

// A list's base colour, in every state of the widget.
void SetListColour(QComboBox* list, const QColor& colour)
{
    QPalette palette = list->palette();
    // Both roles are set because a style may paint a list that is not editable with the button
    // colour instead of the base colour. The disabled group is included since ShowCharList greys
    // lists that are disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, colour);
        palette.setColor(group, QPalette::Button, colour);
    }
    list->setPalette(palette);
}

// A length range as the length field shows it: "12", "1...13", "1...".
QString LengthRange(int minimum, int maximum)
{
    // A maximum of -1 means no upper limit: 12 and 12 give "12", 1 and 13 give "1...13", 1 and -1
    // give "1...".
    if (minimum == maximum)
        return QString::number(minimum);
    QString text = QString::number(minimum) + QStringLiteral("...");
    if (maximum != -1)
        text += QString::number(maximum);
    return text;
}

// A list's index or a spin field's value as the object stores an additional setting.
QString IndexText(int index) { return QString::asprintf("%d", index).trimmed(); }
// Three decimals, padded to ten places and then trimmed: 5 becomes "5.000" and 2.5 becomes
// "2.500".
QString SpinText(double value) { return QString::asprintf("%10.3f", value).trimmed(); }

}  // namespace

// ---------------------------------------------------------------------------------
// Construction

TfrmBarcode::TfrmBarcode(QWidget* owner, TGraphBarcode* pGraphBarcode)
    : QDialog(owner), m_pGraphBarcode(pGraphBarcode)
{
    // The barcode must exist and outlive the dialog, since the destructor may still write to it.
    TV_ASSERT(m_pGraphBarcode, "m_pGraphBarcode");
    setObjectName(QStringLiteral("TfrmBarcode"));
    setWindowTitle(Caption("CAPTION"));
    // Kept for RestoreOpeningSymbology. Trying another symbology in the list changes the object at
    // once and loses its additional settings, so they have to be copied before the list is first
    // touched.
    m_OpeningType = m_pGraphBarcode->GetBarcodeType();
    m_sOpeningAddInfo1 = m_pGraphBarcode->GetAddInfo1();
    m_sOpeningAddInfo2 = m_pGraphBarcode->GetAddInfo2();
    // A copy of the barcode's data field part, which the content pages get from FormulaTestField,
    // so a formula test works on the copy and not on the barcode.
    m_pTestField = std::make_unique<TDataField>(static_cast<const TDataField&>(*m_pGraphBarcode));
    m_pSizeTimer = new QTimer(this);
    m_pSizeTimer->setSingleShot(true);
    // An interval of 0 fires as soon as the event loop runs again. Together with the single shot,
    // several starts within one handler end in one FlushSymbolSize.
    m_pSizeTimer->setInterval(0);
    connect(m_pSizeTimer, &QTimer::timeout, this, &TfrmBarcode::FlushSymbolSize);

    // The dialog fills its own controls: no handler reacts until the end.
    m_bBusy = true;
    BuildForm();
    PageControl->setCurrentIndex(0);

    // The symbology first: every option below depends on it.
    cboTyp->setCurrentIndex(int(m_OpeningType) - 1);
    // The options are set up by a direct call with m_bBusy cleared, because the signal sent above
    // stops at the busy check. Symbology 1 would not even send a signal: it sits at index 0, which
    // the filled list already has.
    m_bBusy = false;
    cboTypChange(cboTyp->currentIndex());
    m_bBusy = true;

    TGraphBarcode& barcode = *m_pGraphBarcode;
    edtName->setText(barcode.GetName());
    edtPosX->setValue(barcode.GetXPos());
    edtPosY->setValue(barcode.GetYPos());
    // The stored size, not a computed one: opening changes nothing.
    edtWidthTotal->setValue(barcode.GetWidth());
    edtHeightTotal->setValue(barcode.GetHeight());

    // Fetched after the symbology is settled; nothing further down in the constructor changes it,
    // so the pointer stays usable.
    TBarcodeBase* info = Info();
    edtModulbreite->setValue(barcode.GetModuleWidth());
    edtModulverhaeltnis->setValue(info->HasPrintRatio() ? barcode.GetPrintRatio() : 2.0);
    UpdateEffectiveRatio();

    if (info->CanRotate()) {
        // A stored 0 counts as 1, the unturned symbol. A value without a button leaves all four
        // unchecked, and cmdOkClick then keeps the stored orientation.
        const int orientation = barcode.GetOrientation() == 0 ? 1 : barcode.GetOrientation();
        if (QAbstractButton* button = m_rotationGroup->button(orientation))
            button->setChecked(true);
    } else {
        cmdRot0->setChecked(true);
    }

    // For a symbology without this choice, cboTypChange has already set the box to the fixed
    // default, which must not be overwritten by the stored flag.
    if (info->IsCheckDigitOptional())
        chkPruefziffer->setChecked(barcode.GetCheckDigit());
    if (!barcode.GetCheckDigitChar().isEmpty())
        cboPruefziffer->setCurrentIndex(
            std::max(0, FindListItem(info->GetCheckDigitCodes(), barcode.GetCheckDigitChar())));

    // The stored number combines two controls: 1 is no text line, 3 is a line with the list's
    // first entry, 2 a line with its second. So a stored 3 checks the box here and selects entry 0
    // further down.
    chkKlarschriftzeile->setChecked(info->IsInterpretationLineOptional() ? barcode.GetInterpretationLine() != 1
                                                                         : info->GetInterpretationLineDefault());

    // A character that is not in the list gives index -1, so the list shows no selection instead
    // of a wrong one. Disabled lists have been emptied by ShowCharList and are skipped.
    const auto selectChar = [](QComboBox* list, const QString& c) {
        if (list->isEnabled())
            list->setCurrentIndex(list->findText(c, Qt::MatchExactly | Qt::MatchCaseSensitive));
    };
    selectChar(cboStartzeichen, barcode.GetStartChar());
    selectChar(cboStopzeichen, barcode.GetStopChar());

    chkBlackCovering->setChecked(barcode.GetBlackCovering());
    chkPrintable->setChecked(barcode.GetPrintable());

    m_pContent->OpenFrom(barcode);

    // The busy flag must be off or the next call would return at once. That call also selects the
    // second text line position, so the stored position can only be set after it. The bar height
    // gets its value there too, worked out from the stored totals.
    m_bBusy = false;
    chkKlarschriftzeileClick();
    cboKlarschriftzeile->setCurrentIndex(barcode.GetInterpretationLine() == 3 ? 0 : 1);
    m_bConstructing = false;
}

// result() stays at Rejected until accept() runs. After reject() the restore here finds nothing
// left to do, as the first restore has cleared m_bSymbologyChanged.
TfrmBarcode::~TfrmBarcode()
{
    // The pages are taken down after this object: no page change may reach it then.
    disconnect(PageControl, nullptr, this, nullptr);
    m_pSizeTimer->stop();
    // An end that bypassed reject() (the dialog destroyed unanswered) changes nothing either.
    if (result() != QDialog::Accepted)
        RestoreOpeningSymbology();
}

// The order of the tabs matters: cmdHelpClick looks up its topic by page index, and cmdOkClick
// goes back to page 0 when the symbol is too large. The page change is connected after the tabs
// are added, because adding the first one already sends it.
void TfrmBarcode::BuildForm()
{
    PageControl = NewPageControl(this, "PageControl");
    shDarstellung = BuildAppearancePage();
    PageControl->addTab(shDarstellung, Caption("SHDARSTELLUNG"));

    edtDaten = new TSwitchCodeEdit;
    edtMaske = new TSwitchCodeEdit;
    for (TSwitchCodeEdit* edit : {edtDaten, edtMaske})
        edit->SetActiveWhen([this] { return IsCode128FixedSubset(); });
    TContentSourceOptions options;
    options.lineSpacing = false;
    options.alignment = false;
    // The two edit fields must exist before the content pages are built around them, and
    // BuildDataRows in turn adds its rows to a page of m_pContent.
    m_pContent = new TContentSourcePages(*this, edtDaten, edtMaske, options, this);
    BuildDataRows();
    PageControl->addTab(m_pContent->shDaten, Caption("SHDATEN"));
    PageControl->addTab(m_pContent->shFormat, Caption("SHFORMAT"));
    // The size display is current on every page the user looks at.
    connect(PageControl, &QTabWidget::currentChanged, this, &TfrmBarcode::FlushSymbolSize);

    LayOutPagesAndButtons(this);
}

QWidget* TfrmBarcode::BuildAppearancePage()
{
    auto* page = Named(new QWidget(this), "shDarstellung");

    // By default Qt's Tab key follows the order in which the fields are created, so moving a line
    // here can change the way through the page.
    edtName = Named(new QLineEdit(page), "edtName");
    // X may be negative, Y may not.
    edtPosX = NamedFloatField(page, "edtPosX", -kMaxPositionMm, kMaxPositionMm, 2, 0.1);
    edtPosY = NamedFloatField(page, "edtPosY", 0.0, kMaxPositionMm, 2, 0.1);
    edtWidthTotal = DisplayField(page, "edtWidthTotal");
    edtHeightTotal = DisplayField(page, "edtHeightTotal");
    cboTyp = Named(new QComboBox(page), "cboTyp");
    // Symbologies count from 1 and list entries from 0. The whole dialog relies on index =
    // symbology - 1, so the list must stay complete and unsorted: symbology 7 is entry 6.
    for (TBarcodeType code = 1; code < kBarcodeTypeCount; ++code)
        cboTyp->addItem(BarcodeTypeName(code));
    // The upper limit of 50 is provisional; cboTypChange replaces it with the symbology's own
    // maximum.
    edtModulbreite = Named(new TIntSpinField(1, 50, 1, page), "edtModulbreite");
    edtModulverhaeltnis = NamedFloatField(page, "edtModulverhaeltnis", 2.0, 3.0, 1, 0.1);
    edtModulverhaeltnis->setValue(2.0);
    edModulverhaeltnisEff = DisplayField(page, "edModulverhaeltnisEff");
    edtBarcodeHeight = NamedFloatField(page, "edtBarcodeHeight", 0.0, kMaxPositionMm, 2, 0.1);
    cmdRot0 = RotationButton(page, "cmdRot0", "CMDROT0", 0);
    cmdRot90 = RotationButton(page, "cmdRot90", "CMDROT90", 90);
    cmdRot180 = RotationButton(page, "cmdRot180", "CMDROT180", 180);
    cmdRot270 = RotationButton(page, "cmdRot270", "CMDROT270", 270);
    chkPruefziffer = Named(new QCheckBox(Caption("CHKPRUEFZIFFER"), page), "chkPruefziffer");
    cboPruefziffer = Named(new QComboBox(page), "cboPruefziffer");
    chkKlarschriftzeile = Named(new QCheckBox(Caption("CHKKLARSCHRIFTZEILE"), page), "chkKlarschriftzeile");
    cboKlarschriftzeile = Named(new QComboBox(page), "cboKlarschriftzeile");
    cboKlarschriftzeile->addItems({Caption("CBOKLARSCHRIFTZEILE0"), Caption("CBOKLARSCHRIFTZEILE1")});
    cboStartzeichen = Named(new QComboBox(page), "cboStartzeichen");
    cboStopzeichen = Named(new QComboBox(page), "cboStopzeichen");
    lblStartzeichen = CaptionLabel(page, "lblStartzeichen", "LBLSTARTZEICHEN", cboStartzeichen);
    lblStoppzeichen = CaptionLabel(page, "lblStoppzeichen", "LBLSTOPPZEICHEN", cboStopzeichen);
    lblAdd1 = Named(new QLabel(page), "lblAdd1");
    cboAdd1 = Named(new QComboBox(page), "cboAdd1");
    // Range and decimals are placeholders until ShowAddInfo takes them from the descriptor.
    edtAdd1 = NamedFloatField(page, "edtAdd1", 0.0, 100.0, 0, 1.0);
    lblAdd2 = Named(new QLabel(page), "lblAdd2");
    cboAdd2 = Named(new QComboBox(page), "cboAdd2");
    edtAdd2 = NamedFloatField(page, "edtAdd2", 0.0, 100.0, 0, 1.0);
    chkPrintable = Named(new QCheckBox(Caption("CHKPRINTABLE"), page), "chkPrintable");
    chkBlackCovering = Named(new QCheckBox(Caption("CHKBLACKCOVERING"), page), "chkBlackCovering");

    m_rotationGroup = new QButtonGroup(this);
    // The button ids are the orientation values stored in the object: 1 for 0 degrees, 2 for 90, 3
    // for 180 and 4 for 270. As they start at 1, CheckedOrientation can use 0 for no button.
    int orientation = 1;
    for (QToolButton* button : {cmdRot0, cmdRot90, cmdRot180, cmdRot270})
        m_rotationGroup->addButton(button, orientation++);

    TObjectPageGrid rows(page, &Caption);
    QGridLayout* grid = rows.Grid();
    int row = rows.AddNameAndPosition(edtName, edtPosX, edtPosY);
    rows.AddMillimetres(row, 0, "lblWidthTotal", "LBLWIDTHTOTAL", edtWidthTotal, "lblWidthTotalMm");
    rows.AddMillimetres(row, 3, "lblHeightTotal", "LBLHEIGHTTOTAL", edtHeightTotal, "lblHeightTotalMm");
    ++row;
    grid->addWidget(CaptionLabel(page, "lblTyp", "LBLTYP", cboTyp), row, 0);
    grid->addWidget(cboTyp, row, 1, 1, 2);
    ++row;
    grid->addWidget(CaptionLabel(page, "lblModulbreite", "LBLMODULBREITE", edtModulbreite), row, 0);
    grid->addWidget(edtModulbreite, row, 1);
    rows.AddMillimetres(row, 3, "lblBarcodeHeight", "LBLBARCODEHEIGHT", edtBarcodeHeight, "lblBarcodeHeightMm");
    ++row;
    grid->addWidget(CaptionLabel(page, "lblModulverhaeltnis", "LBLMODULVERHAELTNIS", edtModulverhaeltnis), row, 0);
    grid->addWidget(edtModulverhaeltnis, row, 1);
    grid->addWidget(
        CaptionLabel(page, "lblModulverhaeltnisEff", "LBLMODULVERHAELTNISEFF", edModulverhaeltnisEff), row, 3);
    grid->addWidget(edModulverhaeltnisEff, row, 4);
    ++row;
    rows.AddButtonRow(row, 0, "lblOrientierung", "LBLORIENTIERUNG", {cmdRot0, cmdRot90, cmdRot180, cmdRot270});
    ++row;
    grid->addWidget(chkPruefziffer, row, 0);
    grid->addWidget(cboPruefziffer, row, 1, 1, 2);
    grid->addWidget(chkKlarschriftzeile, row, 3);
    grid->addWidget(cboKlarschriftzeile, row, 4, 1, 2);
    ++row;
    grid->addWidget(lblStartzeichen, row, 0);
    grid->addWidget(cboStartzeichen, row, 1, 1, 2);
    grid->addWidget(lblStoppzeichen, row, 3);
    grid->addWidget(cboStopzeichen, row, 4, 1, 2);
    ++row;
    // Both additional settings get a list and a number field side by side in one cell; ShowAddInfo
    // shows whichever of the two the symbology needs.
    for (int which : {1, 2}) {
        QLabel* label = which == 1 ? lblAdd1 : lblAdd2;
        auto* fields = new QHBoxLayout;
        fields->addWidget(which == 1 ? static_cast<QWidget*>(cboAdd1) : cboAdd2, 1);
        fields->addWidget(which == 1 ? edtAdd1 : edtAdd2, 1);
        label->setBuddy(which == 1 ? static_cast<QWidget*>(cboAdd1) : cboAdd2);
        grid->addWidget(label, row, which == 1 ? 0 : 3);
        grid->addLayout(fields, row, which == 1 ? 1 : 4, 1, 2);
    }
    ++row;
    grid->addWidget(chkPrintable, row, 1, 1, 2);
    grid->addWidget(chkBlackCovering, row, 4, 1, 2);
    rows.Finish();

    // Connected last, so that filling the lists and presetting the ratio above reach no handler
    // while fields are still being created.
    connect(cboTyp, &QComboBox::currentIndexChanged, this, &TfrmBarcode::cboTypChange);
    connect(chkPruefziffer, &QCheckBox::toggled, this, &TfrmBarcode::chkPruefzifferClick);
    connect(cboPruefziffer, &QComboBox::currentIndexChanged, this, [this] {
        // The option decides the check characters, so the symbol's length too.
        if (!cboPruefziffer->isHidden())
            UpdateSymbolSize();
    });
    connect(chkKlarschriftzeile, &QCheckBox::toggled, this, &TfrmBarcode::chkKlarschriftzeileClick);
    // Changing the orientation toggles two buttons, the one released and the one pressed. Reacting
    // to the pressed one alone avoids a second update.
    connect(m_rotationGroup, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            cmdRotClick();
    });
    connect(edtModulbreite, &QSpinBox::valueChanged, this, &TfrmBarcode::edtModulbreiteChange);
    connect(edtModulverhaeltnis, &QDoubleSpinBox::valueChanged, this, &TfrmBarcode::edtModulverhaeltnisChange);
    connect(edtBarcodeHeight, &QDoubleSpinBox::valueChanged, this, &TfrmBarcode::edtBarcodeHeightChange);
    connect(cboAdd1, &QComboBox::currentIndexChanged, this, &TfrmBarcode::cboAdd1Change);
    connect(cboAdd2, &QComboBox::currentIndexChanged, this, &TfrmBarcode::cboAdd2Change);
    connect(edtAdd1, &QDoubleSpinBox::valueChanged, this, &TfrmBarcode::edtAdd1Change);
    connect(edtAdd2, &QDoubleSpinBox::valueChanged, this, &TfrmBarcode::edtAdd2Change);
    return page;
}

void TfrmBarcode::BuildDataRows()
{
    QWidget* page = m_pContent->shDaten;
    edtErlaubteZeichen = Named(new QLineEdit(page), "edtErlaubteZeichen");
    SetEditReadOnly(edtErlaubteZeichen, true);
    edtLaenge = Named(new QLineEdit(page), "edtLaenge");
    SetEditReadOnly(edtLaenge, true);
    chkDatenUebersetzen = Named(new QCheckBox(Caption("CHKDATENUEBERSETZEN"), page), "chkDatenUebersetzen");
    // Locked until cboTypChange finds a symbology whose data can be translated.
    SetCheckEditReadOnly(chkDatenUebersetzen, true);
    auto* switches = new QWidget(page);
    auto* row = new QHBoxLayout(switches);
    row->setContentsMargins(0, 0, 0, 0);
    cmdCodeA = Named(new QPushButton(Caption("CMDCODEA"), switches), "cmdCodeA");
    cmdCodeB = Named(new QPushButton(Caption("CMDCODEB"), switches), "cmdCodeB");
    cmdCodeC = Named(new QPushButton(Caption("CMDCODEC"), switches), "cmdCodeC");
    for (QPushButton* button : {cmdCodeA, cmdCodeB, cmdCodeC}) {
        button->setFixedWidth(button->fontMetrics().height() * 2 + 8);
        // A push button in a QDialog otherwise becomes the default button when it has the focus,
        // and Enter would insert a switch code instead of confirming the dialog.
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    row->addStretch(1);
    connect(cmdCodeA, &QPushButton::clicked, this, &TfrmBarcode::cmdCodeAClick);
    connect(cmdCodeB, &QPushButton::clicked, this, &TfrmBarcode::cmdCodeBClick);
    connect(cmdCodeC, &QPushButton::clicked, this, &TfrmBarcode::cmdCodeCClick);

    m_pContent->AddDataRow(CaptionLabel(page, "lblErlaubteZeichen", "LBLERLAUBTEZEICHEN", edtErlaubteZeichen),
                           edtErlaubteZeichen);
    m_pContent->AddDataRow(CaptionLabel(page, "lblLaenge", "LBLLAENGE", edtLaenge), edtLaenge);
    m_pContent->AddDataRow(nullptr, chkDatenUebersetzen);
    m_pContent->AddDataRow(CaptionLabel(page, "lblCodwechsel", "LBLCODWECHSEL"), switches);
}

// ---------------------------------------------------------------------------------
// Symbology page

TBarcodeBase* TfrmBarcode::Info() const
{
    TV_ASSERT(m_pGraphBarcode, "m_pGraphBarcode");
    // Asked anew every time: a symbology change drops the descriptor.
    return m_pGraphBarcode->GetBarcodeInfo();
}

bool TfrmBarcode::IsCode128FixedSubset() const
{
    // Asks the object and not the list. The edit fields call this through SetActiveWhen, and
    // cboTypChange keeps the object in step with the list, so both follow the choice before it is
    // confirmed.
    const TBarcodeType code = m_pGraphBarcode->GetBarcodeType();
    return std::find(std::begin(kFixedSubsetCodes), std::end(kFixedSubsetCodes), code) != std::end(kFixedSubsetCodes);
}

QString TfrmBarcode::DataLengthText() const
{
    TBarcodeBase* info = Info();
    QString text;
    int minimum = 0, maximum = 0;
    if (info->GetDataLength(minimum, maximum))
        text += LengthRange(minimum, maximum);
    // A symbology may have two separate ranges: 7 to 7 and 12 to 13 give "7 / 12...13". If it
    // reports the second one alone, the text has no slash.
    if (info->GetDataLength2(minimum, maximum)) {
        if (!text.isEmpty())
            text += QStringLiteral(" / ");
        text += LengthRange(minimum, maximum);
    }
    return text;
}

void TfrmBarcode::cboTypChange(int index)
{
    if (index < 0)
        return;
    // A size still waiting belongs to the symbology being left.
    if (!m_bBusy)
        FlushSymbolSize();
    // The object carries the listed symbology at every moment, also while busy.
    const auto code = TBarcodeType(index + 1);
    // Setting the same symbology again is avoided because it could cost the descriptor and its
    // additional settings. The flag stays set when the user goes from one symbology to another and
    // back, since the first step has already lost the settings.
    if (code != m_pGraphBarcode->GetBarcodeType()) {
        m_bSymbologyChanged = true;
        m_pGraphBarcode->SetBarcodeType(code);
    }
    if (m_bBusy)
        return;
    // The changes below send signals of their own; the flag keeps them from being treated as input
    // while half of the fields still belong to the previous symbology.
    m_bBusy = true;
    TBarcodeBase* info = Info();

    if (info->HasPrintRatio()) {
        SetEditReadOnly(edtModulverhaeltnis, false);
    } else {
        SetEditReadOnly(edtModulverhaeltnis, true);
        // Without a print ratio the locked field shows 2.0, the same value the constructor puts
        // there.
        edtModulverhaeltnis->setValue(2.0);
    }
    for (QToolButton* button : {cmdRot0, cmdRot90, cmdRot180, cmdRot270})
        button->setEnabled(info->CanRotate());
    // Narrowing the range also pulls the value in: a module width of 20 becomes 10 if the new
    // symbology allows 10 at most.
    edtModulbreite->setRange(1, info->GetMaxModuleWidth());

    if (info->IsCheckDigitOptional()) {
        SetCheckEditReadOnly(chkPruefziffer, false);
    } else {
        SetCheckEditReadOnly(chkPruefziffer, true);
        chkPruefziffer->setChecked(info->GetCheckDigitDefault());
    }
    const QString codes = info->GetCheckDigitCodes();
    // "YN" or an empty list means there is nothing to choose beyond on and off, so the checkbox is
    // enough. Other codes are offered by name in the list, in the order of the codes.
    if (codes == QLatin1String("YN") || codes.isEmpty()) {
        cboPruefziffer->hide();
    } else {
        cboPruefziffer->show();
        FillComboBoxFromList(cboPruefziffer, info->GetCheckDigitNames());
        cboPruefziffer->setCurrentIndex(0);
    }

    if (info->IsInterpretationLineOptional()) {
        SetCheckEditReadOnly(chkKlarschriftzeile, false);
    } else {
        SetCheckEditReadOnly(chkKlarschriftzeile, true);
        chkKlarschriftzeile->setChecked(info->GetInterpretationLineDefault());
    }
    cboKlarschriftzeile->setVisible(chkKlarschriftzeile->isChecked());

    ShowCharList(cboStartzeichen, lblStartzeichen, info->HasStartChar(), info->GetStartChars());
    ShowCharList(cboStopzeichen, lblStoppzeichen, info->HasStopChar(), info->GetStopChars());
    ShowAddInfo(1);
    ShowAddInfo(2);

    edtErlaubteZeichen->setText(info->GetValidCharsText());
    edtLaenge->setText(DataLengthText());
    if (info->CanTranslateData()) {
        SetCheckEditReadOnly(chkDatenUebersetzen, false);
    } else {
        SetCheckEditReadOnly(chkDatenUebersetzen, true);
        chkDatenUebersetzen->setChecked(false);
    }
    // With a fixed height the bar height is not the user's to set.
    SetEditReadOnly(edtBarcodeHeight, info->HasFixedHeight());

    // Cleared before the size is updated, because this update is meant to count as a change made
    // by the user.
    m_bBusy = false;
    // Opening shows the stored size instead.
    if (!m_bConstructing)
        UpdateSymbolSize();
    UpdateEffectiveRatio();
    const bool subsets = IsCode128FixedSubset();
    for (QPushButton* button : {cmdCodeA, cmdCodeB, cmdCodeC})
        button->setEnabled(subsets);
    // The switch pictures come or go with the symbology.
    edtDaten->update();
    edtMaske->update();
}

void TfrmBarcode::ShowCharList(QComboBox* list, QLabel* caption, bool has, const QString& chars)
{
    list->setEnabled(has);
    caption->setEnabled(has);
    if (has) {
        // The colour comes from the application's palette, as the list's own may still hold the
        // grey of an earlier symbology.
        SetListColour(list, QApplication::palette(list).color(QPalette::Base));
        FillComboBoxFromList(list, chars);
        list->setCurrentIndex(0);
    } else {
        SetListColour(list, ToQColor(GetDisabledControlColor()));
        list->clear();
    }
}

void TfrmBarcode::ShowAddInfo(int which)
{
    TBarcodeBase* info = Info();
    const bool first = which == 1;
    QLabel* label = first ? lblAdd1 : lblAdd2;
    QComboBox* list = first ? cboAdd1 : cboAdd2;
    TFloatSpinField* spin = first ? edtAdd1 : edtAdd2;
    // The list is emptied along with being hidden, so no entry of the previous symbology remains
    // in it.
    if (!(first ? info->HasAddInfo1() : info->HasAddInfo2())) {
        label->hide();
        list->hide();
        list->clear();
        spin->hide();
        return;
    }
    label->show();
    label->setText(first ? info->GetAddInfo1Caption() : info->GetAddInfo2Caption());
    // Read from the object after the symbology has changed, so these are the settings that belong
    // to the new descriptor.
    const QString value = first ? m_pGraphBarcode->GetAddInfo1() : m_pGraphBarcode->GetAddInfo2();
    if (first ? info->HasAddInfo1List() : info->HasAddInfo2List()) {
        list->show();
        FillComboBoxFromList(list, first ? info->GetAddInfo1List() : info->GetAddInfo2List());
        // The first setting stores the entry's index, the second the entry itself.
        list->setCurrentIndex(first ? TextToInt(value)
                                    : list->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive));
    } else {
        list->hide();
        list->clear();
    }
    if (first ? info->HasAddInfo1Range() : info->HasAddInfo2Range()) {
        double minimum = 0.0, maximum = 0.0, step = 1.0;
        if (first)
            info->GetAddInfo1Range(minimum, maximum, step);
        else
            info->GetAddInfo2Range(minimum, maximum, step);
        // Whole steps need no decimals, others get the three that SpinText writes: step 1 gives 0
        // decimals, step 0.5 gives 3. Decimals and range come before the value, which would
        // otherwise be rounded or cut to the previous setting's limits; 0.25 with no decimals
        // would turn into 0.
        spin->setDecimals(step == std::floor(step) ? 0 : 3);
        spin->setRange(minimum, maximum);
        spin->setSingleStep(step);
        spin->setValue(TextToDouble(value));
        spin->show();
    } else {
        spin->hide();
    }
}

QString TfrmBarcode::AddInfoText(int which) const
{
    TBarcodeBase* info = Info();
    const bool first = which == 1;
    // The descriptor decides which field is read, not what is visible, since a hidden number field
    // still holds an old value.
    if (!(first ? info->HasAddInfo1() : info->HasAddInfo2()))
        return QString();
    QString text;
    // With both a list and a spin field, the spin field's value is the one stored.
    if (first ? info->HasAddInfo1List() : info->HasAddInfo2List())
        text = IndexText((first ? cboAdd1 : cboAdd2)->currentIndex());
    if (first ? info->HasAddInfo1Range() : info->HasAddInfo2Range())
        text = SpinText((first ? edtAdd1 : edtAdd2)->value());
    return text;
}

QString TfrmBarcode::CheckDigitText() const
{
    if (!chkPruefziffer->isChecked())
        return QStringLiteral("N");
    // isHidden looks at the list's own state. isVisible would also be false while another page is
    // in front, and the chosen character would then be lost to a plain "Y".
    if (cboPruefziffer->isHidden())
        return QStringLiteral("Y");
    // Names and codes are matched by position, so the list must keep the order of
    // GetCheckDigitNames.
    return GetListItem(Info()->GetCheckDigitCodes(), cboPruefziffer->currentIndex());
}

int TfrmBarcode::CheckedOrientation() const
{
    // checkedId() is -1 when no button is pressed; the 0 returned for it tells cmdOkClick to leave
    // the orientation alone.
    return m_rotationGroup->checkedId() > 0 ? m_rotationGroup->checkedId() : 0;
}

void TfrmBarcode::chkPruefzifferClick()
{
    if (m_bBusy)
        return;
    m_bBusy = true;
    const QString codes = Info()->GetCheckDigitCodes();
    // The list's visibility is part of the answer CheckDigitText gives, so it is settled before
    // the size is updated.
    cboPruefziffer->setVisible(chkPruefziffer->isChecked() && codes != QLatin1String("YN") && !codes.isEmpty());
    m_bBusy = false;
    UpdateSymbolSize();
}

void TfrmBarcode::chkKlarschriftzeileClick()
{
    if (m_bBusy)
        return;
    // The bar height comes from the totals: they must be current.
    FlushSymbolSize();
    // The bar height field is about to be set, and its change handler leads to UpdateSymbolSize.
    // The flag marks this as the dialog's own change: switching the text line keeps the totals and
    // adapts the bars to them.
    m_bBusy = true;
    TBarcodeBase* info = Info();
    if ((chkKlarschriftzeile->isChecked() || info->GetInterpretationLineDefault()) &&
        info->CanPlaceInterpretationLine()) {
        cboKlarschriftzeile->show();
        // Each run goes back to the second position, so an earlier choice of the first is not kept
        // when the box is switched off and on.
        cboKlarschriftzeile->setCurrentIndex(1);
    } else {
        cboKlarschriftzeile->hide();
    }
    UpdateBarHeightFromTotals();
    m_bBusy = false;
}

void TfrmBarcode::cmdRotClick() { UpdateSymbolSize(); }

void TfrmBarcode::edtModulbreiteChange()
{
    // Module width and print ratio both also refresh the effective ratio; the handlers further
    // down need the size alone.
    UpdateSymbolSize();
    UpdateEffectiveRatio();
}

void TfrmBarcode::edtModulverhaeltnisChange()
{
    UpdateSymbolSize();
    UpdateEffectiveRatio();
}

void TfrmBarcode::edtBarcodeHeightChange() { UpdateSymbolSize(); }
void TfrmBarcode::cboAdd1Change() { UpdateSymbolSize(); }
void TfrmBarcode::cboAdd2Change() { UpdateSymbolSize(); }
void TfrmBarcode::edtAdd1Change() { UpdateSymbolSize(); }
void TfrmBarcode::edtAdd2Change() { UpdateSymbolSize(); }

// ---------------------------------------------------------------------------------
// Subset switches

void TfrmBarcode::InsertSwitchCode(const char* code)
{
    if (!IsCode128FixedSubset())
        return;
    // With a serial number as content the mask is the text being edited, otherwise the data field
    // is.
    TSwitchCodeEdit* edit = m_pContent->rbSerienummer->isChecked() ? edtMaske : edtDaten;
    edit->InsertSwitchCode(QString::fromLatin1(code));
}

void TfrmBarcode::cmdCodeAClick() { InsertSwitchCode(TSwitchCodeEdit::kSubsetA); }
void TfrmBarcode::cmdCodeBClick() { InsertSwitchCode(TSwitchCodeEdit::kSubsetB); }
void TfrmBarcode::cmdCodeCClick() { InsertSwitchCode(TSwitchCodeEdit::kSubsetC); }

// ---------------------------------------------------------------------------------
// The content pages' view of the dialog

void TfrmBarcode::ContentChanged()
{
    // The dialog's own filling (opening) shows the stored size.
    if (!m_bBusy)
        MarkSymbolSizeStale();
}

// The object already has the symbology shown in the list, so the preview fits a choice that is not
// confirmed yet.
QString TfrmBarcode::PreviewForm(const QString& text) const { return m_pGraphBarcode->GetEncodedText(text); }

// The dialog keeps ownership; the pointer is good for as long as the dialog exists.
TDataField* TfrmBarcode::FormulaTestField() { return m_pTestField.get(); }

TLabelContext* TfrmBarcode::FormulaTestLabel() { return m_pGraphBarcode->GetEtikette(); }

const TZwDatabase* TfrmBarcode::DatabaseDefinition() const
{
    // The cast gives null if the barcode has no label or its label context is not a TEtikette, so
    // callers must expect no database.
    auto* document = dynamic_cast<TEtikette*>(m_pGraphBarcode->GetEtikette());
    return document ? &document->GetDatabase() : nullptr;
}

void TfrmBarcode::ShowPage(QWidget* page) { PageControl->setCurrentWidget(page); }

// ---------------------------------------------------------------------------------
// Buttons

void TfrmBarcode::RestoreOpeningSymbology()
{
    // Called from OK, from reject() and from the destructor; the flag makes repeated calls
    // harmless. The symbology has to go first, as setting it would drop additional settings
    // written before it.
    if (!m_bSymbologyChanged)
        return;
    // The change dropped the descriptor that held the additional settings.
    m_pGraphBarcode->SetBarcodeType(m_OpeningType);
    m_pGraphBarcode->SetAddInfo1(m_sOpeningAddInfo1);
    m_pGraphBarcode->SetAddInfo2(m_sOpeningAddInfo2);
    m_bSymbologyChanged = false;
}

void TfrmBarcode::cmdOkClick()
{
    // The field being edited takes its typed value first.
    cmdOk->setFocus();
    // The totals checked and stored below must include the value just typed, without waiting for
    // the timer.
    FlushSymbolSize();
    if (!m_pContent->CheckMaskOnOk())
        return;
    if (!TotalsFit()) {
        ShowMessageBox(FormatTranslatedText(QStringLiteral("IDT_BARCODETOOLARGE"),
                                            {edtWidthTotal->text(), edtHeightTotal->text(),
                                             QString::number(kMaxPositionMm)}),
                       windowTitle(), TMsgIcon::Warning);
        // The user is taken to the module width, on the first page, as a field that can make the
        // symbol smaller.
        PageControl->setCurrentIndex(0);
        edtModulbreite->setFocus();
        return;
    }
    TV_ASSERT(m_pGraphBarcode, "m_pGraphBarcode");
    TGraphBarcode& barcode = *m_pGraphBarcode;
    const auto newType = TBarcodeType(cboTyp->currentIndex() + 1);
    // The undo step holds the object as it opened, additional settings included. Its
    // settings are then the ones the dialog shows, which are written below.
    RestoreOpeningSymbology();
    // Must come before the first setter, or the undo step would hold a mixture. Opened with 7 and
    // confirmed with 13, the object goes from 13 back to 7, is saved, and becomes 13 again below.
    // A barcode without a label gets no undo step.
    if (barcode.GetEtikette())
        barcode.SaveUndoState();

    barcode.SetName(edtName->text());
    barcode.SetXPos(edtPosX->value());
    barcode.SetYPos(edtPosY->value());
    barcode.SetWidth(edtWidthTotal->value());
    barcode.SetHeight(edtHeightTotal->value());
    // Has to precede the start, stop and additional settings: they are read through the new
    // descriptor, and a later change of symbology would drop them.
    barcode.SetBarcodeType(newType);
    barcode.SetModuleWidth(edtModulbreite->value());
    barcode.SetPrintRatio(edtModulverhaeltnis->value());
    if (CheckedOrientation() > 0)
        barcode.SetOrientation(std::uint8_t(CheckedOrientation()));
    barcode.SetCheckDigit(chkPruefziffer->isChecked());
    barcode.SetCheckDigitChar(CheckDigitText());
    // The reverse of what the constructor reads: entry 0 is stored as 3, entry 1 as 2, and an
    // unchecked box as 1.
    if (chkKlarschriftzeile->isChecked())
        barcode.SetInterpretationLine(cboKlarschriftzeile->currentIndex() == 0 ? 3 : 2);
    else
        barcode.SetInterpretationLine(1);
    // Fetched only now, since a pointer taken before SetBarcodeType would refer to a dropped
    // descriptor.
    TBarcodeBase* info = Info();
    barcode.SetStartChar(cboStartzeichen->isEnabled() ? GetListItem(info->GetStartChars(),
                                                                    cboStartzeichen->currentIndex())
                                                      : QString());
    barcode.SetStopChar(cboStopzeichen->isEnabled() ? GetListItem(info->GetStopChars(), cboStopzeichen->currentIndex())
                                                    : QString());
    barcode.SetPrintable(chkPrintable->isChecked());
    barcode.SetBlackCovering(chkBlackCovering->isChecked());
    if (info->HasAddInfo1())
        barcode.SetAddInfo1(AddInfoText(1));
    if (info->HasAddInfo2())
        barcode.SetAddInfo2(AddInfoText(2));

    barcode.SetTranslateData(chkDatenUebersetzen->isChecked());
    QString padded;
    // The padded text becomes the data only if StoreInto returns true; otherwise the data stays as
    // StoreInto left it.
    if (m_pContent->StoreInto(barcode, padded))
        barcode.SetData(padded);
    // Asked after StoreInto, because the kind of content may have just changed.
    if (barcode.IsFormulaField()) {
        // The label computes what it stores; a formula that does not parse is reported
        // by the label's formula check.
        QString ignored;
        barcode.ParseData(ignored);
    }
    // Comes last: the Accepted result keeps the destructor from restoring the opening symbology
    // over the values written here.
    accept();
}

void TfrmBarcode::cmdAbbrechenClick() { reject(); }

void TfrmBarcode::reject()
{
    // QDialog sends Escape and the window's close button through reject() as well, so they undo
    // the symbology like the cancel button does.
    RestoreOpeningSymbology();
    QDialog::reject();
}

void TfrmBarcode::cmdHelpClick()
{
    FlushSymbolSize();
    const int page = PageControl->currentIndex();
    // currentIndex() is -1 without a page, and the table has three topics, so other indexes open
    // no help.
    if (page >= 0 && page < 3)
        ShowDialogHelp(kHelpContexts[page]);
}

// ---------------------------------------------------------------------------------
// Entry

int RunBarcodeDialog(TGraphBarcode* barcode)
{
    if (RefuseDialogWhileQuiet(QStringLiteral("TfrmBarcode")))
        return mrCancel;
    // Declared before the form and therefore destroyed after it, so the guard still holds while
    // the form's destructor may put the symbology back.
    TOpenDialogGuard guard(barcode);
    TfrmBarcode form(QApplication::activeWindow(), barcode);
    return RunModalDialog(form);
}
