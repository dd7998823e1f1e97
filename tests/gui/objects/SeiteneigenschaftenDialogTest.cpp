// The label page dialog through its entry function and its three callers, on a label
// with a few objects and a printer list of two printers (300 and 203 dpi): what OK
// writes is read back from the saved label file.

#include "gui/objects/SeiteneigenschaftenDialog.h"

#include "common/MessageCapture.h"
#include "common/ModalRunner.h"
#include "common/TestServices.h"
#include "common/TestUtil.h"
#include "core/TranslatedText.h"
#include "core/ValueText.h"
#include "core/ZwEinstellungen.h"
#include "document/Etikette.h"
#include "gui/objects/ObjectDialogForms.h"
#include "gui/widgets/PrintControls.h"
#include "gui/widgets/SpinFields.h"
#include "labelfile/LabelFile.h"
#include "model/GraphLabel.h"
#include "model/GraphSync.h"
#include "model/GraphText.h"
#include "model/ObjectDialogs.h"
#include "platform/Translator.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using tvtest::ClickButton;
using tvtest::Control;

namespace {

using TAttributes = QMap<QString, QString>;

// Clicks a check box or radio button on its box, as a user does (a click beyond the
// end of its text would miss it).
void ClickBox(QWidget* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

// A double click as the mouse gives it: press, release, double click, release.
void DoubleClick(QWidget* widget)
{
    // The widget gets the events of a single click first and those of the double click after them,
    // so a control that reacts to both moves twice.
    QTest::mousePress(widget, Qt::LeftButton);
    QTest::mouseRelease(widget, Qt::LeftButton);
    QTest::mouseDClick(widget, Qt::LeftButton);
    QTest::mouseRelease(widget, Qt::LeftButton);
}

// The label page's attributes of the test label (every other one is written with its
// reading default: 0, FALSE or empty).
const TAttributes kPage = {
    {QStringLiteral("width"), QStringLiteral("100.000")},
    {QStringLiteral("height"), QStringLiteral("50.000")},
    {QStringLiteral("left"), QStringLiteral("2.000")},
    {QStringLiteral("space"), QStringLiteral("3.000")},
    {QStringLiteral("defaultdpi"), QStringLiteral("300")},
    {QStringLiteral("labelmaterial"), QStringLiteral("1")},
    {QStringLiteral("darknes"), QStringLiteral("20")},
    {QStringLiteral("slewspeed"), QStringLiteral("4")},
    {QStringLiteral("multilabels"), QStringLiteral("1")},
    {QStringLiteral("numcopies"), QStringLiteral("1")},
    {QStringLiteral("orientation"), QStringLiteral("1")},
    {QStringLiteral("borderwidthmm"), QStringLiteral("0.500")},
    {QStringLiteral("showtextborder"), QStringLiteral("TRUE")},
};

// Builds the label text from the given page attributes, one sync mark and four text objects. The
// objects are deliberately not in alphabetical order, so a sorted list can be told from one in
// file order, and Zeile alone has the font that the printer change test looks at.
QString LabelXml(const TAttributes& page)
{
    QString label = QStringLiteral("<label");
    // The values are escaped because some tests store text such as <b>x</b>, which would otherwise
    // break the XML.
    for (auto it = page.begin(); it != page.end(); ++it)
        label += QStringLiteral(" %1=\"%2\"").arg(it.key(), it.value().toHtmlEscaped());
    label += QStringLiteral("/>");
    // Both values go into one arg call, so a percent sign in the name could not be taken for the
    // second placeholder.
    const auto text = [](const char* name, const char* font) {
        return QStringLiteral("<object type=\"text\"><graphbase xposmm=\"2.000\" yposmm=\"2.000\" xsizemm=\"20.000\" "
                              "ysizemm=\"5.000\" name=\"%1\"/><graphtext font=\"%2\" fontsize=\"3.000\" "
                              "fontsizex=\"3.000\" align=\"0\" orientation=\"1\"><datafield datafieldtyp=\"0\" "
                              "data=\"12\"/></graphtext></object>")
            .arg(QLatin1String(name), QLatin1String(font));
    };
    return QStringLiteral("<labeldata>") + label +
           QStringLiteral("<object type=\"syncmarker\"><graphbase xposmm=\"1.000\" yposmm=\"2.000\" "
                          "xsizemm=\"3.000\" ysizemm=\"4.000\" name=\"SYNC\"/><graphsync/></object>") +
           text("Leer", "$ZebraFont0$") + text("Anzahl", "$ZebraFont0$") + text("Kopien", "$ZebraFont0$") +
           text("Zeile", "$ZebraFontA$") + QStringLiteral("</labeldata>");
}

// A node that does not exist has no attributes, so a missing element gives an empty map and not an
// error.
TAttributes Attributes(pugi::xml_node node)
{
    TAttributes attributes;
    for (pugi::xml_attribute a : node.attributes())
        attributes.insert(QString::fromUtf8(a.name()), QString::fromUtf8(a.value()));
    return attributes;
}

// Holds one label, a list of two printers and the program services. A test loads the label, drives
// the dialog through Run or RunThrough, and reads the outcome from a freshly saved file, so that
// the dialog, the label and the file writing are checked together.
class PageDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TTranslator::Instance().SetLanguage(TTranslator::German);
        printers.Clear();
        // The order matters to the tests: the printer list of the dialog starts with a default
        // entry at index 0, so Drucker 300 is index 1 and Drucker 203 is index 2.
        AddPrinter("Drucker 300", 300);
        AddPrinter("Drucker 203", 203);
        services.SetPrinters(&printers);
        // Print module mode locks many of the controls, so the tests start without it and the one
        // about that mode switches it on for itself.
        services.GetEinstellungen()->SetDruckModul(false);
        // Gives the second information caption a known text, which must come back when the box of
        // that caption is unticked.
        services.GetEinstellungen()->SetEtiInfo2Beschreib(QStringLiteral("Laminat der Firma"));
        InstallObjectDialogs();
        Load(kPage);
    }
    void TearDown() override
    {
        SetObjectDialogTable({});
        // The printer list is declared after the services and is therefore destroyed before them,
        // so the services must let go of it here.
        services.SetPrinters(nullptr);
        TTranslator::Instance().SetLanguage(TTranslator::German);
    }

    void AddPrinter(const char* name, int dpi)
    {
        auto* printer = new TZwPrinter();
        printer->SetName(QString::fromLatin1(name));
        printer->SetDpi(dpi);
        printers.Add(printer);
    }
    void Load(const TAttributes& page) { ASSERT_TRUE(doc.LoadFromXmlText(LabelXml(page))); }
    // The test label with these page attributes changed.
    void LoadWith(const TAttributes& changes)
    {
        // Inserting replaces the value of a key that is already there, so the changes win over
        // kPage, and attributes that kPage lacks are added.
        TAttributes page = kPage;
        for (auto it = changes.begin(); it != changes.end(); ++it)
            page.insert(it.key(), it.value());
        Load(page);
    }

