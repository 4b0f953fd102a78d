#include "Platform/RouteTable.h"

#include <gtest/gtest.h>

namespace {

// The column header comes first, and the parser has to skip it.
const QByteArray header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST(RouteTableTest, DefaultGatewayFromFixtureText)
{
    struct Case {
        const char *name;
        QByteArray rows;
        std::optional<QString> gateway;
    };
    // Addresses are hex in little-endian byte order: gateway 0101A8C0 reads as bytes C0 A8 01 01,
    // which is 192.168.1.1. Flags 0003 carry the gateway bit, while 0001 lacks it.
    const Case cases[] = {
        {"home router",
         "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
         "wlan0\t0001A8C0\t00000000\t0001\t0\t0\t600\t00FFFFFF\t0\t0\t0\n",
         QStringLiteral("192.168.1.1")},
        {"default route after others",
         "eth0\t0000FEA9\t00000000\t0001\t0\t0\t1000\t0000FFFF\t0\t0\t0\n"
         "eth0\t0010000A\t0100000A\t0003\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
         "eth0\t00000000\tFE01000A\t0003\t0\t0\t100\t00000000\t0\t0\t0\n",
         QStringLiteral("10.0.1.254")},
        {"first default route wins",
         "wlan0\t00000000\t0100A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
         "eth0\t00000000\t0101000A\t0003\t0\t0\t100\t00000000\t0\t0\t0\n",
         QStringLiteral("192.168.0.1")},
        {"default route without the gateway flag",
         "tun0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n",
         std::nullopt},
        {"no default route",
         "eth0\t0010000A\t0100000A\t0003\t0\t0\t0\t00FFFFFF\t0\t0\t0\n",
         std::nullopt},
        {"empty table", "", std::nullopt},
        {"broken rows",
         "eth0\t00000000\n"
         "eth0\tzz000000\t0101A8C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
         "eth0\t00000000\t0101A8C0\tzz\t0\t0\t0\t00000000\t0\t0\t0\n"
         "eth0\t00000000\t01A8C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n",
         std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RouteTable::defaultGateway(header + c.rows), c.gateway) << c.name;
    // Text with not even a header line gives nothing either.
    EXPECT_EQ(RouteTable::defaultGateway(QByteArray()), std::nullopt);
}

} // namespace
