// The print-module lock: switching the mode in the options dialog with the password
// dialog, and the unlock password kept only as a verifier (in memory, registry, INI
// export and trace), including the conversion of an older store.

#include "app/DruckmodulPasswortDialog.h"
#include "app/EinstellungenDialog.h"
#include "app/MainForm.h"
#include "app/UnlockPassword.h"

#include "common/MessageCapture.h"
#include "common/ModalRunner.h"
#include "common/TestServices.h"
#include "common/TestUtil.h"
#include "core/ZwEinstellungen.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <sodium.h>

#include <optional>

using tvtest::ClickButton;
using tvtest::Control;

namespace {

void ResetRegistry()
{
    TRegistry::ResetCache();
    QFile::remove(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER));
}

// The stored value of the unlock password, decoded as the settings decode it.
QString StoredUnlockValue()
{
    TRegistry::ResetCache();
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(QString::fromLatin1(TZwEinstellungen::kRegistryKey)))
        return QString();
    return TZwEinstellungen::DecodeUnlockPwd(reg.ReadString(QStringLiteral("DruckModulUnlockPwd")));
}

// Clicks the print-module box in the options dialog, answers the password dialog with
// the password and confirms both.
void SwitchModeWithPassword(const QString& typed)
{
    tvtest::TScopedModalRunner runner([&typed](QDialog& dialog) {
        if (auto* password = qobject_cast<TfrmDruckmodulPasswort*>(&dialog)) {
            password->edtKennwort->setText(typed);
            ClickButton(dialog, "cmdOk");
            return;
        }
        QTest::mouseClick(Control<QCheckBox>(dialog, "chkDruckmodul"), Qt::LeftButton);
        ClickButton(dialog, "cmdOk");
    });
    ASSERT_EQ(ShowEinstellungenDialog(), mrOk);
}

// One answer of the password dialog: typed texts, each confirmed with OK, or Cancel.
struct TPasswordAnswer {
    QStringList typed;  // empty list: cancel
};

}  // namespace