    // Opens the dialog on page through the entry, drives it and gives its result.
    int Run(int page, const std::function<void(TfrmSeiteneigenschaften&)>& drive)
    {
        // Takes the direct way into the dialog. The tests of the other callers use RunThrough with
        // their own opening call.
        return RunThrough([&] { return ShowSeiteneigenschaftenDialog(&doc, page); }, drive);
    }
    // Keeps the modal runner alive exactly as long as the opening call. A dialog of another class
    // fails the check, and as that check returns from the handler only, the opening call still
    // comes to its end.
    int RunThrough(const std::function<int()>& open, const std::function<void(TfrmSeiteneigenschaften&)>& drive)
    {
        tvtest::TScopedModalRunner runner([&](QDialog& dialog) {
            auto* form = qobject_cast<TfrmSeiteneigenschaften*>(&dialog);
            ASSERT_NE(form, nullptr);
            // An empty function means that the dialog is just opened and left to the runner.
            if (drive)
                drive(*form);
        });
        return open();
    }
    // Has the signature of a drive function, so a test can pass it to Run as it is when it wants
    // to confirm without edits.
    static void Ok(TfrmSeiteneigenschaften& form) { ClickButton(form, QStringLiteral("cmdOk")); }

    QByteArray SavedBytes()
    {
        // Each save goes to the same file, so the bytes returned are those of the latest state of
        // the label.
        const QString path = tvtest::TestHome() + QStringLiteral("/page.tv");
        EXPECT_TRUE(doc.SaveToFile(path));
        return tvtest::ReadFileBytes(path);
    }
    // The saved file as text for comparing two saves: the database password is
    // scrambled afresh by every save, so it is left out.
    QString SavedText()
    {
        const QByteArray bytes = SavedBytes();
        // The file holds UTF-16 text with two bytes per unit, hence half the byte count as length.
        QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
        static const QRegularExpression password(QStringLiteral(" password=\"[^\"]*\""));
        return text.replace(password, QString());
    }
    // The saved "label" element's attributes, and the sync mark's "graphbase" ones.
    TAttributes SavedLabel() { return SavedElement(false); }
    // Finds the mark by its object type and not by its name. An empty map comes back when there is
    // none.
    TAttributes SavedSyncMark() { return SavedElement(true); }
    // Saves and loads the label anew on each call, so the result shows the label at that moment. A
    // test that needs an earlier state must keep the map it got then.
    TAttributes SavedElement(bool syncMark)
    {
        IXMLDocument file = LoadLabelFile(SavedBytes());
        if (!file)
            return {};
        pugi::xml_node root = file->DocumentElement()->Node();
        if (!syncMark)
            return Attributes(root.child("label"));
        for (pugi::xml_node object : root.children("object"))
            if (QLatin1String(object.attribute("type").value()) == QLatin1String("syncmarker"))
                return Attributes(object.child("graphbase"));
        return {};
    }

    tvtest::TTestServices services;
    TZwPrinters printers;
    TEtikette doc;
};

// Every caption a user reads: window, pages, groups, labels, buttons, list items.
QStringList VisibleCaptions(TfrmSeiteneigenschaften& form)
{
    // The captions are gathered in the same order for each language, because the translation test
    // compares two of these lists entry by entry.
    QStringList captions{form.windowTitle()};
    for (int i = 0; i < form.PageControl->count(); ++i)
        captions << form.PageControl->tabText(i);
    for (QGroupBox* group : form.findChildren<QGroupBox*>())
        captions << group->title();
    // Buttons without text are passed over, except check boxes by their name prefix: theirs is
    // kept even when empty, so that a missing caption makes the test fail.
    for (QAbstractButton* button : form.findChildren<QAbstractButton*>())
        if (!button->text().isEmpty() || button->objectName().startsWith(QLatin1String("chk")))
            captions << button->text();
    // A note the dialog hides while it has nothing to say is no caption.
    for (QLabel* label : form.findChildren<QLabel*>())
        if (label->objectName().startsWith(QLatin1String("lbl")) && !label->isHidden())
            captions << label->text();
    // Only lists whose items are words are read here. The speed lists are left out.
    for (QComboBox* list : {form.cboDruckverfahren, form.cboEtikettenmaterial, form.cboDruckmodus})
        for (int i = 0; i < list->count(); ++i)
            captions << list->itemText(i);
    // The first entry is the translated default, and the ones after it are printer names, which
    // have no translation.
    captions << form.cboDrucker->itemText(0);
    return captions;
}

}  // namespace

// ---- Writing every value ----------------------------------------------------------

