// The defaults dialog: the print-mode rule at opening and on a change, the darkness
// label and pictures, the speed lists, OK storing every field into the settings and the
// registry at once, Cancel storing nothing, the help page by tab, the English captions.

#include "app/VorgabewerteDialog.h"

#include "common/ModalRunner.h"
#include "common/TestServices.h"
#include "core/ZwEinstellungen.h"
#include "gui/widgets/ClickablePicture.h"
#include "gui/widgets/SpinFields.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/Translator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using tvtest::ClickButton;
using tvtest::Control;

namespace {

// Each test gets its own services and with them its own settings, built on an empty registry
// store. Tests that store nothing can therefore count on the defaults, such as a width of 60 and a
// darkness of 20.
class VorgabewerteDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TRegistry::ResetCache();
        QFile::remove(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER));
        // Made after the store is cleared, so that the settings cannot pick up values an earlier
        // test saved.
        m_services = std::make_unique<tvtest::TTestServices>();
    }
    void TearDown() override { m_services.reset(); }

    // The reference belongs to m_services and ends with it in TearDown.
    TZwEinstellungen& Settings() { return *m_services->GetEinstellungen(); }

    std::unique_ptr<tvtest::TTestServices> m_services;
};

}  // namespace

TEST_F(VorgabewerteDialogTest, PrintModeRuleLocksTheCutterFieldsAtOpeningAndOnAChange)
{
    // A row gives the stored values, an optional choice in the open dialog, and then the expected
    // state of the two cutter fields. The expected count and pause are checked twice: in the
    // dialog and, after OK, in the settings.
    struct Case {
        const char* what;
        int storedMode;
        int storedCount;
        bool storedPause;
        int chosenMode;  // -1: the list is left alone
        bool countEnabled;
        bool pauseEnabled;
        int count;
        bool pause;
    };
    // The mode numbers are also the positions in the list: 0 tear off, 1 peel off, 3 cutter, 4
    // applicator. Values are reset only when the mode is changed: choosing peel off turns a count
    // of 5 into 0, while a stored applicator opens with its 7 and the set pause intact although
    // both fields are locked.
    const Case cases[] = {
        {"peel off chosen: count 0 and pause cleared, both locked", 0, 5, false, 1, false, false, 0, false},
        {"cutter chosen: both open, values kept", 0, 5, false, 3, true, true, 5, false},
        {"stored cutter opens with both open", 3, 4, true, -1, true, true, 4, true},
        {"stored applicator: locked fields still show and keep the stored values", 4, 7, true, -1, false, false, 7,
         true},
        {"tear off: the count only", 2, 3, true, 0, true, false, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings().SetDruckmodus(std::uint8_t(c.storedMode));
        Settings().SetSchneidwerkAnzahl(c.storedCount);
        Settings().SetSchneidwerkPause(c.storedPause);
        // The lambda runs while ShowVorgabewerteDialog is waiting for the dialog to end, so
        // everything it checks is the state before OK.
        tvtest::TScopedModalRunner runner([&](QDialog& dialog) {
            // A combo box reports a change only when the index really differs, so a chosen mode
            // has to differ from the stored one for the rule to run; the three rows that choose
            // one do.
            if (c.chosenMode >= 0)
                Control<QComboBox>(dialog, "cboDruckmodus")->setCurrentIndex(c.chosenMode);
            auto* count = Control<TIntSpinField>(dialog, "edtAnzahl");
            auto* pause = Control<QCheckBox>(dialog, "chkPause");
            EXPECT_EQ(count->isEnabled(), c.countEnabled);
            EXPECT_EQ(pause->isEnabled(), c.pauseEnabled);
            EXPECT_EQ(count->value(), c.count);
            EXPECT_EQ(pause->isChecked(), c.pause);
            ClickButton(dialog, "cmdOk");
        });
        ASSERT_EQ(ShowVorgabewerteDialog(), mrOk);
        EXPECT_EQ(Settings().GetDruckmodus(), c.chosenMode >= 0 ? c.chosenMode : c.storedMode);
        // OK stores locked fields as well: 0 for peel off, and 7 for the applicator.
        EXPECT_EQ(Settings().GetSchneidwerkAnzahl(), c.count);
        EXPECT_EQ(Settings().GetSchneidwerkPause(), c.pause);
    }
}

TEST_F(VorgabewerteDialogTest, DarknessLabelShowsThePositionAndPicturesStepWithinTheRange)
{
    struct Case {
        int stored;
        const char* picture;
        const char* labelBefore;
        int after;
    };
    // The range runs from 10 to 30. imgHell takes one step down and imgDunkel one step up, so 25
    // becomes 24, while a step past either end leaves the value as it is.
    const Case cases[] = {
        {10, "imgHell", "Schwärzung (10):", 10},  // already the lightest
        {10, "imgDunkel", "Schwärzung (10):", 11},
        {30, "imgDunkel", "Schwärzung (30):", 30},  // already the darkest
        {30, "imgHell", "Schwärzung (30):", 29},
        {25, "imgHell", "Schwärzung (25):", 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        SCOPED_TRACE(c.picture);
        Settings().SetSchwaerzung(c.stored);
        tvtest::TScopedModalRunner runner([&](QDialog& dialog) {
            auto* label = Control<QLabel>(dialog, "lblSchwaerzung");
            EXPECT_EQ(label->text(), QString::fromUtf8(c.labelBefore));
            QTest::mouseClick(Control<TClickablePicture>(dialog, c.picture), Qt::LeftButton);
            EXPECT_EQ(Control<QSlider>(dialog, "tbSchwaerzung")->value(), c.after);
            // The label follows the slider at once, not only when OK is clicked.
            EXPECT_EQ(label->text(), QStringLiteral("Schwärzung (%1):").arg(c.after));
            ClickButton(dialog, "cmdOk");
        });
        ShowVorgabewerteDialog();
        EXPECT_EQ(Settings().GetSchwaerzung(), c.after);
    }
}

TEST_F(VorgabewerteDialogTest, SpeedListsMarkTheFactoryDefaultAndShowTheStoredIndex)
{
    // The stored indexes include the first and the last of the ten entries, and for two of the
    // lists they differ from the marked entry.
    Settings().SetDruckgeschwindigkeit(9);
    Settings().SetVorschubgeschwindigkeit(2);
    Settings().SetRueckzuggeschwindigkeit(0);
    tvtest::TScopedModalRunner runner([](QDialog& dialog) {
        // List name, index of the entry marked as factory default, index shown. The print speed
        // list marks 0 but shows 9, so the mark does not move with the stored value.
        const std::tuple<const char*, int, int> lists[] = {
            {"cboDruckgeschwindigkeit", 0, 9}, {"cboVorschubgeschwindigkeit", 4, 2}, {"cboRueckzuggeschwindigkeit", 0, 0}};
        for (const auto& [name, marked, shown] : lists) {
            SCOPED_TRACE(name);
            auto* box = Control<QComboBox>(dialog, name);
            ASSERT_EQ(box->count(), 10);
            // Goes through all entries, so a second mark or a missing one fails too.
            for (int i = 0; i < box->count(); ++i)
                EXPECT_EQ(box->itemText(i).endsWith(QStringLiteral(" (*)")), i == marked) << i;
            EXPECT_EQ(box->currentIndex(), shown);
        }
        EXPECT_EQ(Control<QComboBox>(dialog, "cboDruckgeschwindigkeit")->itemText(0), QStringLiteral("  51 mm/s (*)"));
    });
    // The lambda clicks no button; the dialog still ends, and its result is mrCancel.
    EXPECT_EQ(ShowVorgabewerteDialog(), mrCancel);
}

// OK stores every field and saves at once: the registry file holds the values with
// their stored types, doubles as 8-byte binaries.
TEST_F(VorgabewerteDialogTest, OkStoresEveryFieldAndTheRegistryHoldsThemAtOnce)
{
    tvtest::TScopedModalRunner runner([](QDialog& dialog) {
        Control<TFloatSpinField>(dialog, "edtWidth")->setValue(80.5);
        Control<TFloatSpinField>(dialog, "edtHeight")->setValue(33.25);
        Control<TFloatSpinField>(dialog, "edtLeft")->setValue(2.5);
        Control<TFloatSpinField>(dialog, "edtSpace")->setValue(3.0);
        Control<TIntSpinField>(dialog, "edtNutzen")->setValue(3);
        Control<TFloatSpinField>(dialog, "edtXVersatz")->setValue(4.75);
        Control<QComboBox>(dialog, "cboDruckverfahren")->setCurrentIndex(1);
        Control<QComboBox>(dialog, "cboEtikettenmaterial")->setCurrentIndex(3);
        // The mode is set before the pause and the count because changing it can reset both. In
        // the opposite order the values entered here could be lost.
        Control<QComboBox>(dialog, "cboDruckmodus")->setCurrentIndex(3);
        Control<QCheckBox>(dialog, "chkPause")->setChecked(true);
        Control<TIntSpinField>(dialog, "edtAnzahl")->setValue(12);
        Control<QSlider>(dialog, "tbSchwaerzung")->setValue(27);
        Control<QComboBox>(dialog, "cboDruckgeschwindigkeit")->setCurrentIndex(5);
        Control<QComboBox>(dialog, "cboVorschubgeschwindigkeit")->setCurrentIndex(6);
        Control<QComboBox>(dialog, "cboRueckzuggeschwindigkeit")->setCurrentIndex(7);
        ClickButton(dialog, "cmdOk");
    });
    ASSERT_EQ(ShowVorgabewerteDialog(), mrOk);

    // Dropping the cache makes the reads below come from the saved file, which shows that OK has
    // written it and not only changed the values in memory.
    TRegistry::ResetCache();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(QString::fromLatin1(TZwEinstellungen::kRegistryKey)));
    const std::pair<const char*, double> doubles[] = {{"EtikettenBreite", 80.5}, {"EtikettenHoehe", 33.25},
                                                      {"EtikettenRand", 2.5},    {"EtikettenAbstand", 3.0},
                                                      {"NutzenVersatz", 4.75}};
    for (const auto& [name, value] : doubles) {
        SCOPED_TRACE(name);
        EXPECT_EQ(reg.GetDataType(QString::fromLatin1(name)), TRegDataType::rdBinary);
        EXPECT_EQ(reg.ReadBinaryData(QString::fromLatin1(name)).size(), 8);
        EXPECT_DOUBLE_EQ(reg.ReadFloat(QString::fromLatin1(name)), value);
    }
    // The pause check box is stored as an integer, with 1 for checked.
    const std::pair<const char*, int> integers[] = {
        {"NutzenAnzahl", 3},         {"Druckverfahren", 1},          {"Etikettenmaterial", 3},
        {"Druckmodus", 3},           {"SchneidwerkPause", 1},        {"SchneidwerkAnzahl", 12},
        {"Schwaerzung", 27},         {"Druckgeschwindigkeit", 5},    {"Vorschubgeschwindigkeit", 6},
        {"Rueckzuggeschwindigkeit", 7}};
    for (const auto& [name, value] : integers)
        EXPECT_EQ(reg.ReadInteger(QString::fromLatin1(name)), value) << name;
}

TEST_F(VorgabewerteDialogTest, CancelStoresNothing)
{
    const QString store = TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER);
    // The first entry is the name of a button; "Escape" is only a mark for the key press below.
    // Both rounds can expect the same defaults, since a cancelled dialog leaves nothing behind for
    // the next one.
    for (const char* end : {"cmdAbbrechen", "Escape"}) {
        SCOPED_TRACE(end);
        tvtest::TScopedModalRunner runner([end](QDialog& dialog) {
            Control<TFloatSpinField>(dialog, "edtWidth")->setValue(99.0);
            Control<QComboBox>(dialog, "cboDruckmodus")->setCurrentIndex(1);  // clears the count
            Control<QSlider>(dialog, "tbSchwaerzung")->setValue(11);
            // Wrapped in a QByteArray to compare the text; two plain char pointers would be
            // compared by address.
            if (QByteArray(end) == "Escape")
                tvtest::PressEscape(dialog);
            else
                ClickButton(dialog, end);
        });
        EXPECT_EQ(ShowVorgabewerteDialog(), mrCancel);
        EXPECT_DOUBLE_EQ(Settings().GetEtikettenBreite(), 60.0);
        EXPECT_EQ(Settings().GetDruckmodus(), 0);
        // The mode change had set the count in the dialog to 0; the 1 here shows that this reset
        // stayed in the dialog.
        EXPECT_EQ(Settings().GetSchneidwerkAnzahl(), 1);
        EXPECT_EQ(Settings().GetSchwaerzung(), 20);
        // SetUp deleted the store file, so its absence proves that nothing was written, not even
        // unchanged values.
        EXPECT_FALSE(QFile::exists(store));
    }
}

