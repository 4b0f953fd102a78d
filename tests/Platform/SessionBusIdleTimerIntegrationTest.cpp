// The screen saver held off and let go again through a private session bus,
// with a stand-in of the desktop's service on it.
#include "Platform/SessionBusIdleTimer.h"

#include "support/EventLoop.h"
#include "support/LogCapture.h"
#include "support/ScreenSaverStandIn.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

#include <gtest/gtest.h>

#include <memory>

namespace {

class IdleTimerOnBus : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(screenSaver.start()) << screenSaver.error().toStdString(); }

    ScreenSaverStandIn screenSaver;
};

TEST_F(IdleTimerOnBus, HeldWhileDisabledAndReleasedAfter)
{
    SessionBusIdleTimer idleTimer(screenSaver.clientConnection());
    idleTimer.setIdleTimerDisabled(true);
    ASSERT_TRUE(waitUntil([&] { return screenSaver.holds().size() == 1; }));
    EXPECT_EQ(screenSaver.holds().first(), QCoreApplication::applicationName());
    // Asked again while held: still one hold.
    idleTimer.setIdleTimerDisabled(true);
    idleTimer.setIdleTimerDisabled(false);
    EXPECT_TRUE(waitUntil([&] { return screenSaver.holds().isEmpty(); }));
    EXPECT_EQ(screenSaver.inhibitCalls(), 1);

    idleTimer.setIdleTimerDisabled(true);
    EXPECT_TRUE(waitUntil([&] { return screenSaver.holds().size() == 1; }));
}

TEST_F(IdleTimerOnBus, GoingAwayReleasesTheHold)
{
    auto idleTimer = std::make_unique<SessionBusIdleTimer>(screenSaver.clientConnection());
    idleTimer->setIdleTimerDisabled(true);
    ASSERT_TRUE(waitUntil([&] { return screenSaver.holds().size() == 1; }));
    idleTimer.reset();
    EXPECT_TRUE(waitUntil([&] { return screenSaver.holds().isEmpty(); }));
}

TEST_F(IdleTimerOnBus, AReleaseBeforeTheServiceAnsweredIsSentWithTheAnswer)
{
    for (const bool goAway : {false, true}) {
        SCOPED_TRACE(goAway ? "the idle timer goes" : "released");
        const int before = screenSaver.inhibitCalls();
        auto idleTimer = std::make_unique<SessionBusIdleTimer>(screenSaver.clientConnection());
        // Nothing has run the event loop: the service has not answered yet.
        idleTimer->setIdleTimerDisabled(true);
        if (goAway)
            idleTimer.reset();
        else
            idleTimer->setIdleTimerDisabled(false);
        ASSERT_TRUE(waitUntil([&] { return screenSaver.inhibitCalls() == before + 1; }));
        EXPECT_TRUE(waitUntil([&] { return screenSaver.holds().isEmpty(); }));
    }
}

struct NoHoldCase
{
    const char *name;
    bool busRuns;
};

const NoHoldCase noHoldCases[] = {
    {"NoSessionBus", false},
    {"NoScreenSaverOnTheBus", true},
};

// Every answer the service has sent on the connection so far has been
// handled: a later call's answer comes after them.
void answered(const QString &connection)
{
    QDBusConnection bus(connection);
    if (bus.isConnected()) {
        bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                QStringLiteral("/org/freedesktop/DBus"),
                                                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    }
    processPostedEvents();
}

TEST(IdleTimerWithoutService, SaysSoOnceAndGoesOn)
{
    for (const NoHoldCase &row : noHoldCases) {
        SCOPED_TRACE(row.name);
        ScreenSaverStandIn bus;
        if (row.busRuns) {
            ASSERT_TRUE(bus.start(false)) << bus.error().toStdString();
        }
        LogCapture log(QStringLiteral("kettle.idletimer"));
        SessionBusIdleTimer idleTimer(bus.clientConnection());
        idleTimer.setIdleTimerDisabled(true);
        ASSERT_TRUE(waitUntil([&] { return !log.lines().isEmpty(); }));
        // Asked again after the first refusal.
        idleTimer.setIdleTimerDisabled(false);
        idleTimer.setIdleTimerDisabled(true);
        answered(bus.clientConnection());
        EXPECT_EQ(log.lines().size(), 1) << log.lines().join('\n').toStdString();
    }
}

} // namespace
