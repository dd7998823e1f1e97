/*
 * Checks how the main window starts and closes under various command lines and stored placements,
 * and how the helpers of an unattended run work out the exit code, the result text, the quit
 * switch and whether there is a display. The placement tests write values into the registry's
 * current-user store, build a TMainForm on the arguments and then inspect the window, or close it
 * and read the values back. The fixture clears that store, and the table tests clear it again for
 * each row so that no row sees another's values. The BatchRun tests build no window; one of them
 * changes the process environment and puts it back at its end.
 */
#include "app/BatchRun.h"
#include "app/MainForm.h"

#include "core/ZwEinstellungen.h"
#include "platform/Registry.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString kSettingsKey = QStringLiteral("SOFTWARE\\Zelvorn\\TrivaNTA\\Allgemein");

// The member order matters: the tests fill it by position, so {0, 11, 12, 500, 400} is status 0 at
// 11, 12 with a width of 500 and a height of 400.
struct TPlacement {
    int status, left, top, width, height;
};

// Called before the TMainForm is built, so that the window finds the values at its start. The
// ASSERT_TRUE leaves only this helper: the calling test goes on with the failure recorded.
void StorePlacement(const TPlacement& p)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kSettingsKey, true));
    reg.WriteInteger(QStringLiteral("FensterStatus"), p.status);
    reg.WriteInteger(QStringLiteral("FensterXPos"), p.left);
    reg.WriteInteger(QStringLiteral("FensterYPos"), p.top);
    reg.WriteInteger(QStringLiteral("FensterBreite"), p.width);
    reg.WriteInteger(QStringLiteral("FensterHoehe"), p.height);
}

TPlacement StoredPlacement()
{
    // Without the reset the reads could be answered from memory instead of from what the closed
    // window left in the store.
    TRegistry::ResetCache();
    TRegistry reg;
    reg.OpenKeyReadOnly(kSettingsKey);
    return {reg.ReadInteger(QStringLiteral("FensterStatus")), reg.ReadInteger(QStringLiteral("FensterXPos")),
            reg.ReadInteger(QStringLiteral("FensterYPos")), reg.ReadInteger(QStringLiteral("FensterBreite")),
            reg.ReadInteger(QStringLiteral("FensterHoehe"))};
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both steps are needed: with the file alone gone, values cached by an earlier test could
        // still be read.
        TRegistry::ResetCache();
        QFile::remove(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER));
    }
};

