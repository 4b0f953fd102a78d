// A command's round trip through a real broker: the device channel sends a
// start-heat request, a responder client answers with the code + 100, and the
// reply callback runs on the main thread. Compared, in the same run and turn
// by turn, with a bare libmosquitto request/reply ping-pong of the same bytes
// on the same broker. Counters: p50 and p99 of each in microseconds, and
// ratio = ours / bare at p50.

#include "Communication/MqttChannel.h"
#include "Communication/Packet/Drev/DrevMqttPacket.h"
#include "Communication/Packet/Drev/DrevMqttPacketHandler.h"
#include "Communication/TransPort/Mqtt/MqttPort.h"

#include "support/BundledProtocols.h"
#include "support/MosquittoBroker.h"
#include "support/MqttTestClient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const QString ourRequestTopic = QStringLiteral("/q/D2/201400000001");
const QString bareRequestTopic = QStringLiteral("/q/D2/201400000002");

double percentile(std::vector<double> samples, double fraction)
{
    std::sort(samples.begin(), samples.end());
    return samples[std::size_t(fraction * double(samples.size() - 1))];
}

void BM_CommandRoundTrip(benchmark::State &state)
{
    const BundledProtocols protocols;
    MosquittoBroker broker;
    if (!broker.start()) {
        state.SkipWithError("mosquitto did not start");
        return;
    }
    const QString appId = MqttTestClient::uniqueClientId("bench-app");
    const QString ourReplyTopic = QStringLiteral("/p/D2/201400000001/A1/") + appId;
    const QString bareReplyTopic = QStringLiteral("/p/D2/201400000002/A1/") + appId;

    // The kettle side: answers every request on its loop thread.
    MqttTestClient responder(broker, MqttTestClient::uniqueClientId("bench-kettle"));
    MqttTestClient bareRequester(broker, MqttTestClient::uniqueClientId("bench-bare"));
    if (!responder.connect() || !responder.subscribe(ourRequestTopic) || !responder.subscribe(bareRequestTopic)
        || !bareRequester.connect() || !bareRequester.subscribe(bareReplyTopic)) {
        state.SkipWithError("test clients could not connect");
        return;
    }
    responder.setMessageHandler([&](const MqttTestClient::Received &request) {
        // Code + 100, return code 0, need time 0.
        QByteArray reply(6, '\0');
        reply[0] = char(quint8(request.payload.at(0)) + 100);
        responder.publish(request.topic == ourRequestTopic ? ourReplyTopic : bareReplyTopic, reply);
    });

    auto port = std::make_shared<MqttPort>();
    broker.configure(*port);
    port->setClientId(appId);
    MqttChannel channel("DeviceChannel", port, std::make_shared<DrevMqttPacketHandler>());
    channel.open();
    if (!QTest::qWaitFor([&] { return channel.isConnected(); }, 5000)) {
        state.SkipWithError("the channel did not connect");
        return;
    }
    channel.subscribeTopic(ourReplyTopic);
    QTest::qWait(200); // the subscription's acknowledgement

    const auto request = [&] {
        DrevMqttPacket packet(QStringLiteral("55"));
        packet.setTopic(ourRequestTopic);
        packet.setParamValueForAlias(QStringLiteral("A1"), "05501");
        packet.setParamValueForAlias(appId, "05502");
        packet.setParamValueForAlias(1, "05503");
        return packet;
    };
    DrevMqttPacket sample = request();
    const QByteArray barePayload = DrevMqttPacketHandler().encode(sample)->data;

    std::vector<double> ours, bare;
    for (auto _ : state) {
        const auto oursStart = Clock::now();
        DrevMqttPacket packet = request();
        QEventLoop loop;
        bool answered = false;
        channel.sendDataCallback(packet, [&](Channel::ReplyOutcome outcome, const std::shared_ptr<Packet> &) {
            answered = outcome == Channel::ReplyOutcome::Reply;
            loop.quit();
        });
        loop.exec();
        ours.push_back(std::chrono::duration<double, std::micro>(Clock::now() - oursStart).count());

        const auto bareStart = Clock::now();
        bareRequester.publish(bareRequestTopic, barePayload);
        const bool bareAnswered = bareRequester.waitForMessage().has_value();
        bare.push_back(std::chrono::duration<double, std::micro>(Clock::now() - bareStart).count());

        if (!answered || !bareAnswered) {
            state.SkipWithError("a request was not answered");
            return;
        }
    }
    state.counters["ours_p50_us"] = percentile(ours, 0.50);
    state.counters["ours_p99_us"] = percentile(ours, 0.99);
    state.counters["bare_p50_us"] = percentile(bare, 0.50);
    state.counters["bare_p99_us"] = percentile(bare, 0.99);
    state.counters["ratio"] = percentile(ours, 0.50) / percentile(bare, 0.50);
}

BENCHMARK(BM_CommandRoundTrip)->Iterations(3000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The transport's connection lines are not part of the measurement.
    QLoggingCategory::setFilterRules(QStringLiteral("kettle.mqtt.info=false"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
