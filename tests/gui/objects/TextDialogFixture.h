#pragma once
// A label in a fake window (with the work bitmaps undo repaints) with one text object, the text dialog installed as the
// program installs it, a fixed screen-font list (DejaVu Sans, Liberation Sans,
// Liberation Mono) so that the font list is the same on every machine, and what OK
// wrote read back from the saved label file.

#include "common/ModalRunner.h"
#include "common/TestServices.h"
#include "document/Etikette.h"
#include "document/ViewFixture.h"
#include "gui/objects/TextDialog.h"
#include "model/DataField.h"
#include "model/ZebraFonts.h"

#include <QByteArray>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>

class QComboBox;
class QDialog;
class TGraphText;

namespace tvtest {

class TFixedScreenFonts : public TScreenFonts {
public:
    QStringList Fonts() const override;
    QString Substitute(const QString&) const override { return QString(); }
};

// The attributes of one element, name -> value.
using TAttributes = std::map<QString, QString>;

class TTextDialogFixture : public ::testing::Test {
protected:
    TTextDialogFixture();
    ~TTextDialogFixture() override;

    // A text object in the label: content of the type (a formula parsed, as loading
    // parses it), DejaVu Sans 5 mm, origin at (x, y), left aligned, orientation 1.
    TGraphText* AddText(const QString& name, const QString& content, TDataFieldTyp type = dftFesterWert,
                        double x = 20.0, double y = 10.0);

    // Opens ShowTextDialog on the text (the fixture's "TEXT" by default) and lets
    // drive work the form; the modal result.
    int Show(const std::function<void(TfrmText&)>& drive, int page = -1, TGraphText* object = nullptr);

    // The label file as it is saved now, and one element of an object read back from
    // it: "graphbase", "graphtext", "graphbarcodebase" or "datafield" (of a text or a
    // barcode).
    QByteArray SavedBytes();
    // The saved label as text, the database password blanked: its stored form is
    // scrambled with a random filler on every save.
    QString SavedLabel();
    TAttributes Saved(const char* element, const QString& objectName = QStringLiteral("TEXT"));

    TTestServices services;
    TFakeWindow window;
    TBitmap top{400, 30};
    TBitmap left{30, 300};
    TBitmap main{400, 300};
    TEtikette doc;
    TFixedScreenFonts fonts;
    TGraphText* text = nullptr;  // "TEXT": fixed "Abc"
};

// Shows a page of the form, so that keys can be typed into its controls.
void ShowPage(TfrmText& form, int page);

// The captions of a form by object name: its window title ("window"), tab pages,
// labels, buttons (not a tab bar's scroll arrows), group boxes, and the items of the
// lists given (list name and index).
using TCaptions = std::map<QString, QString>;
TCaptions FormCaptions(QDialog& form, std::initializer_list<const QComboBox*> lists = {});

// Collects the captions with collect in German, English and Russian and expects every
// control named, no caption empty or a translator key, and the Russian differing from
// the English (but on OK and the controls in sameEverywhere). The German and English
// captions, for further checks.
void ExpectCaptionsInThreeLanguages(const std::function<TCaptions()>& collect, TCaptions& german,
                                    TCaptions& english, const QStringList& sameEverywhere = {});
// The German and English help pages of each context hold the context's section.
void ExpectHelpSections(std::initializer_list<int> contexts);

}  // namespace tvtest