TEST_F(PageDialogTest, OkWritesEveryFieldIntoItsAttribute)
{
    const QString remark = QStringLiteral("Zeile 1\nZeile 2");
    // The values are chosen to differ from those in kPage, so an attribute with the expected text
    // must have been written by this run. The loop over the cases below checks that for each of
    // them.
    const int result = Run(-1, [&](TfrmSeiteneigenschaften& f) {
        f.edtEtiBreite->setValue(123.45);
        f.edtEtiHoehe->setValue(67.8);
        f.edtEtiRandLinks->setValue(4.5);
        f.edtEtiAbstand->setValue(2.25);
        f.edtEtiTopPosition->setValue(-5.3);
        f.edtNutzen->setValue(3);
        f.edtXVersatz->setValue(1.5);
        f.edtKopien->setValue(7);
        f.edtLeeretiketten->setValue(2);
        f.chkSynchPrintable->setChecked(true);
        f.edtSynchXPos->setValue(5.5);
        f.edtSynchYPos->setValue(6.25);
        f.edtSynchBreite->setValue(7.75);
        f.edtSynchHoehe->setValue(8.1);
        f.chkBorderPrintable->setChecked(true);
        f.edtBorderLineWidth->setValue(0.75);
        f.edtBorderCornerRadius->setValue(2.5);
        f.cboDruckverfahren->setCurrentIndex(1);
        // The mode is set before the pause and the count, because choosing a mode can clear both
        // of them. With the cutter mode both fields remain usable.
        f.cboDruckmodus->setCurrentIndex(kPrintModeCutter);
        f.cboEtikettenmaterial->setCurrentIndex(3);
        f.tbSchwaerzung->setValue(27);
        f.chkPause->setChecked(true);
        f.edtAnzahl->setValue(12);
        // For the speed lists the index itself is what gets stored, so indexes 5, 9 and 2 appear
        // in the file as these very numbers.
        f.cboDruckgeschwindigkeit->setCurrentIndex(5);
        f.cboVorschubgeschwindigkeit->setCurrentIndex(9);
        f.cboRueckzuggeschwindigkeit->setCurrentIndex(2);
        // Head first is stored as orientation 3, while the label was loaded with 1.
        f.rbKopfVoraus->setChecked(true);
        f.chkGespiegelt->setChecked(true);
        f.memFolie->setPlainText(QStringLiteral("Folie X"));
        f.memLaminat->setPlainText(QStringLiteral("Laminat X"));
        f.memFarbband->setPlainText(QStringLiteral("Farbband X"));
        f.memStanze->setPlainText(QStringLiteral("Stanze X"));
        f.memBemerkung->setPlainText(remark);
        // Index 2 is the second printer, as index 0 is the default entry.
        f.cboDrucker->setCurrentIndex(2);
        // The box is ticked before its text is set, since an unticked box stands for the caption
        // from the settings and not for one of the label's own.
        for (int i = 0; i < 5; ++i) {
            f.chkInfoFeld[std::size_t(i)]->setChecked(true);
            f.edtInfoFeld[std::size_t(i)]->setText(QStringLiteral("Eigen %1").arg(i + 1));
        }
        // On a list that cannot be edited, setCurrentText selects the entry with that text and
        // does nothing if there is none, so the three objects must exist in the label.
        f.cboVorgAnzEtiketten->setCurrentText(QStringLiteral("Anzahl"));
        f.cboVorgAnzProSerienr->setCurrentText(QStringLiteral("Kopien"));
        f.cboVorgAnzLeeretiketten->setCurrentText(QStringLiteral("Leer"));
        Ok(f);
    });
    EXPECT_EQ(result, int(mrOk));

    const TAttributes label = SavedLabel();
    // The top position shows the number format for negative values: -5.3 is split into its floor
    // -6 and the fraction 0.7 and so reads -6.700.
    const struct {
        const char* attribute;
        QString expected;
    } labelCases[] = {
        {"width", QStringLiteral("123.450")},
        {"height", QStringLiteral("67.800")},
        {"left", QStringLiteral("4.500")},
        {"space", QStringLiteral("2.250")},
        // Negative numbers are written as floor and non-negative fraction.
        {"labeltop", QStringLiteral("-6.700")},
        {"multilabels", QStringLiteral("3")},
        {"xoffset", QStringLiteral("1.500")},
        {"numcopies", QStringLiteral("7")},
        {"emptylabels", QStringLiteral("2")},
        {"showborder", QStringLiteral("TRUE")},
        {"borderwidthmm", QStringLiteral("0.750")},
        {"borderradiusmm", QStringLiteral("2.500")},
        {"printtype", QStringLiteral("1")},
        {"printmode", QStringLiteral("3")},
        {"labelmaterial", QStringLiteral("3")},
        {"darknes", QStringLiteral("27")},
        {"cutterpause", QStringLiteral("TRUE")},
        {"cuttercount", QStringLiteral("12")},
        {"printspeed", QStringLiteral("5")},
        {"slewspeed", QStringLiteral("9")},
        {"backfeedspeed", QStringLiteral("2")},
        {"orientation", QStringLiteral("3")},
        {"horizmirror", QStringLiteral("TRUE")},
        {"folie", QStringLiteral("Folie X")},
        {"laminat", QStringLiteral("Laminat X")},
        {"farbband", QStringLiteral("Farbband X")},
        {"stanze", QStringLiteral("Stanze X")},
        // The line feed survives (escaped as the file escapes control characters).
        {"bemerkung", EscapeText(remark)},
        {"standarddrucker", QStringLiteral("Drucker 203")},
        {"labelspecinfo1", QStringLiteral("TRUE")},
        {"labelspecinfo2", QStringLiteral("TRUE")},
        {"labelspecinfo3", QStringLiteral("TRUE")},
        {"labelspecinfo4", QStringLiteral("TRUE")},
        {"labelspecinfo5", QStringLiteral("TRUE")},
        {"labelspecinfo1data", QStringLiteral("Eigen 1")},
        {"labelspecinfo2data", QStringLiteral("Eigen 2")},
        {"labelspecinfo3data", QStringLiteral("Eigen 3")},
        {"labelspecinfo4data", QStringLiteral("Eigen 4")},
        {"labelspecinfo5data", QStringLiteral("Eigen 5")},
        {"numlabels_field", QStringLiteral("Anzahl")},
        {"copylabels_field", QStringLiteral("Kopien")},
        {"blanklabels_field", QStringLiteral("Leer")},
    };
    for (const auto& c : labelCases) {
        // The default text separates an attribute that was not written from one written empty,
        // which value alone would return alike.
        const QString name = QLatin1String(c.attribute);
        EXPECT_EQ(label.value(name, QStringLiteral("<missing>")), c.expected) << c.attribute;
        // The test sets what the label did not hold.
        EXPECT_NE(kPage.value(name), c.expected) << c.attribute;
    }
    // In memory the remark has its real line feed. Only the file carries the escaped form.
    EXPECT_EQ(doc.GetBemerkung(), remark);

    // The sync mark fields are not part of the label element. They end up in the position, size
    // and printable attributes of the mark object itself.
    const TAttributes sync = SavedSyncMark();
    const struct {
        const char* attribute;
        const char* expected;
    } syncCases[] = {
        {"xposmm", "5.500"}, {"yposmm", "6.250"}, {"xsizemm", "7.750"}, {"ysizemm", "8.100"}, {"printable", "TRUE"},
    };
    for (const auto& c : syncCases)
        EXPECT_EQ(sync.value(QLatin1String(c.attribute)), QLatin1String(c.expected)) << c.attribute;
}

// Compares whole saved texts, so a change in any attribute would be noticed, including those
// without a field in the dialog.
TEST_F(PageDialogTest, OkWithoutChangesIsOneUndoStepAndCancelWritesNothing)
{
    const QString before = SavedText();
    ASSERT_FALSE(doc.CanUndo());

    // Cancel, Escape and the close button after changing fields write nothing.
    const std::function<void(TfrmSeiteneigenschaften&)> ends[] = {
        [](TfrmSeiteneigenschaften& f) { ClickButton(f, QStringLiteral("cmdAbbrechen")); },
        [](TfrmSeiteneigenschaften& f) { tvtest::PressEscape(f); },
        [](TfrmSeiteneigenschaften& f) { f.close(); },
    };
    // The label is not loaded again between the endings. That works because each pass first proves
    // that the text is unchanged and that nothing can be undone.
    for (const auto& end : ends) {
        EXPECT_EQ(Run(-1,
                      [&](TfrmSeiteneigenschaften& f) {
                          // The edits touch several pages and kinds of control: a length, a check
                          // box, a memo, a list and an information box.
                          f.edtEtiBreite->setValue(12.0);
                          f.chkSynchPrintable->setChecked(true);
                          f.memBemerkung->setPlainText(QStringLiteral("x"));
                          f.cboDrucker->setCurrentIndex(1);
                          f.chkInfoFeld[0]->setChecked(true);
                          end(f);
                      }),
                  int(mrCancel));
        EXPECT_EQ(SavedText(), before);
        EXPECT_FALSE(doc.CanUndo());
    }

    EXPECT_EQ(Run(-1, Ok), int(mrOk));
    EXPECT_EQ(SavedText(), before);  // every value written back as it was
    ASSERT_TRUE(doc.CanUndo());
    // If a single Undo leaves nothing more to undo, OK made exactly one step.
    doc.Undo();
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_EQ(SavedText(), before);
}

