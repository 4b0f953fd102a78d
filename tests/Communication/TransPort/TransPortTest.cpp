/*
 * Checks the TransPort base on its own: it starts closed with autoReconnect off and a 5 second
 * interval, and open, write and close succeed without any I/O. setProperties changes only the keys
 * it is given and keeps keys the base does not use in properties().
 */
#include "Communication/TransPort/PortData.h"
#include "Communication/TransPort/TransPort.h"

#include <gtest/gtest.h>

TEST(TransPort, StartsClosedWithDefaultReconnection)
{
    TransPort port;
    EXPECT_FALSE(port.connected());
    EXPECT_FALSE(port.autoReconnect());
    EXPECT_DOUBLE_EQ(port.reconnectInterval(), 5.0);
    EXPECT_EQ(port.delegate(), nullptr);
    // The base moves nothing and reports success.
    EXPECT_TRUE(port.open());
    EXPECT_TRUE(port.write(PortData{QByteArray("x"), QStringLiteral("/q/D1/1")}));
    EXPECT_TRUE(port.close());
    EXPECT_FALSE(port.connected());
}

TEST(TransPort, PropertiesSetOnlyTheAttributesTheyName)
{
    TransPort port;
    // A map with one key leaves the interval at its default.
    port.setProperties({{"autoReconnect", true}});
    EXPECT_TRUE(port.autoReconnect());
    EXPECT_DOUBLE_EQ(port.reconnectInterval(), 5.0);

    port.setProperties({{"reconnectInterval", 1.5}, {"host", "127.0.0.1"}});
    EXPECT_TRUE(port.autoReconnect());
    EXPECT_DOUBLE_EQ(port.reconnectInterval(), 1.5);
    // The base does not use "host", but properties() still returns it.
    EXPECT_EQ(port.properties().value("host").toString(), "127.0.0.1");
}