TEST(UnlockPassword, VerifierChecksWithoutGivingThePasswordBack)
{
    const QString abc = MakeUnlockPwdVerifier(QStringLiteral("abc"));
    const QString umlaut = MakeUnlockPwdVerifier(QStringLiteral("Grüße 4711"));
    struct Case {
        const char* what;
        QString typed;
        QString held;
        bool accepted;
    };
    const Case cases[] = {
        {"the password", QStringLiteral("abc"), abc, true},
        {"letter case counts", QStringLiteral("ABC"), abc, false},
        {"non-ASCII text", QStringLiteral("Grüße 4711"), umlaut, true},
        {"no password held: only an empty text", QString(), QString(), true},
        {"no password held, something typed", QStringLiteral("x"), QString(), false},
        {"an older store's plain password", QStringLiteral("abc"), QStringLiteral("abc"), true},
        {"an older store's plain password, wrong", QStringLiteral("abd"), QStringLiteral("abc"), false},
        {"an older store's plain password, longer", QStringLiteral("abcd"), QStringLiteral("abc"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckUnlockPwd(c.typed, c.held), c.accepted) << c.what;

    EXPECT_TRUE(IsUnlockPwdVerifier(abc));
    EXPECT_FALSE(abc.contains(QStringLiteral("abc")));
    EXPECT_NE(MakeUnlockPwdVerifier(QStringLiteral("abc")), abc);  // salted
    EXPECT_TRUE(MakeUnlockPwdVerifier(QString()).isEmpty());
    for (const char* text : {"", "abc", "$argon2id$", "$argon2id$v=19$m=65536,t=2,p=1$broken"})
        EXPECT_FALSE(IsUnlockPwdVerifier(QString::fromLatin1(text))) << text;
}

TEST(UnlockPassword, OnlyVerifiersWithTheProgramsOwnLimitsAreChecked)
{
    // Hand-made verifiers of "abc" with other limits: checking one would take seconds
    // to hours or gigabytes. They are damaged: no text unlocks them and none is taken
    // for a password held in its readable form.
    ResetRegistry();
    const QString abc = MakeUnlockPwdVerifier(QStringLiteral("abc"));
    const QString limits = QStringLiteral("m=%1,t=%2,p=1").arg(crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024).arg(
        crypto_pwhash_OPSLIMIT_INTERACTIVE);
    ASSERT_TRUE(abc.contains(limits)) << abc.toStdString();
    const struct {
        const char* what;
        const char* limits;
    } cases[] = {
        {"200 passes", "m=65536,t=200,p=1"},
        {"4 GiB of memory", "m=4194304,t=2,p=1"},
        {"the largest pass count", "m=65536,t=4294967295,p=1"},
        {"fewer passes than made here", "m=65536,t=1,p=1"},
        {"more lanes", "m=65536,t=2,p=4"},
    };
    for (const auto& c : cases) {
        QString handMade = abc;
        handMade.replace(limits, QString::fromLatin1(c.limits));
        EXPECT_FALSE(IsUnlockPwdVerifier(handMade)) << c.what;
        EXPECT_TRUE(IsDamagedUnlockPwdVerifier(handMade)) << c.what;
        EXPECT_FALSE(CheckUnlockPwd(QStringLiteral("abc"), handMade)) << c.what;
        EXPECT_FALSE(CheckUnlockPwd(handMade, handMade)) << c.what;
        TZwEinstellungen settings;
        settings.SetDruckModulUnlockPwd(handMade);
        EXPECT_FALSE(ConvertUnlockPwdToVerifier(settings)) << c.what;
        EXPECT_EQ(settings.GetDruckModulUnlockPwd(), handMade) << c.what;
    }
    EXPECT_TRUE(IsUnlockPwdVerifier(abc));
    EXPECT_FALSE(IsDamagedUnlockPwdVerifier(abc));
    EXPECT_FALSE(IsDamagedUnlockPwdVerifier(QStringLiteral("abc")));
}

TEST(DruckmodulLock, SwitchingTheModeAsksForThePasswordAsItShould)
{
    // One verifier of "abc" serves every case that keeps a password (hashing is slow).
    const QString abc = MakeUnlockPwdVerifier(QStringLiteral("abc"));
    struct Case {
        const char* what;
        bool storedMode;
        QString storedVerifier;
        std::optional<TPasswordAnswer> answer;  // none: the password dialog must not open
        const char* passwordMode;               // "define" or "ask" when it opens
        bool boxAfterClick;
        bool confirmOptions;
        bool storedModeAfter;
        const char* newPassword;  // null: the stored verifier stays; "": none held
    };
    const Case cases[] = {
        {"on with an empty password", false, QString(), TPasswordAnswer{{QString()}}, "define", true, true, true, ""},
        {"off without a password asks nothing", true, QString(), std::nullopt, nullptr, false, true, false, nullptr},
        {"on, password dialog cancelled: box cleared", false, QString(), TPasswordAnswer{}, "define", false, true,
         false, nullptr},
        {"off with a password, dialog cancelled: box set again", true, abc, TPasswordAnswer{}, "ask", true, true, true,
         nullptr},
        {"on, password confirmed, options cancelled: nothing changes", false, QString(),
         TPasswordAnswer{{QStringLiteral("geheim")}}, "define", true, false, false, nullptr},
        {"off with the right password: the password stays, the mode goes", true, abc,
         TPasswordAnswer{{QStringLiteral("abc")}}, "ask", false, true, false, nullptr},
        {"a wrong password is refused, the dialog stays for the right one", true, abc,
         TPasswordAnswer{{QStringLiteral("ABC"), QStringLiteral("abc")}}, "ask", false, true, false, nullptr},
        {"on again over a kept password defines a new one", false, abc, TPasswordAnswer{{QStringLiteral("neu")}},
         "define", true, true, true, "neu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetRegistry();
        tvtest::TTestServices services;
        TZwEinstellungen& settings = *services.GetEinstellungen();
        settings.SetDruckModul(c.storedMode);
        settings.SetDruckModulUnlockPwd(c.storedVerifier);

        tvtest::TMessageCapture messages;
        QStringList passwordLines;
        tvtest::TScopedModalRunner runner([&](QDialog& dialog) {
            if (auto* password = qobject_cast<TfrmDruckmodulPasswort*>(&dialog)) {
                passwordLines << (password->lblDefine[0]->isVisible() ? QStringLiteral("define") : QString())
                              << (password->lblAsk[0]->isVisible() ? QStringLiteral("ask") : QString());
                if (!c.answer)
                    return;
                for (const QString& typed : c.answer->typed) {
                    ASSERT_TRUE(dialog.isVisible());
                    password->edtKennwort->setText(typed);
                    ClickButton(dialog, "cmdOk");
                    EXPECT_TRUE(password->edtKennwort->text().isEmpty());  // never left in the field
                }
                if (c.answer->typed.isEmpty())
                    ClickButton(dialog, "cmdAbbrechen");
                return;
            }
            auto* box = Control<QCheckBox>(dialog, "chkDruckmodul");
            ASSERT_EQ(box->isChecked(), c.storedMode);
            QTest::mouseClick(box, Qt::LeftButton);
            EXPECT_EQ(box->isChecked(), c.boxAfterClick);
            ClickButton(dialog, c.confirmOptions ? "cmdOk" : "cmdAbbrechen");
        });
        EXPECT_EQ(ShowEinstellungenDialog(), c.confirmOptions ? mrOk : mrCancel);

        const bool opened = c.passwordMode != nullptr;
        EXPECT_EQ(runner.Dialogs().contains(QStringLiteral("frmDruckmodulPasswort")), opened);
        if (opened) {
            EXPECT_EQ(passwordLines.join(QString()), QString::fromLatin1(c.passwordMode));
            EXPECT_EQ(runner.Titles().last(), QStringLiteral("Kennworteingabe"));
        }
        const int wrong = c.answer && c.answer->typed.size() > 1 ? 1 : 0;
        ASSERT_EQ(messages.texts.size(), wrong);
        if (wrong) {
            EXPECT_TRUE(messages.texts[0].startsWith(QStringLiteral("Das Kennwort ist falsch.")));
            EXPECT_EQ(messages.captions[0], QStringLiteral("Kennworteingabe"));
            EXPECT_EQ(messages.icons[0], TMsgIcon::Error);
        }

        EXPECT_EQ(settings.GetDruckModul(), c.storedModeAfter);
        const QString held = settings.GetDruckModulUnlockPwd();
        if (!c.newPassword) {
            EXPECT_EQ(held, c.storedVerifier);
        } else if (*c.newPassword == 0) {
            EXPECT_TRUE(held.isEmpty());
        } else {
            EXPECT_TRUE(IsUnlockPwdVerifier(held));
            EXPECT_TRUE(CheckUnlockPwd(QString::fromLatin1(c.newPassword), held));
        }
    }
}

// After "abc" is defined, neither the registry, nor an exported INI file, nor the trace
// gives "abc" back: each holds the verifier, which accepts "abc" and refuses "ABC".
TEST(DruckmodulLock, DefinedPasswordIsStoredOnlyAsItsVerifier)
{
    ResetRegistry();
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("trivanta.ini"));
    const QString log = tvtest::CaptureTrace(7, [&] {
        SwitchModeWithPassword(QStringLiteral("abc"));
        ASSERT_TRUE(ProgramSettings()->SaveToIni(ini));
    });
    EXPECT_FALSE(log.contains(QStringLiteral("abc")));

    TIniFile file(ini);
    const QString fromIni =
        TZwEinstellungen::DecodeUnlockPwd(file.ReadString(QStringLiteral("Allgemein"), QStringLiteral("DruckModulUnlockPwd"), QString()));
    for (const QString& stored : {StoredUnlockValue(), fromIni}) {
        EXPECT_NE(stored, QStringLiteral("abc"));
        EXPECT_TRUE(IsUnlockPwdVerifier(stored));
        EXPECT_TRUE(CheckUnlockPwd(QStringLiteral("abc"), stored));
        EXPECT_FALSE(CheckUnlockPwd(QStringLiteral("ABC"), stored));
    }
}

// A store that still holds the password in its scrambled form (an older program) holds
// its verifier once the main window is made, and the password still switches the mode off.
TEST(DruckmodulLock, OlderStoreIsConvertedWhenTheMainWindowIsCreated)
{
    ResetRegistry();
    {
        TZwEinstellungen older;
        older.SetDruckModul(true);
        older.SetDruckModulUnlockPwd(QStringLiteral("abc"));
    }  // saved as the older program saved it: the scrambled password
    ASSERT_EQ(StoredUnlockValue(), QStringLiteral("abc"));

    TMainForm form;
    form.FormCreate();
    const QString stored = StoredUnlockValue();
    EXPECT_TRUE(IsUnlockPwdVerifier(stored));
    EXPECT_TRUE(CheckUnlockPwd(QStringLiteral("abc"), stored));
    EXPECT_EQ(form.GetEinstellungen()->GetDruckModulUnlockPwd(), stored);
    EXPECT_FALSE(ConvertUnlockPwdToVerifier(*form.GetEinstellungen()));  // nothing left to convert

    SwitchModeWithPassword(QStringLiteral("abc"));
    EXPECT_FALSE(form.GetEinstellungen()->GetDruckModul());
}