// Fields with a range pull a stored value to their nearest limit, and OK then writes that limit,
// such as 999 for a width of 1500 or 30 for a darkness of 45. Lists cannot show an unknown value,
// so they must leave it alone.
TEST_F(PageDialogTest, StoredValuesOutsideTheRangesAreClampedAndListsOutsideTheirItemsKept)
{
    // A hand-made file: lengths and counts beyond the fields, list values beyond the
    // lists' items.
    const struct {
        const char* attribute;
        const char* stored;
        const char* written;
    } cases[] = {
        {"width", "1500.000", "999.000"},
        {"labeltop", "9.000", "5.300"},
        {"darknes", "45", "30"},
        {"multilabels", "0", "1"},
        // A list without a selection writes the stored value back, never -1 as a byte.
        {"printtype", "7", "7"},
        {"printmode", "9", "9"},
        {"labelmaterial", "200", "200"},
        {"printspeed", "12", "12"},
        {"slewspeed", "255", "255"},
        {"backfeedspeed", "10", "10"},
    };
    TAttributes stored;
    // The same table feeds the loading and the check afterwards, so a new case needs just one row.
    for (const auto& c : cases)
        stored.insert(QLatin1String(c.attribute), QLatin1String(c.stored));
    LoadWith(stored);
    EXPECT_EQ(Run(-1,
                  [](TfrmSeiteneigenschaften& f) {
                      // An index of -1 is how a list shows that the stored value matches none of
                      // its items. The check proves that the kept values really come from this
                      // situation.
                      for (QComboBox* list : {f.cboDruckverfahren, f.cboDruckmodus, f.cboEtikettenmaterial,
                                              f.cboDruckgeschwindigkeit, f.cboVorschubgeschwindigkeit,
                                              f.cboRueckzuggeschwindigkeit})
                          EXPECT_EQ(list->currentIndex(), -1) << qPrintable(list->objectName());
                      Ok(f);
                  }),
              int(mrOk));
    const TAttributes label = SavedLabel();
    // For the lists the written text equals the stored one, and for the clamped fields it is the
    // limit that was passed.
    for (const auto& c : cases)
        EXPECT_EQ(label.value(QLatin1String(c.attribute)), QLatin1String(c.written)) << c.attribute;
}

// A plain text edit hands its text back with bare line feeds, so a stored CR LF would be lost if
// an untouched memo were written from the control. The folie text must therefore survive OK with
// both characters.
TEST_F(PageDialogTest, MemoTextsKeepTheirLineEnds)
{
    // The file spells control characters as a backslash and two hex digits, so the text reads CR
    // LF in the first memo and a single LF in the second. The next check makes sure that loading
    // decoded them.
    LoadWith({{QStringLiteral("folie"), QStringLiteral("a\\0D\\0Ab")}, {QStringLiteral("laminat"), QStringLiteral("c\\0Ad")}});
    ASSERT_EQ(doc.GetFolie(), QStringLiteral("a\r\nb"));
    EXPECT_EQ(Run(-1,
                  [](TfrmSeiteneigenschaften& f) {
                      f.memFarbband->setPlainText(QStringLiteral("e\nf"));
                      Ok(f);
                  }),
              int(mrOk));
    EXPECT_EQ(doc.GetFolie(), QStringLiteral("a\r\nb"));
    EXPECT_EQ(doc.GetLaminat(), QStringLiteral("c\nd"));
    EXPECT_EQ(doc.GetFarbband(), QStringLiteral("e\nf"));
}

// ---- Label size and sync mark pages -------------------------------------------------

TEST_F(PageDialogTest, SyncMarkFieldsFollowPrintableAndAreWrittenWhenDisabled)
{
    LoadWith({{QStringLiteral("showborder"), QStringLiteral("TRUE")}});
    // The mark is made printable before the dialog opens, so that its fields start enabled and the
    // click below has something to disable.
    doc.SetSyncMarkPrintable(true);
    EXPECT_EQ(Run(1,
                  [](TfrmSeiteneigenschaften& f) {
                      const QList<TFloatSpinField*> syncFields{f.edtSynchBreite, f.edtSynchHoehe, f.edtSynchXPos,
                                                               f.edtSynchYPos};
                      for (TFloatSpinField* field : syncFields)
                          EXPECT_TRUE(field->isEnabled());
                      EXPECT_TRUE(f.edtBorderLineWidth->isEnabled());
                      // This value is entered while the field is enabled and the Y position later
                      // while it is disabled. Both must be written.
                      f.edtSynchXPos->setValue(9.5);
                      // A mouse click goes the way of a user, including the signals that switch
                      // the dependent fields.
                      ClickBox(f.chkSynchPrintable);
                      for (TFloatSpinField* field : syncFields)
                          EXPECT_FALSE(field->isEnabled()) << qPrintable(field->objectName());
                      // The frame follows the same rule as the mark: without printing, its line
                      // width and corner radius cannot be edited.
                      ClickBox(f.chkBorderPrintable);
                      EXPECT_FALSE(f.edtBorderLineWidth->isEnabled());
                      EXPECT_FALSE(f.edtBorderCornerRadius->isEnabled());
                      f.edtSynchYPos->setValue(8.25);  // a disabled field still holds a value
                      Ok(f);
                  }),
              int(mrOk));
    // Printable is FALSE and yet both positions have changed. Being disabled does not keep the
    // fields of the mark from being written, unlike the controls locked by print module mode.
    const TAttributes sync = SavedSyncMark();
    EXPECT_EQ(sync.value(QStringLiteral("printable")), QStringLiteral("FALSE"));
    EXPECT_EQ(sync.value(QStringLiteral("xposmm")), QStringLiteral("9.500"));
    EXPECT_EQ(sync.value(QStringLiteral("yposmm")), QStringLiteral("8.250"));
    EXPECT_EQ(SavedLabel().value(QStringLiteral("showborder")), QStringLiteral("FALSE"));
}

// In this mode OK must skip the locked controls altogether. Width 1500 and orientation 7 lie
// outside what the dialog can show and would come out as 999 and 1 if they were written back from
// the controls.
TEST_F(PageDialogTest, PrintModuleModeLocksTheLayoutControlsAndKeepsTheirValues)
{
    services.GetEinstellungen()->SetDruckModul(true);
    // A width the field could not hold stays as it is.
    LoadWith({{QStringLiteral("width"), QStringLiteral("1500.000")},
              {QStringLiteral("printmode"), QStringLiteral("2")},
              {QStringLiteral("orientation"), QStringLiteral("7")},
              {QStringLiteral("folie"), QStringLiteral("Folie")}});
    // Taken from the loaded label before the dialog opens, this map later serves as the expected
    // result with a single entry replaced.
    TAttributes before = SavedLabel();
    EXPECT_EQ(Run(-1,
                  [](TfrmSeiteneigenschaften& f) {
                      // These controls define the layout: size, number across, print method and
                      // mode, direction, mirroring and the four material memos.
                      const QList<QWidget*> locked{f.edtEtiBreite, f.edtEtiHoehe,   f.edtNutzen,     f.cboDruckverfahren,
                                                   f.cboDruckmodus, f.rbFussVoraus, f.rbRechtsVoraus, f.rbKopfVoraus,
                                                   f.rbLinksVoraus, f.chkGespiegelt, f.memFolie,      f.memLaminat,
                                                   f.memFarbband,  f.memStanze};
                      for (QWidget* control : locked) {
                          EXPECT_FALSE(control->isEnabled()) << qPrintable(control->objectName());
                      }
                      // The fields a print operator may still need stay open, among them the
                      // margin, the copies, the printer and the remark.
                      const QList<QWidget*> open{f.edtEtiRandLinks, f.edtEtiAbstand, f.edtKopien, f.cboDrucker,
                                                 f.cboEtikettenmaterial, f.tbSchwaerzung, f.memBemerkung};
                      for (QWidget* control : open)
                          EXPECT_TRUE(control->isEnabled()) << qPrintable(control->objectName());
                      // What a program could still set in the locked controls is not written.
                      f.edtEtiBreite->setValue(10);
                      // Setting a value from code works on disabled controls too, so these calls
                      // give the controls contents that OK would write if it did not check the
                      // mode.
                      f.edtEtiHoehe->setValue(11);
                      f.edtNutzen->setValue(4);
                      f.cboDruckverfahren->setCurrentIndex(1);
                      f.cboDruckmodus->setCurrentIndex(0);
                      f.rbLinksVoraus->setChecked(true);
                      f.chkGespiegelt->setChecked(true);
                      f.memFolie->setPlainText(QStringLiteral("anders"));
                      f.memBemerkung->setPlainText(QStringLiteral("Bemerkung"));
                      Ok(f);
                  }),
              int(mrOk));
    // The whole map is compared, so an attribute that appeared, vanished or changed besides the
    // remark would fail the test.
    before.insert(QStringLiteral("bemerkung"), QStringLiteral("Bemerkung"));
    EXPECT_EQ(SavedLabel(), before) << "only the remark changed";
}

