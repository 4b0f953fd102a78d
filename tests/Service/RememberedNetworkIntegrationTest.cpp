// The remembered Wi-Fi password is kept like the login secret: in the secret
// store, never in the data cache's clear files nor in any log line, also
// while a setup sends it.
#include "Communication/ChannelManager.h"
#include "Platform/KeyValueCache.h"
#include "Platform/ManualScheduler.h"
#include "Platform/SecretStore.h"
#include "Platform/Subject.h"
#include "Service/DiscoverDeviceService.h"
#include "Service/RememberedNetwork.h"

#include "support/BundledProtocols.h"
#include "support/EventLoop.h"
#include "support/LogCapture.h"
#include "support/RecordingUdpSocket.h"
#include "support/SignalRecorder.h"

#include <QDirIterator>
#include <QFile>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The byte searches and the log check below look for this exact text.
const QString password = QStringLiteral("Wifi-Pass-7F3kQ");

// The files below folder (outside except) whose bytes hold the password in
// UTF-8 or UTF-16 of either byte order.
QStringList filesHoldingThePassword(const QString &folder, const QString &except)
{
    const QByteArray utf8 = password.toUtf8();
    QByteArray utf16le, utf16be;
    // UTF-16 is built by hand, one 16-bit unit per QChar, low byte first for little-endian and
    // high byte first for big-endian: 'W' (0x0057) gives 57 00 and 00 57.
    for (const QChar c : password) {
        utf16le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    QStringList holding;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // A prefix match, so the secret store's folder, and any path whose text begins the same
        // way, is skipped.
        if (path.startsWith(except))
            continue;
        QFile file(path);
        // A file that fails to open is reported, but reading it then gives empty bytes, so it
        // never counts as holding the password.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = file.readAll();
        if (bytes.contains(utf8) || bytes.contains(utf16le) || bytes.contains(utf16be))
            holding.append(path);
    }
    return holding;
}

// What a signal of the secret path delivered, once it has ended.
template<class T>
T valueOf(const Signal<T> &signal)
{
    // Waits for the end and expects exactly one value; value(0) returns a default T when none
    // came, so the caller's comparison fails instead of indexing an empty list.
    SignalRecorder<T> recorder(signal);
    EXPECT_TRUE(recorder.waitForEnd());
    EXPECT_EQ(recorder.values().size(), 1);
    return recorder.values().value(0);
}

class RememberedNetworkTest : public ::testing::Test
{
protected:
    BundledProtocols protocols;
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Every line of every category, debug included, is looked at.
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    }
    // Resets the filter rules so the debug-wide rule set in SetUp does not carry over to later
    // tests.
    void TearDown() override { QLoggingCategory::setFilterRules(QString()); }

    QTemporaryDir folder;
    // Members are built in declaration order, so folder exists before secretsFolder and secrets
    // take its path.
    const QString secretsFolder = folder.path() + QStringLiteral("/secrets");
    SecretStore secrets{SecretStore::Backend::File, QStringLiteral("kettle-wifi-test"), secretsFolder};
    LogCapture log{LogCapture::everyCategory};
};

TEST_F(RememberedNetworkTest, ThePasswordIsASecretAndNowhereElse)
{
    {
        KeyValueCache dataCache(QStringLiteral("DataCache"), folder.path() + QStringLiteral("/cache"));
        RememberedNetwork network(dataCache, secrets);
        network.rememberSsidPassword(QStringLiteral("home"), password);
        EXPECT_EQ(valueOf(network.rac_passwordForSsid(QStringLiteral("home"))), password);
        EXPECT_EQ(valueOf(network.rac_passwordForSsid(QStringLiteral("neighbour"))), std::nullopt)
            << "another network: no password";
        // The SSID is kept in the clear cache under wifiSsid, while wifiPwd exists only in the
        // secret store, as UTF-8 bytes.
        EXPECT_EQ(dataCache.objectForKey(QStringLiteral("wifiSsid")).toString(), "home");
        EXPECT_FALSE(dataCache.objectForKey(QStringLiteral("wifiPwd")).isValid());
        EXPECT_EQ(valueOf(secrets.rac_read(QStringLiteral("wifiPwd"))), password.toUtf8());
    }
    {
        // A later start finds it again.
        KeyValueCache dataCache(QStringLiteral("DataCache"), folder.path() + QStringLiteral("/cache"));
        EXPECT_EQ(valueOf(RememberedNetwork(dataCache, secrets).rac_passwordForSsid(QStringLiteral("home"))), password);
    }

    // A setup each way, with that password.
    ManualScheduler manual;
    RecordingUdpSockets sockets;
    QTcpServer kettle;
    ASSERT_TRUE(kettle.listen(QHostAddress::LocalHost));
    QByteArray frame;
    // Every byte a connected client writes is collected in frame for the access-point check.
    QObject::connect(&kettle, &QTcpServer::newConnection, [&] {
        QTcpSocket *peer = kettle.nextPendingConnection();
        QObject::connect(peer, &QIODevice::readyRead, [&frame, peer] { frame.append(peer->readAll()); });
    });
    ChannelManager channels;
    Subject<QString> announcements;
    // Each discovery type gets a fresh service that shares the recorded sockets, the listening
    // server and the manual scheduler.
    for (const qint32 type : {DiscoverDeviceService::EasyLink, DiscoverDeviceService::AccessPoint}) {
        DiscoverDeviceService::Environment environment;
        environment.udpSockets = sockets.factory();
        environment.gatewayAddress = [] { return QStringLiteral("127.0.0.1"); };
        environment.accessPointPort = kettle.serverPort();
        environment.scheduler = manual.scheduler();
        DiscoverDeviceService service(announcements.signal(), channels, environment);
        service.setDiscoverType(type);
        service.setWifiSsid(QStringLiteral("home"));
        service.setWifiPassword(password);
        service.setAppType(QStringLiteral("A1"));
        service.setAppId(QStringLiteral("app-1"));
        service.setUserId(17);
        ASSERT_EQ(service.startDiscover(), std::nullopt);
        manual.advanceBy(1s);
        if (type == DiscoverDeviceService::AccessPoint) {
            // Only the access-point run is expected to carry the password over TCP; waitUntil runs
            // the event loop so the server's slots get to read it.
            ASSERT_TRUE(waitUntil([&] { return frame.contains(password.toLatin1()); }));
        }
        // A further 30 s of virtual time passes before the next type's service is built.
        manual.advanceBy(30s);
    }
    ASSERT_FALSE(sockets.made.front()->sent.isEmpty());

    // Scans everything written under the temporary folder, the data cache included, while skipping
    // the secret store's folder.
    EXPECT_TRUE(filesHoldingThePassword(folder.path(), secretsFolder).isEmpty());
    EXPECT_FALSE(log.lines().isEmpty()) << "the log was listened to";
    EXPECT_FALSE(log.contains(password));

    // A network without password leaves no secret behind.
    KeyValueCache dataCache(QStringLiteral("DataCache"), folder.path() + QStringLiteral("/cache"));
    // An empty password for a new SSID: afterwards that SSID yields no password and the wifiPwd
    // read in the secret store yields nothing.
    RememberedNetwork(dataCache, secrets).rememberSsidPassword(QStringLiteral("office"), QString());
    EXPECT_EQ(valueOf(RememberedNetwork(dataCache, secrets).rac_passwordForSsid(QStringLiteral("office"))),
              std::nullopt);
    EXPECT_FALSE(valueOf(secrets.rac_read(QStringLiteral("wifiPwd"))));
}

} // namespace