TEST_F(VorgabewerteDialogTest, HelpOpensThePageOfTheShownTab)
{
    tvtest::TScopedModalRunner runner([](QDialog& dialog) {
        ClickButton(dialog, "cmdHelp");
        Control<QTabWidget>(dialog, "PageControl")->setCurrentIndex(1);
        ClickButton(dialog, "cmdHelp");
    });
    ShowVorgabewerteDialog();
    // One context per click in the order of the clicks: the first tab, shown at opening, then the
    // second. The dialog stays open after the first help request.
    EXPECT_EQ(m_services->GetHelpContexts(), std::vector<int>({131334, 131335}));
}

// The two side-by-side fields say in English what they hold: the gap to the next label
// and the sideways distance.
TEST_F(VorgabewerteDialogTest, EnglishCaptionsNameTheFieldsTheyStandBeside)
{
    // The translator is one object for the whole process, so the language found here is kept and
    // set again at the end; otherwise later tests would see English captions.
    TTranslator& translator = TTranslator::Instance();
    const TTranslator::Language before = translator.GetLanguage();
    translator.SetLanguage(TTranslator::English);
    {
        // Built directly instead of through ShowVorgabewerteDialog, so it is never run as a modal
        // dialog and needs no runner. The language has to be set before this, and the block
        // destroys the form before the old language returns.
        TfrmVorgabewerte form(Settings());
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Default values for new labels"));
        EXPECT_EQ(Control<QLabel>(form, "lblSpace")->text(), QStringLiteral("Gap to Next Label:"));
        EXPECT_EQ(Control<QLabel>(form, "lblXVersatz")->text(), QStringLiteral("Sideways Spacing:"));
        EXPECT_EQ(Control<QLabel>(form, "lblSchwaerzung")->text(), QStringLiteral("Blackening (20):"));
        EXPECT_EQ(form.cboDruckmodus->itemText(0), QStringLiteral("Tear off"));
    }
    translator.SetLanguage(before);
}

// Quiet runs open nothing; without settings there is nothing to edit.
TEST_F(VorgabewerteDialogTest, NothingOpensWhileQuiet)
{
    m_services->SetQuiet(true);
    // Without a lambda the runner serves only to record dialogs, so the empty list below shows
    // that none was opened.
    tvtest::TScopedModalRunner runner;
    // A caller gets the same result as from a cancelled dialog and needs no special case for quiet
    // runs.
    EXPECT_EQ(ShowVorgabewerteDialog(), mrCancel);
    EXPECT_TRUE(runner.Dialogs().isEmpty());
}
