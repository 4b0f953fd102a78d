// Encoding a start request (55) and decoding a status reply (103) with the
// description-driven codec, against a hand-written fixed-layout codec of the
// same bytes in the same binary. Both run interleaved in batches within one
// benchmark; "ratio" is ours / the hand-written one.
#include "Communication/Packet/Drev/DrevMqttPacket.h"
#include "Communication/Packet/Drev/DrevMqttPacketHandler.h"
#include "support/BundledProtocols.h"

#include <QtEndian>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// Fields in the order handEncodeStartHeat writes them: byte 0 is 55, bytes 1–2 appType, 3–34
// appId, then 31 bytes of little-endian numbers from offset 35 (4 + 2 + 1 + 1 + 1 + 2 + 2 + 1 + 2
// + 2 + 1 + 2 + 1 + 1 + 2 + 1 + 1 + 4), 66 bytes in all.
struct StartHeatFields
{
    QString appType = QStringLiteral("A1");
    // Exactly 32 characters, so it fills its field with no padding.
    QString appId = QStringLiteral("0f3c9e2a7b41d5c8e9f0a1b2c3d4e5f6");
    quint32 modeCode = 70000;
    quint16 soakTime = 30;
    quint8 soakTemp = 60, isBoil = 1, heatPower = 2;
    quint16 clearTime = 5, dechlTime = 3;
    quint8 isAddMaterial = 0;
    quint16 potTime = 120, potRunPeriod = 10;
    quint8 potRunPower = 1;
    quint16 potStopPeriod = 5;
    quint8 isKeepWarm = 1, targetTemp = 90;
    quint16 keepWarmTime = 600;
    quint8 orderHour = 7, orderMinute = 5;
    float relaOrderTime = 40.0f / 60.0f;
};

// One decoded status reply: 22 bytes, with byte 0 equal to 103, the three quint32 fields at
// offsets 4, 8 and 12, relTime at offset 19, and alarm at offset 21.
struct StatusFields
{
    QString topic;
    quint8 temp = 0, foundTemp = 0, runState = 0;
    quint32 runMode = 0;
    quint32 totalTime = 0, pastTime = 0;
    quint8 isFinish = 0, hour = 0, minute = 0;
    quint16 relTime = 0;
    quint8 alarm = 0;
};

// ASCII text NUL-padded into a fixed field; false when it does not fit.
bool writeText(char *at, const QString &text, qsizetype size)
{
    // Writes nothing past size, and writes no terminator; the padding is whatever the buffer
    // already holds, which is zeros in handEncodeStartHeat.
    if (text.size() > size)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // A non-ASCII character ends the copy halfway, but the caller then throws the whole buffer
        // away.
        if (c > 0x7F)
            return false;
        at[i] = char(c);
    }
    return true;
}

template<typename T>
char *put(char *at, T value)
{
    // Writes through a char pointer, so unaligned offsets such as 35 are fine; the returned
    // pointer is where the next field goes.
    qToLittleEndian<T>(value, at);
    return at + sizeof(T);
}

QByteArray handEncodeStartHeat(const StartHeatFields &f)
{
    QByteArray out(66, '\0');
    char *p = out.data();
    p[0] = 55;
    // A failed text field gives an empty array, which can never equal the codec's bytes, so
    // EncodeStartHeat skips instead of timing.
    if (!writeText(p + 1, f.appType, 2) || !writeText(p + 3, f.appId, 32))
        return QByteArray();
    p += 35;
    p = put(p, f.modeCode);
    p = put(p, f.soakTime);
    p = put(p, f.soakTemp);
    p = put(p, f.isBoil);
    p = put(p, f.heatPower);
    p = put(p, f.clearTime);
    p = put(p, f.dechlTime);
    p = put(p, f.isAddMaterial);
    p = put(p, f.potTime);
    p = put(p, f.potRunPeriod);
    p = put(p, f.potRunPower);
    p = put(p, f.potStopPeriod);
    p = put(p, f.isKeepWarm);
    p = put(p, f.targetTemp);
    p = put(p, f.keepWarmTime);
    p = put(p, f.orderHour);
    p = put(p, f.orderMinute);
    // Float at offset 62, ending exactly at 66.
    put(p, f.relaOrderTime);
    return out;
}

std::optional<StatusFields> handDecodeStatus(const QByteArray &payload, const QString &topic)
{
    // Longer payloads are accepted, and bytes after offset 21 are ignored.
    if (payload.size() < 22 || quint8(payload.at(0)) != 103)
        return std::nullopt;
    const char *p = payload.constData();
    StatusFields s;
    s.topic = topic;
    s.temp = quint8(p[1]);
    s.foundTemp = quint8(p[2]);
    s.runState = quint8(p[3]);
    s.runMode = qFromLittleEndian<quint32>(p + 4);
    s.totalTime = qFromLittleEndian<quint32>(p + 8);
    s.pastTime = qFromLittleEndian<quint32>(p + 12);
    s.isFinish = quint8(p[16]);
    s.hour = quint8(p[17]);
    s.minute = quint8(p[18]);
    s.relTime = qFromLittleEndian<quint16>(p + 19);
    s.alarm = quint8(p[21]);
    return s;
}

