/*
 * Tests Utility's device queries against FakeDeviceFacts, which each test creates first. The fake
 * supplies the screen size, the vendor identifier, the Wi-Fi details, the routing table text, the
 * sound player and the language list. Each test changes these through the fake's members or the
 * DeviceFacts setters, then checks what Utility reports.
 */
#include "Utils/Utility.h"

#include "support/FakeDeviceFacts.h"

#include <gtest/gtest.h>

namespace {

TEST(UtilityTest, ScreenHeightChoosesTheTallLayout)
{
    FakeDeviceFacts facts;
    EXPECT_TRUE(Utility::iPhone5Above()); // the default profile is 320 x 568
    struct Case {
        qreal height;
        bool tall;
    };
    // 567.5, just under 568, must not count as tall, so the comparison is on the exact height; 568
    // and above picks the tall layout.
    for (const Case c : {Case{480, false}, Case{567.5, false}, Case{568, true}, Case{667, true}}) {
        DeviceFacts::setScreenProfile({QSizeF(320, c.height), 2});
        EXPECT_EQ(Utility::iPhone5Above(), c.tall) << c.height;
    }
}

TEST(UtilityTest, FactsComeFromTheirSources)
{
    FakeDeviceFacts facts;
    facts.vendor->uuid = QStringLiteral("0F0E0D0C-0B0A-0908-0706-050403020100");
    facts.wifi->ssid = QStringLiteral("vizov_idoviv");
    // One route line through wlan0 lets both gateway lookups find the same gateway.
    facts.routes->text = "Iface\tDestination\tGateway\tFlags\n"
                         "wlan0\t00000000\t0100A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n";
    EXPECT_EQ(Utility::deviceUUID(), facts.vendor->uuid);
    EXPECT_EQ(Utility::wifSsid(), QStringLiteral("vizov_idoviv"));
    EXPECT_EQ(Utility::gatewayAddress(), QStringLiteral("192.168.0.1"));
    // The Wi-Fi link's gateway comes first (a cable may carry the default route).
    EXPECT_EQ(Utility::wifiGatewayAddress(), QStringLiteral("192.168.0.1"));
    // Once the Wi-Fi facts give a gateway of their own, that gateway wins over the one from the
    // routing table.
    facts.wifi->gateway = QStringLiteral("10.10.100.254");
    EXPECT_EQ(Utility::wifiGatewayAddress(), QStringLiteral("10.10.100.254"));
    facts.wifi->gateway.reset();

    // With every source emptied, the optional results become nullopt, while the SSID becomes an
    // empty string.
    facts.vendor->uuid.reset();
    facts.wifi->ssid.clear();
    facts.routes->text.clear();
    EXPECT_EQ(Utility::deviceUUID(), std::nullopt);
    EXPECT_EQ(Utility::wifSsid(), QString());
    EXPECT_EQ(Utility::gatewayAddress(), std::nullopt);
}

TEST(UtilityTest, PlaysOnlyBundledSounds)
{
    FakeDeviceFacts facts;
    // Only names bundled under :/sounds are played: warning.wav, missing.mp3 and the empty name
    // are skipped, and played() lists the two resource paths in call order.
    Utility::PlaySoundNameOfType(QStringLiteral("warning"), QStringLiteral("mp3"));
    Utility::PlaySoundNameOfType(QStringLiteral("prompt"), QStringLiteral("mp3"));
    Utility::PlaySoundNameOfType(QStringLiteral("warning"), QStringLiteral("wav"));
    Utility::PlaySoundNameOfType(QStringLiteral("missing"), QStringLiteral("mp3"));
    Utility::PlaySoundNameOfType(QString(), QString());
    EXPECT_EQ(facts.sounds->played(),
              QStringList({QStringLiteral(":/sounds/warning.mp3"), QStringLiteral(":/sounds/prompt.mp3")}));
}

TEST(UtilityTest, ChineseFollowsTheFirstPreferredLanguage)
{
    const FakeDeviceFacts facts;
    const struct
    {
        QStringList languages;
        QString current;
        bool chinese;
    } cases[] = {
        {{"zh-Hans-CN", "en-US"}, "zh-Hans-CN", true},
        {{"zh-TW"}, "zh-TW", true},
        {{"zh"}, "zh", true},
        // Only the first language counts.
        {{"en-US", "zh-Hans-CN"}, "en-US", false},
        {{"ja-JP"}, "ja-JP", false},
        {{}, "", false},
    };
    for (const auto &c : cases) {
        // Labels any failure in this pass with the language list it used.
        SCOPED_TRACE(c.languages.join(',').toStdString());
        DeviceFacts::setPreferredLanguages(c.languages);
        // The first entry of each list decides both results; an empty list gives an empty language
        // and not Chinese.
        EXPECT_EQ(Utility::currentLanguage(), c.current);
        EXPECT_EQ(Utility::isChinese(), c.chinese);
    }
}

} // namespace
