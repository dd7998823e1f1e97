#pragma once
// Controls the text dialog and the text group dialog share: the checkable picture
// buttons of alignment (and orientation), the caption colour of the fixed-relation box
// and the style list switched off for printer fonts.

#include <QString>

class QCheckBox;
class QComboBox;
class QIcon;
class QToolButton;
class QWidget;

// Four lines of different lengths, aligned as the text alignment says (kTextAlignLeft,
// kTextAlignCenter, kTextAlignRight).
QIcon TextAlignmentPicture(int alignment);

// A checkable tool button that shows only its picture; the caption is its text and
// tool tip (what a screen reader says).
QToolButton* MakePictureButton(QWidget* parent, const QString& name, const QString& caption, const QIcon& picture);

// The caption of the fixed-relation box in the window-text colour while it is checked,
// red otherwise (unchecked or undetermined): height and width may then drift apart.
void ColourFixedRatioCaption(QCheckBox* box);

// The style list enabled (window colour) or disabled in the button-face colour, as it
// is for printer fonts, whose style is part of their name.
void EnableStyleList(QComboBox* list, bool enable);