void loadProtocol()
{
    // Built once, on the first call from either benchmark, and kept until exit.
    static const BundledProtocols protocols;
}

// Runs ours and the floor in alternating batches; the benchmark's time is
// ours alone.
template<typename Ours, typename Floor>
void compare(benchmark::State &state, Ours ours, Floor floor)
{
    using Clock = std::chrono::steady_clock;
    // Each timed iteration is 64 packets of ours and then 64 of the floor, so both see the same
    // machine state.
    constexpr int batch = 64;
    double oursSeconds = 0;
    double floorSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < batch; ++i)
            ours();
        const auto t1 = Clock::now();
        for (int i = 0; i < batch; ++i)
            floor();
        const auto t2 = Clock::now();
        const double oursBatch = std::chrono::duration<double>(t1 - t0).count();
        oursSeconds += oursBatch;
        floorSeconds += std::chrono::duration<double>(t2 - t1).count();
        // With UseManualTime, only our batch's time counts as the iteration's time.
        state.SetIterationTime(oursBatch);
    }
    const double packets = double(state.iterations()) * batch;
    // Per packet: for example, 10 iterations of 64 packets taking 128 µs in total give 200 ns.
    state.counters["ns_per_packet"] = oursSeconds * 1e9 / packets;
    state.counters["floor_ns_per_packet"] = floorSeconds * 1e9 / packets;
    state.counters["ratio"] = oursSeconds / floorSeconds;
    state.SetItemsProcessed(int64_t(packets));
}

void EncodeStartHeat(benchmark::State &state)
{
    loadProtocol();
    const StartHeatFields f;
    DrevMqttPacket packet(QStringLiteral("55"));
    packet.setTopic(QStringLiteral("/q/D3/201400000000"));
    // Casts to uint keep each number an unsigned int in the variant; the order must match the
    // aliases numbered below.
    const QVariant values[] = {f.appType,         f.appId,          uint(f.modeCode),     uint(f.soakTime),
                               uint(f.soakTemp),  uint(f.isBoil),   uint(f.heatPower),    uint(f.clearTime),
                               uint(f.dechlTime), uint(f.isAddMaterial), uint(f.potTime), uint(f.potRunPeriod),
                               uint(f.potRunPower), uint(f.potStopPeriod), uint(f.isKeepWarm), uint(f.targetTemp),
                               uint(f.keepWarmTime), uint(f.orderHour), uint(f.orderMinute), f.relaOrderTime};
    for (int position = 1; position <= 20; ++position)
        packet.setParamValueForAlias(values[position - 1], QStringLiteral("055%1").arg(position, 2, 10, QChar(u'0')));
    DrevMqttPacketHandler handler;
    const auto check = handler.encode(packet);
    // Checked once, before timing: the byte-for-byte equality ties the alias order to the
    // hand-written layout.
    if (!check || check->data != handEncodeStartHeat(f)) {
        state.SkipWithError("the two encoders disagree");
        return;
    }
    compare(
        state,
        [&] {
            auto unit = handler.encode(packet);
            benchmark::DoNotOptimize(unit);
        },
        [&] {
            auto bytes = handEncodeStartHeat(f);
            benchmark::DoNotOptimize(bytes);
        });
}

void DecodeStatusReply(benchmark::State &state)
{
    loadProtocol();
    const QString topic = QStringLiteral("/p/D3/201400000000/A1/0f3c9e2a7b41d5c8e9f0a1b2c3d4e5f6");
    const PortData unit{QByteArray::fromHex("67621e0b2c010000701101004100000000070" "55a000b"), topic};
    DrevMqttPacketHandler handler;
    std::shared_ptr<Packet> decoded;
    // Decoding answers through this callback; decoded holds the last packet it passed.
    const auto keep = [&](const std::shared_ptr<Packet> &packet) { decoded = packet; };
    handler.decode(unit, keep);
    const auto floorCheck = handDecodeStatus(unit.data, topic);
    // Only the total time is compared; decoded must already be set when decode returns, or the
    // benchmark skips.
    if (!decoded || !floorCheck || decoded->paramValueForAlias(QStringLiteral("10305")).toUInt() != floorCheck->totalTime) {
        state.SkipWithError("the two decoders disagree");
        return;
    }
    compare(
        state,
        [&] {
            handler.decode(unit, keep);
            benchmark::DoNotOptimize(decoded);
        },
        [&] {
            // The hand-written decoder copies the topic into each result, as the codec gets it
            // with each unit.
            auto fields = handDecodeStatus(unit.data, topic);
            benchmark::DoNotOptimize(fields);
        });
}

} // namespace

// Reported times come from SetIterationTime in compare, not from the framework's clock.
BENCHMARK(EncodeStartHeat)->UseManualTime();
BENCHMARK(DecodeStatusReply)->UseManualTime();
BENCHMARK_MAIN();
