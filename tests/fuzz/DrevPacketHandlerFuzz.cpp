// Feeds arbitrary bytes to the LAN text frame reader, as a kettle's TCP
// stream could deliver them. The first byte sets the size of the units the
// rest is cut into (0: one unit). The buffer stays bounded, the pending frame
// start points into it, and every frame read that can be written again reads
// back to the same command and parameters.
#include "Communication/Packet/Drev/DrevPacket.h"
#include "Communication/Packet/Drev/DrevPacketHandler.h"
#include "Communication/Packet/ProtocolDescs.h"
#include "Platform/Installed.h"

#include <QLoggingCategory>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkRoundTrip(DrevPacket &packet)
{
    DrevPacketHandler writer;
    const auto unit = writer.encode(packet);
    if (!unit)
        return;
    DrevPacketHandler reader;
    int calls = 0;
    reader.decode(*unit, [&](const std::shared_ptr<Packet> &read) {
        ++calls;
        const auto &again = static_cast<const DrevPacket &>(*read);
        check(again.cmdCode() == packet.cmdCode());
        check(again.params().size() == packet.params().size());
        for (qsizetype i = 0; i < again.params().size(); ++i) {
            check(again.params().at(i).key() == packet.params().at(i).key());
            check(again.params().at(i).value().toString() == packet.params().at(i).value().toString());
        }
    });
    check(calls == 1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Refused frames are logged; a line per input would be most of the run.
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    // Packets look their codes up in the installed protocol descriptions.
    static const InstalledService<ProtocolDescs> protocols;
    if (size == 0)
        return 0;
    const QByteArray stream(reinterpret_cast<const char *>(bytes + 1), qsizetype(size - 1));
    const qsizetype unitSize = bytes[0] == 0 ? qMax<qsizetype>(stream.size(), 1) : bytes[0];

    DrevPacketHandler handler;
    for (qsizetype at = 0; at < stream.size(); at += unitSize) {
        const PortData unit{stream.mid(at, unitSize), QVariant()};
        handler.decode(unit, [](const std::shared_ptr<Packet> &packet) {
            auto *drev = dynamic_cast<DrevPacket *>(packet.get());
            check(drev != nullptr);
            (void)drev->getSyncKey();
            checkRoundTrip(*drev);
        });
        check(handler.frameBuffer().size() <= handler.maxBufferLength() + unit.data.size());
        check(handler.pendingFrameStart() >= -1 && handler.pendingFrameStart() < handler.frameBuffer().size());
    }
    return 0;
}