// ---- Print control and direction pages ------------------------------------------------

TEST_F(PageDialogTest, PrinterListSelectsTheStandardPrinterOrWarnsThatItIsGone)
{
    // One stored printer name with the list index it must select and whether opening the dialog
    // must warn.
    struct Case {
        const char* stored;
        int selected;
        bool warned;
    };
    // An empty name means the default entry and is no reason to warn. The name with angle brackets
    // checks that the message shows it as stored.
    const Case cases[] = {
        {"", 0, false},
        {"Drucker 203", 2, false},
        {"drucker 203", 0, true},  // names compare exactly
        {"Entfernt", 0, true},
        {"<b>x</b>", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        doc.SetStandardPrinterName(QString::fromUtf8(c.stored));
        // The capture is created anew in each pass and before the dialog opens, as the warning
        // comes while it is being opened.
        tvtest::TMessageCapture messages;
        EXPECT_EQ(Run(2,
                      [&](TfrmSeiteneigenschaften& f) {
                          ASSERT_EQ(f.cboDrucker->count(), 3);
                          EXPECT_EQ(f.cboDrucker->itemText(0), QStringLiteral("Trivanta Standarddrucker"));
                          EXPECT_EQ(f.cboDrucker->itemText(1), QStringLiteral("Drucker 300"));
                          EXPECT_EQ(f.cboDrucker->currentIndex(), c.selected);
                          Ok(f);
                      }),
                  int(mrOk));
        ASSERT_EQ(messages.texts.size(), c.warned ? 1 : 0);
        if (c.warned) {
            // The expected text is built from the same translation entry, and the check after it
            // makes sure that the name really got into it.
            EXPECT_EQ(messages.texts[0],
                      FormatTranslatedText(QStringLiteral("IDT_DRUCKEREXISTIERTNICHT"), {QString::fromUtf8(c.stored)}));
            EXPECT_TRUE(messages.texts[0].contains(QString::fromUtf8(c.stored)));
            EXPECT_EQ(messages.captions[0], QStringLiteral("Seiteneigenschaften"));  // the dialog's own caption
            EXPECT_EQ(messages.icons[0], TMsgIcon::Warning);
        }
        // The default entry stores an empty name.
        EXPECT_EQ(SavedLabel().value(QStringLiteral("standarddrucker")),
                  c.selected == 0 ? QString() : QString::fromUtf8(c.stored));
    }

    // The list is opened again in English to see that its first entry is translated and not a
    // fixed text.
    TTranslator::Instance().SetLanguage(TTranslator::English);
    Run(2, [](TfrmSeiteneigenschaften& f) {
        EXPECT_EQ(f.cboDrucker->itemText(0), QStringLiteral("Trivanta Default Printer"));
    });
}

// The count and the pause depend on the print mode. Cutter allows both, tear-off allows just the
// count, and the other three modes tested allow neither and reset them to 0 and unticked.
TEST_F(PageDialogTest, PrintModeRuleOnTheCutterFields)
{
    // Opening with peel off: the rule runs first, the stored cutter values show as stored.
    LoadWith({{QStringLiteral("printmode"), QStringLiteral("1")},
              {QStringLiteral("cutterpause"), QStringLiteral("TRUE")},
              {QStringLiteral("cuttercount"), QStringLiteral("7")}});
    // The label was loaded with a mode that disables both fields, yet they show 7 and ticked:
    // opening must not lose stored values merely because the mode does not use them.
    Run(2, [](TfrmSeiteneigenschaften& f) {
        EXPECT_FALSE(f.edtAnzahl->isEnabled());
        EXPECT_FALSE(f.chkPause->isEnabled());
        EXPECT_EQ(f.edtAnzahl->value(), 7);
        EXPECT_TRUE(f.chkPause->isChecked());

        // A mode to choose and the state of the count and the pause that must follow from it.
        struct Step {
            int mode;
            bool countEnabled;
            int count;
            bool pauseEnabled;
            bool pauseChecked;
        };
        // Each step starts from count 5 and the pause ticked where the fields allow it.
        const Step steps[] = {
            {kPrintModeCutter, true, 5, true, true},      {kPrintModePeelOff, false, 0, false, false},
            {kPrintModeCutter, true, 5, true, true},      {kPrintModeTearOff, true, 5, false, false},
            {kPrintModeRewind, false, 0, false, false},   {kPrintModeApplicator, false, 0, false, false},
        };
        // Neighbouring steps have different modes, because a list reports a change only when its
        // index really changes. Putting the same mode twice in a row would leave the rule without
        // a trigger.
        for (const Step& s : steps) {
            SCOPED_TRACE(s.mode);
            // Both values are put back before the mode changes, so that a 0 or an unticked box
            // afterwards comes from this step and not from the one before.
            f.edtAnzahl->setValue(5);
            f.chkPause->setChecked(true);
            f.cboDruckmodus->setCurrentIndex(s.mode);
            EXPECT_EQ(f.edtAnzahl->isEnabled(), s.countEnabled);
            EXPECT_EQ(f.edtAnzahl->value(), s.count);
            EXPECT_EQ(f.chkPause->isEnabled(), s.pauseEnabled);
            EXPECT_EQ(f.chkPause->isChecked(), s.pauseChecked);
        }
    });
}

// The bright picture lowers the darkness by one per click and the dark picture raises it, both
// stopping at the ends 10 and 30. The label text must follow the slider.
TEST_F(PageDialogTest, DarknessPicturesStepWithinTheRangeAndTheLabelShowsThePosition)
{
    EXPECT_EQ(Run(2,
                  [](TfrmSeiteneigenschaften& f) {
                      EXPECT_EQ(f.tbSchwaerzung->minimum(), 10);
                      EXPECT_EQ(f.tbSchwaerzung->maximum(), 30);
                      EXPECT_EQ(f.lblSchwaerzung->text(), QString::fromUtf8("Schwärzung (20):"));
                      // One click leads from 11 to the minimum of 10. The further single and
                      // double clicks must have no effect.
                      f.tbSchwaerzung->setValue(11);
                      QTest::mouseClick(f.imgHell, Qt::LeftButton);
                      EXPECT_EQ(f.tbSchwaerzung->value(), 10);
                      QTest::mouseClick(f.imgHell, Qt::LeftButton);
                      DoubleClick(f.imgHell);
                      EXPECT_EQ(f.tbSchwaerzung->value(), 10);
                      EXPECT_EQ(f.lblSchwaerzung->text(), QString::fromUtf8("Schwärzung (10):"));
                      // A double click counts as two steps, so 28 becomes 30. One more click
                      // checks the upper end.
                      f.tbSchwaerzung->setValue(28);
                      DoubleClick(f.imgDunkel);  // two steps
                      EXPECT_EQ(f.tbSchwaerzung->value(), 30);
                      QTest::mouseClick(f.imgDunkel, Qt::LeftButton);
                      EXPECT_EQ(f.tbSchwaerzung->value(), 30);
                      Ok(f);
                  }),
              int(mrOk));
    EXPECT_EQ(SavedLabel().value(QStringLiteral("darknes")), QStringLiteral("30"));

    TTranslator::Instance().SetLanguage(TTranslator::English);
    // The dialog opens on the label just confirmed, so the English caption shows 30 and not the 20
    // the label was loaded with.
    Run(2, [](TfrmSeiteneigenschaften& f) {
        EXPECT_EQ(f.lblSchwaerzung->text(), QStringLiteral("Blackening (30):"));
    });
}

// Four directions with and without mirroring give eight pictures. Mirroring changes the picture
// and its own attribute but not the orientation number.
TEST_F(PageDialogTest, DirectionButtonsShowTheirPictureAndWriteTheirOrientation)
{
    struct Case {
        const char* button;
        bool mirrored;
        int picture;
        const char* orientation;
    };
    // The pictures come in pairs: the mirrored one has the number after the plain one, such as 582
    // and 583 for head first.
    const Case cases[] = {
        {"rbFussVoraus", false, 580, "1"},   {"rbFussVoraus", true, 581, "1"},
        {"rbKopfVoraus", false, 582, "3"},   {"rbKopfVoraus", true, 583, "3"},
        {"rbLinksVoraus", false, 584, "4"},  {"rbLinksVoraus", true, 585, "4"},
        {"rbRechtsVoraus", false, 586, "2"}, {"rbRechtsVoraus", true, 587, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        // Open on another direction, so that the button's click changes it.
        LoadWith({{QStringLiteral("orientation"), QLatin1String(c.button) == QLatin1String("rbKopfVoraus")
                                                      ? QStringLiteral("1")
                                                      : QStringLiteral("3")}});
        EXPECT_EQ(Run(3,
                      [&](TfrmSeiteneigenschaften& f) {
                          ClickBox(Control<QRadioButton>(f, QLatin1String(c.button)));
                          // The label is loaded anew in each pass without the mirror attribute, so
                          // the box starts unticked and one click ticks it.
                          if (c.mirrored)
                              ClickBox(f.chkGespiegelt);
                          // The picture unscaled in the top-left corner of the preview.
                          EXPECT_EQ(f.imgPreview->pixmap().toImage(), LoadDirectionPicture(c.picture).toImage());
                          Ok(f);
                      }),
                  int(mrOk));
        // Orientation and mirroring are read from one saved state, so that they belong to the same
        // run.
        const TAttributes label = SavedLabel();
        EXPECT_EQ(label.value(QStringLiteral("orientation")), QLatin1String(c.orientation));
        EXPECT_EQ(label.value(QStringLiteral("horizmirror")), c.mirrored ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    }

    // A stored direction outside 1..4 opens on "Fuss voraus", which OK then writes.
    LoadWith({{QStringLiteral("orientation"), QStringLiteral("0")}, {QStringLiteral("horizmirror"), QStringLiteral("TRUE")}});
    // Orientation 0 falls back to the first direction, but the stored mirroring is kept, which
    // together give picture 581.
    Run(3, [](TfrmSeiteneigenschaften& f) {
        EXPECT_TRUE(f.rbFussVoraus->isChecked());
        EXPECT_TRUE(f.chkGespiegelt->isChecked());
        EXPECT_EQ(f.imgPreview->pixmap().toImage(), LoadDirectionPicture(581).toImage());
        Ok(f);
    });
    EXPECT_EQ(SavedLabel().value(QStringLiteral("orientation")), QStringLiteral("1"));
}

// ---- Count sources and information pages -------------------------------------------

TEST_F(PageDialogTest, CountSourcesListTheObjectsAndClearWithDelete)
{
    // The copies source names an object that was deleted.
    LoadWith({{QStringLiteral("numlabels_field"), QStringLiteral("Anzahl")},
              {QStringLiteral("copylabels_field"), QStringLiteral("Weg")},
              {QStringLiteral("blanklabels_field"), QStringLiteral("leer")}});
    // The three stored sources cover three ways to end up empty: a name cleared by the user, the
    // name of an object that is gone, and a name that differs in case from the object.
    EXPECT_EQ(Run(4,
                  [](TfrmSeiteneigenschaften& f) {
                      // The objects stand in the file as Leer, Anzahl, Kopien and Zeile, so this
                      // order proves sorting. The sync mark is not offered.
                      const QStringList sorted{QStringLiteral("Anzahl"), QStringLiteral("Kopien"),
                                               QStringLiteral("Leer"), QStringLiteral("Zeile")};
                      for (QComboBox* list : {f.cboVorgAnzEtiketten, f.cboVorgAnzProSerienr, f.cboVorgAnzLeeretiketten}) {
                          // Without free typing, the Delete key is the way to get back to no
                          // source at all.
                          EXPECT_FALSE(list->isEditable());
                          QStringList items;
                          for (int i = 0; i < list->count(); ++i)
                              items << list->itemText(i);
                          EXPECT_EQ(items, sorted) << qPrintable(list->objectName());
                      }
                      EXPECT_EQ(f.cboVorgAnzEtiketten->currentText(), QStringLiteral("Anzahl"));
                      EXPECT_EQ(f.cboVorgAnzProSerienr->currentIndex(), -1);
                      EXPECT_EQ(f.cboVorgAnzLeeretiketten->currentIndex(), -1);  // names compare exactly
                      // The key is sent to the list with the focus on it, as it would be for a
                      // user.
                      f.cboVorgAnzEtiketten->setFocus();
                      QTest::keyClick(f.cboVorgAnzEtiketten, Qt::Key_Delete);
                      EXPECT_EQ(f.cboVorgAnzEtiketten->currentIndex(), -1);
                      Ok(f);
                  }),
              int(mrOk));
    // A list without a selection is written as an empty text, so the names that matched no object
    // do not stay in the file. The default text would reveal an attribute that was left out.
    const TAttributes label = SavedLabel();
    EXPECT_EQ(label.value(QStringLiteral("numlabels_field"), QStringLiteral("<missing>")), QString());
    EXPECT_EQ(label.value(QStringLiteral("copylabels_field"), QStringLiteral("<missing>")), QString());
    EXPECT_EQ(label.value(QStringLiteral("blanklabels_field"), QStringLiteral("<missing>")), QString());
}

// Each information box decides where a caption comes from: ticked takes the text stored in the
// label, unticked the one from the settings. The captions on the memo page must follow at once,
// with a colon added.
TEST_F(PageDialogTest, InformationCaptionsFollowTheirBoxesAndEdits)
{
    LoadWith({{QStringLiteral("labelspecinfo2"), QStringLiteral("TRUE")},
              {QStringLiteral("labelspecinfo2data"), QStringLiteral("Eigenes Laminat")},
              {QStringLiteral("labelspecinfo4"), QStringLiteral("TRUE")},
              {QStringLiteral("labelspecinfo4data"), QStringLiteral("Stanzform")},
              {QStringLiteral("labelspecinfo5"), QStringLiteral("TRUE")},
              {QStringLiteral("labelspecinfo5data"), QStringLiteral("<b>x</b>")}});
    EXPECT_EQ(Run(5,
                  [](TfrmSeiteneigenschaften& f) {
                      // Opening: own captions where the box is ticked, else the settings'.
                      EXPECT_FALSE(f.chkInfoFeld[0]->isChecked());
                      EXPECT_FALSE(f.edtInfoFeld[0]->isEnabled());
                      // The first box is not ticked, so its field shows the text from the settings
                      // and is locked.
                      EXPECT_EQ(f.edtInfoFeld[0]->text(), ProgramSettings()->GetEtiInfo1Beschreib());
                      EXPECT_TRUE(f.edtInfoFeld[1]->isEnabled());
                      EXPECT_EQ(f.lblLaminat->text(), QStringLiteral("Eigenes Laminat:"));
                      // A caption that looks like markup is shown as typed.
                      EXPECT_EQ(f.lblBemerkung->textFormat(), Qt::PlainText);
                      EXPECT_EQ(f.lblBemerkung->text(), QStringLiteral("<b>x</b>:"));

                      // The caption is shown without the blanks around it, so this text becomes
                      // Getippt with a colon.
                      f.edtInfoFeld[1]->setText(QStringLiteral("  Getippt  "));
                      EXPECT_EQ(f.lblLaminat->text(), QStringLiteral("Getippt:"));
                      // Unticking puts the settings text from SetUp back into the field, and the
                      // caption follows. The typed text is gone, and the file gets an empty one.
                      ClickBox(f.chkInfoFeld[1]);
                      EXPECT_FALSE(f.edtInfoFeld[1]->isEnabled());
                      EXPECT_EQ(f.edtInfoFeld[1]->text(), QStringLiteral("Laminat der Firma"));
                      EXPECT_EQ(f.lblLaminat->text(), QStringLiteral("Laminat der Firma:"));

                      // Blanks alone leave no caption, and then there is no lone colon either.
                      f.edtInfoFeld[3]->setText(QStringLiteral("   "));
                      EXPECT_EQ(f.lblStanze->text(), QString());
                      Ok(f);
                  }),
              int(mrOk));
    // The file keeps the fourth text with its three blanks as typed. Trimming applies to the
    // caption on the page and not to what is stored.
    const TAttributes label = SavedLabel();
    EXPECT_EQ(label.value(QStringLiteral("labelspecinfo2")), QStringLiteral("FALSE"));
    EXPECT_EQ(label.value(QStringLiteral("labelspecinfo2data"), QStringLiteral("<missing>")), QString());
    EXPECT_EQ(label.value(QStringLiteral("labelspecinfo4")), QStringLiteral("TRUE"));
    EXPECT_EQ(label.value(QStringLiteral("labelspecinfo4data")), QStringLiteral("   "));
    EXPECT_EQ(label.value(QStringLiteral("labelspecinfo5data")), QStringLiteral("<b>x</b>"));
}

// ---- Frame ---------------------------------------------------------------------------

TEST_F(PageDialogTest, StartPageAndHelpByPage)
{
    // The start page is an index from 0 to 6. Values outside that, here -1 and 7, open the first
    // page.
    const struct {
        int start;
        int shown;
    } starts[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 0}};
    for (const auto& s : starts) {
        SCOPED_TRACE(s.start);
        Run(s.start, [&](TfrmSeiteneigenschaften& f) {
            EXPECT_EQ(f.PageControl->currentIndex(), s.shown);
            ClickButton(f, QStringLiteral("cmdHelp"));
        });
    }
    // The services collect the contexts over all runs, so the list has one entry per start value
    // in the same order. The first page appears three times, for -1, 0 and 7.
    const std::vector<int> expected{131203, 131203, 131204, 131205, 131206, 131351, 131349, 131207, 131203};
    EXPECT_EQ(services.GetHelpContexts(), expected);

    // The position in this list is the page number that callers pass when they open the dialog, so
    // moving a page also changes what they open.
    const char* const pages[] = {"tsEtikette",      "tsSynchronmarke", "tsDrucksteuerung", "tsDruckausrichtung",
                                 "tsDruckvorgaben", "tsBeschriftung",  "tsAllgInfo"};
    Run(-1, [&](TfrmSeiteneigenschaften& f) {
        EXPECT_EQ(f.objectName(), QStringLiteral("TfrmSeiteneigenschaften"));
        ASSERT_EQ(f.PageControl->count(), 7);
        EXPECT_EQ(f.PageControl->objectName(), QStringLiteral("PageControl"));
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(f.PageControl->widget(i)->objectName(), QLatin1String(pages[i]));
    });
}

// The page says, as the fields change, when the row of labels (margin, labels side by
// side across the chosen direction) is wider than the chosen printer prints; a printer
// configured without a width holds nothing to it, and the row is kept as entered.
TEST_F(PageDialogTest, ARowWiderThanTheChosenPrinterIsNoted)
{
    // Only this printer gets a width. The other one stays without, which is needed for the last
    // step of the test.
    printers.FindPrinter(QStringLiteral("Drucker 203"))->SetWidth(104);
    // The label names no printer of its own, so the dialog starts on the default entry and must
    // take the width from the printer made default here.
    ASSERT_TRUE(printers.SetDefaultPrinter(QStringLiteral("Drucker 203")));
    // The expected note is built from the translation entry with the row width, the printer name
    // and the printer width, the row having two decimals.
    const auto note = [](const char* row) {
        return FormatTranslatedText(QStringLiteral("IDT_FRMSEITENEIGENSCHAFTEN_LBLZUBREIT"),
                                    {QString::fromLatin1(row), QStringLiteral("Drucker 203"), QStringLiteral("104")});
    };
    EXPECT_EQ(Run(-1, [&](TfrmSeiteneigenschaften& f) {
                  // The row is the left margin plus the labels and the gaps between them. It
                  // starts at 102 mm against the 104 mm of the printer, and each following step
                  // changes one value, so that the note must react to the edit itself.
                  EXPECT_TRUE(f.lblZuBreit->isHidden()) << "2 + 100 mm";
                  f.edtEtiBreite->setValue(120);
                  EXPECT_FALSE(f.lblZuBreit->isHidden());
                  EXPECT_EQ(f.lblZuBreit->text(), note("122.00"));
                  f.rbRechtsVoraus->setChecked(true);
                  EXPECT_TRUE(f.lblZuBreit->isHidden()) << "turned: the 50 mm height lies across";
                  f.edtNutzen->setValue(2);
                  f.edtXVersatz->setValue(1);
                  EXPECT_TRUE(f.lblZuBreit->isHidden()) << "2 + 50 + 1 + 50 mm";
                  f.edtEtiRandLinks->setValue(3);
                  EXPECT_TRUE(f.lblZuBreit->isHidden()) << "104 mm: the printer's own width";
                  // One millimetre more makes 4 + 50 + 1 + 50 = 105, the first value above the
                  // limit, since a row of exactly 104 still fits.
                  f.edtEtiRandLinks->setValue(4);
                  EXPECT_FALSE(f.lblZuBreit->isHidden());
                  EXPECT_EQ(f.lblZuBreit->text(), note("105.00"));
                  f.cboDrucker->setCurrentIndex(1);
                  EXPECT_TRUE(f.lblZuBreit->isHidden()) << "Drucker 300 has no width";
                  f.rbFussVoraus->setChecked(true);
                  Ok(f);
              }),
              int(mrOk));
    // The note only informs. The width entered is written as it is and not cut to what a printer
    // can print.
    EXPECT_EQ(SavedLabel().value(QStringLiteral("width")), QStringLiteral("120.000"));
}

// The page dialog does not count as an open dialog of the label, unlike the property dialogs of
// the objects. In quiet mode the entry must return mrCancel without creating a dialog, as nobody
// could answer it.
TEST_F(PageDialogTest, OpenDialogCountStaysAndAQuietProgramGetsNoDialog)
{
    Run(-1, [&](TfrmSeiteneigenschaften&) { EXPECT_FALSE(doc.HasOpenDialogs()); });

    services.SetQuiet(true);
    tvtest::TScopedModalRunner runner;
    EXPECT_EQ(ShowSeiteneigenschaftenDialog(&doc, -1), int(mrCancel));
    EXPECT_TRUE(runner.Dialogs().isEmpty());
}

TEST_F(PageDialogTest, EveryCaptionIsTranslated)
{
    // The lists are kept by language because German and English are compared after all three have
    // been read.
    QMap<TTranslator::Language, QStringList> captions;
    for (const auto language : {TTranslator::German, TTranslator::English, TTranslator::Russian}) {
        TTranslator::Instance().SetLanguage(language);
        // The language is set before the dialog opens, and nothing in it is changed, so the
        // captions are those a user sees first.
        Run(-1, [&](TfrmSeiteneigenschaften& f) { captions[language] = VisibleCaptions(f); });
        for (const QString& caption : captions[language]) {
            EXPECT_FALSE(caption.isEmpty()) << language;
            EXPECT_FALSE(caption.startsWith(QLatin1String("IDT_"))) << qPrintable(caption);
        }
    }
    const QStringList& german = captions[TTranslator::German];
    const QStringList& english = captions[TTranslator::English];
    // The comparison below goes by index, so lists of different length would read past the end or
    // compare captions that do not belong together.
    ASSERT_EQ(german.size(), english.size());
    // Equal in both: "OK", "Applicator", the memo captions, which come from the
    // settings (made in German here), and the unit "mm" beside the length fields.
    int same = 0;
    for (int i = 0; i < german.size(); ++i)
        same += german[i] == english[i] && german[i] != QLatin1String("mm") ? 1 : 0;
    // The limit is the sum of the known exceptions: OK, Applicator and the five memo captions. The
    // joined German captions help to find a new one that was left untranslated.
    EXPECT_LE(same, 7) << qPrintable(german.join(QLatin1Char('|')));
    EXPECT_EQ(english.first(), QStringLiteral("Page Properties"));
}

// ---- The callers -----------------------------------------------------------------------

TEST_F(PageDialogTest, PageSetupAdaptsTheLabelToTheChosenPrinterOnlyOnOk)
{
    // The pointer stays usable for the whole test because the label is not loaded again.
    auto* zeile = dynamic_cast<TGraphText*>(doc.FindObjectByName(QStringLiteral("Zeile")));
    ASSERT_NE(zeile, nullptr);
    // The text size at the 300 dpi the label was loaded with is remembered, to show later that the
    // printer change has rescaled it.
    const double height300 = zeile->GetFontSize();
    const QString before = SavedText();

    // Both runs make the same choice, so the only difference between them is the button that ends
    // the dialog.
    const auto chooseTheSecondPrinter = [](TfrmSeiteneigenschaften& f) {
        EXPECT_EQ(f.PageControl->currentIndex(), 0);
        f.cboDrucker->setCurrentIndex(2);
    };
    // EditPageSetup returns nothing, so the wrapper gives a fixed 0 and the test judges by the
    // state of the label.
    RunThrough(
        [&] {
            doc.EditPageSetup();
            return 0;
        },
        [&](TfrmSeiteneigenschaften& f) {
            chooseTheSecondPrinter(f);
            ClickButton(f, QStringLiteral("cmdAbbrechen"));
        });
    EXPECT_EQ(SavedText(), before);
    // A cancelled page setup must not touch the main window either, so no call about the sync mark
    // tool is recorded.
    EXPECT_TRUE(services.Calls(QStringLiteral("SetToolSyncChecked")).isEmpty());

    RunThrough(
        [&] {
            doc.EditPageSetup();
            return 0;
        },
        [&](TfrmSeiteneigenschaften& f) {
            chooseTheSecondPrinter(f);
            Ok(f);
        });
    // OK stores the printer name and also moves the label to the resolution of that printer, from
    // 300 to 203 dpi.
    const TAttributes label = SavedLabel();
    EXPECT_EQ(label.value(QStringLiteral("standarddrucker")), QStringLiteral("Drucker 203"));
    EXPECT_EQ(label.value(QStringLiteral("defaultdpi")), QStringLiteral("203"));
    // The bitmap-font text took the magnification of the 203 dpi dot grid.
    EXPECT_NE(zeile->GetFontSize(), height300);
    // The tool state is reported exactly once, as 0, because the mark of this label is not
    // printable.
    EXPECT_EQ(services.Calls(QStringLiteral("SetToolSyncChecked")), QStringList{QStringLiteral("SetToolSyncChecked 0")});
}

// Editing the page through its label object must adapt the resolution just as the page setup
// command does, and again only after OK.
TEST_F(PageDialogTest, LabelPageObjectAdaptsOnOkOnly)
{
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        // Loading anew gives each pass the 300 dpi start, whatever the pass before it did.
        Load(kPage);
        // The yes or no result is passed through RunThrough as an int and turned back here.
        const bool confirmed = RunThrough([&] { return int(doc.GetGraphLabel()->ShowPropertiesDialog()); },
                                          [&](TfrmSeiteneigenschaften& f) {
                                              EXPECT_EQ(f.PageControl->currentIndex(), 0);
                                              f.cboDrucker->setCurrentIndex(2);
                                              ClickButton(f, ok ? QStringLiteral("cmdOk") : QStringLiteral("cmdAbbrechen"));
                                          });
        EXPECT_EQ(confirmed, ok);
        EXPECT_EQ(doc.GetDefaultDpi(), ok ? 203 : 300);
    }
}

// Opened from the sync mark, the dialog starts on the page of the mark. The tool state is reported
// after Cancel as well, which differs from the page setup command.
TEST_F(PageDialogTest, SyncMarkObjectOpensItsPageAndRefreshesAfterOkAndCancel)
{
    // Cancel has to come first: the label is not loaded again, and after OK the mark would be
    // printable, so a later Cancel would report 1.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        // Earlier calls are dropped, so that the list holds just the one this pass should cause.
        services.ClearCalls();
        const bool confirmed = RunThrough([&] { return int(doc.GetGraphSync()->ShowPropertiesDialog()); },
                                          [&](TfrmSeiteneigenschaften& f) {
                                              EXPECT_EQ(f.PageControl->currentIndex(), 1);
                                              f.chkSynchPrintable->setChecked(true);
                                              ClickButton(f, ok ? QStringLiteral("cmdOk") : QStringLiteral("cmdAbbrechen"));
                                          });
        EXPECT_EQ(confirmed, ok);
        // After Cancel the report is 0, because the ticked box never reached the mark, and after
        // OK it is 1.
        EXPECT_EQ(services.Calls(QStringLiteral("SetToolSyncChecked")),
                  QStringList{QStringLiteral("SetToolSyncChecked %1").arg(ok ? 1 : 0)});
    }
}
