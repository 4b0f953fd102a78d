/*
 * Checks name-based notifications. A listener object registers a block under a name, posts may
 * come from any thread, and blocks run on the main thread through the event loop. Registrations
 * are kept per listener and per name; a repeat registration under a name replaces the earlier one,
 * and cancelling or destroying the listener ends them. Because delivery is queued, each test
 * flushes posted events before checking what was heard.
 */
#include "Utils/CKKit/CKCategory/CustomDictionary.h"
#include "Utils/CKKit/CKCategory/ObjectNotify.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Lets queued deliveries run.
void deliver()
{
    // Posted events are sent first so that deliveries queued from other threads run before the
    // loop processes the rest.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

TEST(ObjectNotifyTest, ListenersHearTheirNameOnTheMainThread)
{
    QObject listener;
    QStringList heard;
    QObject *seenListener = nullptr;
    bool onMain = false;
    // The block gets the notification and the listener it was registered for, and records which
    // thread it runs on.
    ObjectNotify::listenNotificationByNameWithNotifyBlock(
        &listener, QStringLiteral("KettleAdded"), [&](const CustomNotification &n, QObject *who) {
            heard.append(n.object.toString() + u'/' + n.userInfo.value(QStringLiteral("k")).toString());
            seenListener = who;
            onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
        });
    EXPECT_TRUE(ObjectNotify::isListenedNotificationByName(&listener, QStringLiteral("KettleAdded")));
    EXPECT_FALSE(ObjectNotify::isListenedNotificationByName(&listener, QStringLiteral("Other")));

    // Posting from a separate std::thread shows that delivery moves to the main thread rather than
    // running where it was posted.
    std::thread poster([] {
        ObjectNotify::postCustomNotificationNameObjectUserInfo(QStringLiteral("KettleAdded"), QStringLiteral("drev1"),
                                                               {{QStringLiteral("k"), QStringLiteral("v")}});
        ObjectNotify::postCustomNotificationNameObject(QStringLiteral("Other"), QStringLiteral("ignored"));
    });
    poster.join();
    // qWaitFor spins the event loop until the first delivery arrives. The later deliver() flushes
    // anything still queued, so the exact list proves the "Other" post reached nobody.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !heard.isEmpty(); }));
    deliver();
    EXPECT_EQ(heard, QStringList({QStringLiteral("drev1/v")}));
    EXPECT_EQ(seenListener, &listener);
    EXPECT_TRUE(onMain);
}

TEST(ObjectNotifyTest, ListeningTwiceReplacesTheEarlierRegistration)
{
    QObject listener;
    int first = 0;
    int second = 0;
    const QString name = QStringLiteral("Twice");
    ObjectNotify::listenNotificationByNameWithNotifyBlock(&listener, name, [&](const CustomNotification &, QObject *) { ++first; });
    ObjectNotify::listenNotificationByNameWithNotifyBlock(&listener, name, [&](const CustomNotification &, QObject *) { ++second; });
    ObjectNotify::postCustomNotification({name, {}, {}});
    deliver();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // Cancelling under the name ends the one registration there is.
    ObjectNotify::cancelListenNotificationByName(&listener, name);
    EXPECT_FALSE(ObjectNotify::isListenedNotificationByName(&listener, name));
    // After the last name is cancelled, the listener's dictionary is removed rather than left
    // empty.
    EXPECT_EQ(CustomDictionary::of(&listener), nullptr); // the empty dictionary is given up
    ObjectNotify::postCustomNotification({name, {}, {}});
    deliver();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(ObjectNotifyTest, CancelAllAndListenerDestructionEndEveryRegistration)
{
    int calls = 0;
    const auto count = [&](const CustomNotification &, QObject *) { ++calls; };
    QObject listener;
    ObjectNotify::listenNotificationByNameWithNotifyBlock(&listener, QStringLiteral("A"), count);
    ObjectNotify::listenNotificationByNameWithNotifyBlock(&listener, QStringLiteral("B"), count);
    ObjectNotify::cancelListenNotificationByName(&listener, QStringLiteral("A"));
    EXPECT_TRUE(ObjectNotify::isListenedNotificationByName(&listener, QStringLiteral("B")));
    ObjectNotify::cancelAllListenedNotifications(&listener);
    EXPECT_FALSE(ObjectNotify::isListenedNotificationByName(&listener, QStringLiteral("B")));

    {
        QObject shortLived;
        ObjectNotify::listenNotificationByNameWithNotifyBlock(&shortLived, QStringLiteral("C"), count);
    }
    // A was cancelled by name, B by cancel-all, and C's listener was destroyed, so none of the
    // three posts may reach the counting block.
    for (const char *name : {"A", "B", "C"})
        ObjectNotify::postCustomNotificationNameObject(QLatin1String(name), {});
    deliver();
    EXPECT_EQ(calls, 0);
}

} // namespace