// A window the user closes stores its bounds; one that a command line minimised or
// maximised (or an unattended run) leaves the stored placement alone.
TEST_F(StartupTest, ClosingStoresThePlacementOnlyForAWindowTheUserPlaced)
{
    struct Case {
        QStringList arguments;
        bool stores;
    };
    const Case cases[] = {
        {{}, true},
        {{QStringLiteral("-mode"), QStringLiteral("nor")}, true},
        {{QStringLiteral("-mode"), QStringLiteral("max")}, false},
        {{QStringLiteral("-mode"), QStringLiteral("min")}, false},
        {{QStringLiteral("-QUIT")}, false},
        // A parser error clears the parsed "-quit"; the run stays unattended.
        {{QStringLiteral("bogus"), QStringLiteral("x"), QStringLiteral("-quit")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // The framework calls SetUp once for the test, not once for a row, so each row clears the
        // store itself.
        SetUp();
        // Every number but the status differs from the geometry set below, so the values read back
        // tell whether closing wrote.
        StorePlacement({0, 11, 12, 500, 400});
        {
            // The inner block destroys the window before the store is read.
            TMainForm form(c.arguments);
            form.FormCreate();
            // Undoes the state that "-mode max", "-mode min" or "-QUIT" gave the window. All rows
            // then close a normal window of the same bounds, and only the arguments can make the
            // results differ.
            form.setWindowState(Qt::WindowNoState);
            form.setGeometry(40, 50, 640, 480);
            form.close();
        }
        const TPlacement p = StoredPlacement();
        if (c.stores) {
            EXPECT_EQ(p.status, 0);
            EXPECT_EQ(p.left, 40);
            EXPECT_EQ(p.top, 50);
            EXPECT_EQ(p.width, 640);
            EXPECT_EQ(p.height, 480);
        } else {
            EXPECT_EQ(p.left, 11);
            EXPECT_EQ(p.width, 500);
        }
    }
}

// The stored placement: status 2 maximises, four numbers above 0 with status 0 place
// the window, anything else keeps the designed size; "-mode nor" ignores it.
TEST_F(StartupTest, StoredPlacementIsRestoredOnlyWhenItIsWhole)
{
    struct Case {
        TPlacement stored;
        QStringList arguments;
        Qt::WindowStates state;
        QRect geometry;  // empty: the designed size
    };
    // The first row is the whole placement; each later one changes a single thing in it: status 2,
    // a left of 0, status 1, or the "-mode nor" arguments.
    const Case cases[] = {
        {{0, 30, 40, 700, 500}, {}, Qt::WindowNoState, QRect(30, 40, 700, 500)},
        {{2, 30, 40, 700, 500}, {}, Qt::WindowMaximized, QRect()},
        {{0, 0, 40, 700, 500}, {}, Qt::WindowNoState, QRect()},
        {{1, 30, 40, 700, 500}, {}, Qt::WindowNoState, QRect()},
        {{0, 30, 40, 700, 500}, {QStringLiteral("-mode"), QStringLiteral("nor")}, Qt::WindowNoState, QRect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored.status << " " << c.stored.left << " "
                                        << c.arguments.join(' ').toStdString());
        SetUp();
        StorePlacement(c.stored);
        TMainForm form(c.arguments);
        form.FormCreate();
        EXPECT_EQ(form.windowState(), c.state);
        if (c.state == Qt::WindowNoState) {
            // A default QRect is null, which selects the comparison with the designed size; the
            // position is left open then.
            if (c.geometry.isNull())
                EXPECT_EQ(form.size(), QSize(TMainForm::kDesignedWidth, TMainForm::kDesignedHeight));
            else
                EXPECT_EQ(form.geometry(), c.geometry);
        }
    }
}

// What the command line does to the window before anything is shown.
TEST_F(StartupTest, WindowStateAndQuietFollowTheCommandLine)
{
    {
        // "-quit" wins over "-mode max": the window starts minimised, not maximised. It makes the
        // run quiet but does not by itself ask to terminate.
        TMainForm form({QStringLiteral("-mode"), QStringLiteral("max"), QStringLiteral("-quit")});
        EXPECT_TRUE(form.windowState().testFlag(Qt::WindowMinimized));
        EXPECT_TRUE(form.GetQuiet());
        EXPECT_TRUE(form.IsUnattended());
        EXPECT_FALSE(form.IsTerminateRequested());
        EXPECT_EQ(form.GetCaption(), QStringLiteral("Trivanta"));
    }
    {
        TMainForm form({QStringLiteral("-mode"), QStringLiteral("max")});
        EXPECT_TRUE(form.windowState().testFlag(Qt::WindowMaximized));
        EXPECT_FALSE(form.GetQuiet());
    }
    {
        // A parser error asks to terminate; an unattended run reports it without a box.
        TMainForm form({QStringLiteral("x.tv"), QStringLiteral("-quit")});
        EXPECT_TRUE(form.IsTerminateRequested());
        EXPECT_TRUE(form.GetFirstStartupMessage().contains(QStringLiteral(">x.tv<")));
    }
}

TEST(BatchRun, ExitCodeIsTheLabelCountClampedToAByte)
{
    // An exit status keeps only eight bits on Unix: 256 would arrive as 0 and look like no labels,
    // 300 as 44, and -1 as 255. Hence the upper limit of 255 and the lower one of 0.
    const std::pair<int, int> cases[] = {{0, 0}, {3, 3}, {255, 255}, {256, 255}, {300, 255}, {-1, 0}};
    for (const auto& [labels, code] : cases)
        EXPECT_EQ(ClampExitCode(labels), code) << labels;
}

TEST(BatchRun, ResultFileHasTwoLinesAndTheFirstMessage)
{
    // The label count comes first, then the copies. An empty message adds no third line.
    EXPECT_EQ(FormatResultFile(3, 2, QString()),
              QByteArray("3 Etikette(n) im Batchmodus gedruckt\n2 Kopie(n) pro Etikette gedruckt\n"));
    // The line break inside the message becomes a space, so the message takes up one line of the
    // file.
    EXPECT_EQ(FormatResultFile(0, 1, QStringLiteral("Datei fehlt.\n/x/missing.tv")),
              QByteArray("0 Etikette(n) im Batchmodus gedruckt\n1 Kopie(n) pro Etikette gedruckt\n"
                         "Datei fehlt. /x/missing.tv\n"));
}

TEST(BatchRun, QuitSwitchIsFoundInAnyCaseAsAWholeArgument)
{
    EXPECT_TRUE(HasQuitSwitch({QStringLiteral("-load"), QStringLiteral("a.tv"), QStringLiteral("-Quit")}));
    EXPECT_FALSE(HasQuitSwitch({QStringLiteral("-load"), QStringLiteral("-quit.tv")}));
    EXPECT_FALSE(HasQuitSwitch({}));
    // A "-fulltransp" line is looked at as the parser splits it.
    EXPECT_TRUE(HasQuitSwitch({QStringLiteral("-fulltransp"), QStringLiteral("-load a.tv -print -quit")}));
    // The quotes keep "a -quit.tv" together as one file name, so the switch inside it does not
    // count.
    EXPECT_FALSE(HasQuitSwitch({QStringLiteral("-fulltransp"), QStringLiteral("-load \"a -quit.tv\"")}));
    EXPECT_FALSE(HasQuitSwitch({QStringLiteral("-load a.tv -quit")})) << "without -fulltransp one argument is one token";
}

// Which environments have a display; each case sets the three variables (empty: unset).
TEST(BatchRun, DisplayIsFoundFromTheEnvironment)
{
    struct Case {
        const char* display;
        const char* wayland;
        const char* platform;
        bool expected;
    };
    // A named platform needs its own variable: "xcb" with only WAYLAND_DISPLAY set finds no
    // display. The options after a colon do not disturb this, as "xcb:nomitshm" with DISPLAY
    // shows.
    const Case cases[] = {
        {"", "", "", false},
        {":0", "", "", true},
        {"", "wayland-0", "", true},
        {"", "", "offscreen", true},       // asked for: the caller knows what it does
        {"", "", "xcb", false},            // Qt would abort: no X display
        {"", "", "wayland-egl", false},
        {"", "wayland-0", "xcb", false},
        {":0", "", "xcb:nomitshm", true},
    };
    // Saved, names and values use the same order, since one index runs through all three.
    const QByteArray saved[3] = {qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"), qgetenv("QT_QPA_PLATFORM")};
    const char* names[3] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    for (const Case& c : cases) {
        const char* values[3] = {c.display, c.wayland, c.platform};
        for (int i = 0; i < 3; ++i) {
            // An empty table entry removes the variable instead of setting it to an empty text.
            if (*values[i])
                qputenv(names[i], values[i]);
            else
                qunsetenv(names[i]);
        }
        EXPECT_EQ(HasDisplay(), c.expected) << c.display << "|" << c.wayland << "|" << c.platform;
    }
    // A parser error cannot be shown offscreen; a start without one may run there.
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    EXPECT_TRUE(HeadlessStartError({QStringLiteral("-load"), QStringLiteral("a.tv")}).isEmpty());
    EXPECT_TRUE(HeadlessStartError({QStringLiteral("-print"), QStringLiteral("x")}).contains(QStringLiteral(">-print<")));
    for (int i = 0; i < 3; ++i) {
        // A null array means the variable was not set at all; one that was set but empty is not
        // null and is put back as empty.
        if (saved[i].isNull())
            qunsetenv(names[i]);
        else
            qputenv(names[i], saved[i]);
    }
}

}  // namespace
