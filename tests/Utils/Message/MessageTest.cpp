/*
 * Tests Message as a name plus key/value parameters and its delivery through notifications:
 * getting and setting values, posting to the observers of its name, and recovering a Message from
 * a Notification. Observers register with an owner pointer and a name, and each test removes the
 * same pair.
 */
#include "Utils/Message/Message.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Message, ParametersAreAbsentUntilSetAndAnInvalidValueRemovesThem)
{
    // A fresh message has an empty name, and an absent key reads as an invalid QVariant.
    Message message;
    EXPECT_TRUE(message.name().isEmpty());
    EXPECT_FALSE(message.paramValueForKey("channelId").isValid());

    message.setName(ChannelConnectMessage);
    message.setParamValueForKey(QStringLiteral("DeviceChannel"), "channelId");
    message.setParamValueForKey(false, "isConnect");
    EXPECT_EQ(message.name(), "ChannelConnect");
    EXPECT_EQ(message.paramValueForKey("channelId").toString(), "DeviceChannel");
    // A stored false is a value, not an absent key.
    ASSERT_TRUE(message.paramValueForKey("isConnect").isValid());
    EXPECT_FALSE(message.paramValueForKey("isConnect").toBool());

    // Setting an invalid QVariant removes the key.
    message.setParamValueForKey(QVariant(), "isConnect");
    EXPECT_FALSE(message.paramValueForKey("isConnect").isValid());
    EXPECT_EQ(Message(ReceivePacketMessage).name(), "ReceivePacket");
}

TEST(Message, PostReachesTheObserversOfItsNameBeforeItReturns)
{
    int observerA = 0, observerB = 0;
    std::vector<QString> seenByA, seenByB;
    // Observers are keyed by the address of a local int. The handler recovers the Message from the
    // notification's payload.
    Message::addObserverSelectorName(&observerA, [&](const Notification &n) {
        const auto message = Message::instanceFromNotification(n);
        ASSERT_TRUE(message.has_value());
        seenByA.push_back(message->paramValueForKey("channelId").toString());
    }, "MessageTest.A");
    Message::addObserverSelectorName(&observerB, [&](const Notification &n) {
        seenByB.push_back(n.name);
    }, "MessageTest.B");

    Message message;
    message.setName("MessageTest.A");
    message.setParamValueForKey(QStringLiteral("AP"), "channelId");
    message.postNotification();
    EXPECT_EQ(seenByA, std::vector<QString>{"AP"});
    // B listens only to its own name, so a post of "MessageTest.A" never reaches it.
    EXPECT_TRUE(seenByB.empty());

    Message::removeObserverName(&observerA, "MessageTest.A");
    message.postNotification();
    EXPECT_EQ(seenByA.size(), 1u);

    // The registry is reached through static calls, so it outlives this test. Removing B keeps a
    // handler whose captured locals are gone from staying registered.
    Message::removeObserverName(&observerB, "MessageTest.B");
}

TEST(Message, ANotificationWithoutAMessageGivesNone)
{
    // A payload that is an int, and an empty payload, both give nullopt.
    EXPECT_FALSE(Message::instanceFromNotification(Notification{"x", 5}).has_value());
    EXPECT_FALSE(Message::instanceFromNotification(Notification{"x", {}}).has_value());
}
