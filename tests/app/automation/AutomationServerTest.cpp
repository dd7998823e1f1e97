// The server in process: its idle-time setting, and a main window started by the user
// that serves clients on a private bus and asks before it closes while clients hold it.

#include "app/automation/AutomationServer.h"

#include "AutomationClient.h"
#include "AutomationFixture.h"
#include "PrivateBus.h"
#include "app/automation/Registration.h"
#include "common/MessageCapture.h"
#include "common/TestUtil.h"
#include "core/TranslatedText.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QDBusPendingCall>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

const QString kAutomationKey = QStringLiteral("SOFTWARE\\Zelvorn\\TrivaNTA\\Automation");

// A stored value: an integer, a text, or none.
struct TStored {
    enum { None, Integer, Text } kind = None;
    int value = 0;
};

void StoreIdleSeconds(TRootKey root, TStored stored)
{
    if (stored.kind == TStored::None)
        return;
    QJsonObject value;
    value.insert(stored.kind == TStored::Integer ? QStringLiteral("dword") : QStringLiteral("sz"),
                 stored.kind == TStored::Integer ? QJsonValue(stored.value) : QJsonValue(QString::number(stored.value)));
    QJsonObject key;
    key.insert(QStringLiteral("IdleSeconds"), value);
    QJsonObject document;
    document.insert(kAutomationKey, key);
    // Both stores as files: the machine's is read-only to the program.
    const QString path = TRegistry::StorePath(root);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_TRUE(tvtest::WriteFileBytes(path, QJsonDocument(document).toJson()));
    TRegistry::ResetCache();
}

TEST(IdleSecondsTest, TheUsersValidValueElseTheMachinesElseSixty)
{
    using S = TStored;
    const struct {
        const char* why;
        TStored user;
        TStored machine;
        int seconds;
        int warnings;
    } cases[] = {
        {"nothing stored", {}, {}, 60, 0},
        {"the user's value", {S::Integer, 5}, {S::Integer, 120}, 5, 0},
        {"the machine's value without the user's", {}, {S::Integer, 120}, 120, 0},
        {"the largest value", {S::Integer, 86400}, {}, 86400, 0},
        {"0 is outside the range", {S::Integer, 0}, {S::Integer, 120}, 60, 1},
        {"above a day is outside the range", {S::Integer, 86401}, {}, 60, 1},
        {"a text is of another type", {S::Text, 30}, {}, 60, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TRegistry::ResetCache();
        QFile::remove(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER));
        QFile::remove(TRegistry::StorePath(TRootKey::HKEY_LOCAL_MACHINE));
        StoreIdleSeconds(TRootKey::HKEY_CURRENT_USER, c.user);
        StoreIdleSeconds(TRootKey::HKEY_LOCAL_MACHINE, c.machine);
        QStringList warnings;
        EXPECT_EQ(ReadIdleSeconds(&warnings), c.seconds);
        EXPECT_EQ(warnings.size(), c.warnings) << warnings.join('\n').toStdString();
    }
    QFile::remove(TRegistry::StorePath(TRootKey::HKEY_LOCAL_MACHINE));
    TRegistry::ResetCache();
}

// A program started by the user serves on the session bus; its own calls arrive
// through its event loop, so the test's client calls without blocking it.
class UserStartedServerTest : public tvtest::AutomationFixture {
protected:
    void SetUp() override
    {
        AutomationFixture::SetUp();
        ASSERT_TRUE(m_bus.Start(Path(QStringLiteral("bus"))));
        // The process's session bus is the private one from here on.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.Address().toUtf8());
        QString why;
        ASSERT_TRUE(Form().StartAutomationServer(false, &why)) << why.toStdString();
        m_client = std::make_unique<tvtest::TAutomationClient>(m_bus.Address());
    }
    void TearDown() override
    {
        m_client.reset();
        AutomationFixture::TearDown();
        m_bus.Stop();
    }

    // A call answered by this very process: its event loop runs until the reply.
    QDBusMessage Call(const char* interfaceName, const QString& method)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(automation::kBusName),
                                                           QString::fromLatin1(automation::kObjectPath),
                                                           QLatin1String(interfaceName), method);
        QDBusPendingCall pending = m_client->Bus().asyncCall(call);
        QElapsedTimer waited;
        waited.start();
        while (!pending.isFinished() && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_TRUE(pending.isFinished());
        return pending.reply();
    }

    tvtest::TPrivateBus m_bus;
    std::unique_ptr<tvtest::TAutomationClient> m_client;
};

TEST_F(UserStartedServerTest, ClosingWhileClientsHoldItAsksFirst)
{
    EXPECT_EQ(Call(automation::kMainInterface, QStringLiteral("VersionNr")).arguments().value(0).toString(),
              QStringLiteral("1.9"));
    ASSERT_EQ(Call(automation::kLifetimeInterface, QStringLiteral("Attach")).arguments().value(0).toInt(), 1);
    ASSERT_EQ(Form().GetAutomationServer()->HolderCount(), 1);

    {
        tvtest::TMessageCapture no(mrNo);
        EXPECT_FALSE(Form().close());
        EXPECT_EQ(no.texts, QStringList{GetTranslatedText("IDC_AUTOMATIONCLIENTS")});
        EXPECT_EQ(no.buttons, std::vector<int>{mbYesNo | mbDefaultButton2});
        EXPECT_TRUE(Form().isVisible());
    }
    {
        // Quiet: nobody is asked, the close goes on and the trace says so.
        tvtest::TMessageCapture boxes(mrNo);
        Form().SetQuiet(true);
        EXPECT_TRUE(Form().close());
        EXPECT_TRUE(boxes.texts.isEmpty());
        const QStringList lines = Form().TraceLines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& line) {
            return line.contains(QStringLiteral("Automatisierungs-Clients"));
        }));
    }
}

TEST_F(UserStartedServerTest, WithoutHoldersItClosesWithoutAQuestion)
{
    ASSERT_EQ(Call(automation::kLifetimeInterface, QStringLiteral("Attach")).arguments().value(0).toInt(), 1);
    ASSERT_EQ(Call(automation::kLifetimeInterface, QStringLiteral("Detach")).arguments().value(0).toInt(), 0);
    tvtest::TMessageCapture boxes(mrNo);
    EXPECT_TRUE(Form().close());
    EXPECT_TRUE(boxes.texts.isEmpty());
}

}  // namespace
