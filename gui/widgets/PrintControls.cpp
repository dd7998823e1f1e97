/*
 * Holds the rules of the print controls apart from the dialogs that show them: direction previews,
 * darkness, speed lists and the fields that depend on the print mode. The results go straight into
 * the widgets the caller hands in, and no state is kept between calls. Stored values serve as row
 * indexes in the combo boxes and, counted from 1, as positions in the direction button arrays, so
 * the order of both must stay.
 */
#include "gui/widgets/PrintControls.h"

#include "core/PrintDefaults.h"
#include "core/TranslatedText.h"
#include "core/UnitTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>

int DirectionPictureNumber(int orientation, bool mirrored)
{
    int number = 0;
    switch (orientation) {
    case 1: number = kDirectionPictureFootFirst; break;
    case 2: number = kDirectionPictureRightEdgeFirst; break;
    case 3: number = kDirectionPictureHeadFirst; break;
    case 4: number = kDirectionPictureLeftEdgeFirst; break;
    default: return 0;
    }
    // The mirrored picture directly follows its plain one, an order LoadDirectionPicture relies on
    // too.
    return mirrored ? number + 1 : number;
}

void ShowDirectionPreview(QLabel* preview, int orientation, bool mirrored)
{
    if (!preview)
        return;
    const QPixmap picture = LoadDirectionPicture(DirectionPictureNumber(orientation, mirrored));
    preview->setScaledContents(false);
    preview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    preview->setMinimumSize(kDirectionPictureSize, kDirectionPictureSize);
    // An orientation outside 1 to 4 gets number 0; a number without a picture empties the preview.
    if (picture.isNull())
        preview->clear();
    else
        preview->setPixmap(picture);
}

int DarknessAfterStep(int position, int step, int minimum, int maximum, bool enabled)
{
    // std::clamp needs minimum <= maximum, so a reversed range leaves the position as it is, just
    // as a disabled track bar does.
    if (!enabled || minimum > maximum)
        return position;
    return std::clamp(position + step, minimum, maximum);
}

void SetupDarknessTrackBar(QSlider* trackBar)
{
    trackBar->setOrientation(Qt::Horizontal);
    trackBar->setRange(kDarknessMinimum, kDarknessMaximum);
    trackBar->setSingleStep(1);
    trackBar->setPageStep(1);
}

void StepDarkness(QSlider* trackBar, int step)
{
    if (!trackBar)
        return;
    trackBar->setValue(
        DarknessAfterStep(trackBar->value(), step, trackBar->minimum(), trackBar->maximum(), trackBar->isEnabled()));
}

QString DarknessCaption(const QString& caption, int position)
{
    QString text = caption;
    // The number goes in before the last character, so that a closing colon stays at the end:
    // "Darkness:" at 12 becomes "Darkness (12):". The lower bound of 0 covers an empty caption.
    text.insert(std::max<qsizetype>(0, text.size() - 1), QStringLiteral(" (%1)").arg(position));
    return text;
}

TClickablePicture* CreateDarknessPicture(bool darker, QSlider* trackBar, QWidget* parent)
{
    auto* picture = new TClickablePicture(parent);
    picture->setObjectName(darker ? QStringLiteral("imgDunkel") : QStringLiteral("imgHell"));
    picture->setPixmap(LoadDarknessPicture(darker));
    picture->setFixedSize(picture->pixmap().size());
    const int step = darker ? 1 : -1;
    // With the track bar as context the connection ends when it is destroyed, so the captured
    // pointer is not used after that.
    QObject::connect(picture, &TClickablePicture::clicked, trackBar, [trackBar, step] { StepDarkness(trackBar, step); });
    // Qt reports the second press of a quick pair as a double click, so this signal has to step as
    // well or fast clicking would lose steps.
    QObject::connect(picture, &TClickablePicture::doubleClicked, trackBar,
                     [trackBar, step] { StepDarkness(trackBar, step); });
    return picture;
}

int FactorySpeedIndex(TSpeedList list)
{
    switch (list) {
    case TSpeedList::Print: return TPrintDefaults::Druckgeschwindigkeit;
    case TSpeedList::Slew: return TPrintDefaults::Vorschubgeschwindigkeit;
    case TSpeedList::Backfeed: return TPrintDefaults::Rueckzuggeschwindigkeit;
    }
    return 0;
}

QStringList SpeedItems(TSpeedList list)
{
    static const char* const speeds[kSpeedItemCount] = {"  51", "  76", "102", "127", "152",
                                                         "203", "221", "245", "270", "305"};
    const QString unit = UnitMmPerSecond();
    QStringList items;
    for (const char* speed : speeds)
        items << WithUnit(QString::fromLatin1(speed), unit);
    // The factory value is used as a row of this list, so it has to stay below kSpeedItemCount.
    items[FactorySpeedIndex(list)] += QStringLiteral(" (*)");
    return items;
}

void FillSpeedComboBox(QComboBox* box, TSpeedList list)
{
    if (!box)
        return;
    box->clear();
    box->addItems(SpeedItems(list));
}

QString SpeedDefaultNote() { return GetTranslatedText("IDT_SPEEDDEFAULTNOTE"); }

TCutterFieldRule CutterFieldsOfPrintMode(int printMode)
{
    TCutterFieldRule rule;
    rule.countEnabled = printMode == kPrintModeTearOff || printMode == kPrintModeCutter;
    rule.pauseEnabled = printMode == kPrintModeCutter;
    return rule;
}

void ApplyPrintModeRule(int printMode, QSpinBox* count, QCheckBox* pause, bool groupEnabled)
{
    const TCutterFieldRule rule = CutterFieldsOfPrintMode(printMode);
    if (count) {
        count->setEnabled(rule.countEnabled && groupEnabled);
        // The value is cleared only when the mode rules the field out; a group that is merely
        // disabled keeps it.
        if (!rule.countEnabled)
            count->setValue(0);
    }
    if (pause) {
        pause->setEnabled(rule.pauseEnabled && groupEnabled);
        if (!rule.pauseEnabled)
            pause->setChecked(false);
    }
}

void CheckDirection(const TDirectionButtons& buttons, int orientation)
{
    QRadioButton* const byOrientation[] = {buttons.foot, buttons.rightEdge, buttons.head, buttons.leftEdge};
    // Orientation 1 stands at index 0; a number outside 1 to 4 leaves the buttons as they are.
    if (orientation >= 1 && orientation <= 4)
        byOrientation[orientation - 1]->setChecked(true);
}

int CheckedDirection(const TDirectionButtons& buttons)
{
    QRadioButton* const byOrientation[] = {buttons.foot, buttons.rightEdge, buttons.head, buttons.leftEdge};
    for (int i = 0; i < 4; ++i)
        if (byOrientation[i]->isChecked())
            return i + 1;
    return 0;
}

void SelectStoredItem(QComboBox* box, int value)
{
    // A value without a row shows as no selection, which lets StoredItemValue keep it: 12 in a
    // list of 10 rows selects nothing, and the stored 12 is handed back.
    box->setCurrentIndex(value >= 0 && value < box->count() ? value : -1);
}

std::uint8_t StoredItemValue(const QComboBox* box, std::uint8_t stored)
{
    return box->currentIndex() >= 0 ? std::uint8_t(box->currentIndex()) : stored;
}
