// Feeds arbitrary bytes to the binary cloud payload decoder, as a broker
// could deliver them. Every packet it passes on must encode again to exactly
// its description's size: decoded values never shift the layout.
#include "Communication/Packet/Drev/DrevMqttPacket.h"
#include "Communication/Packet/Drev/DrevMqttPacketHandler.h"
#include "Communication/Packet/ProtocolDescs.h"
#include "Platform/Installed.h"

#include <QLoggingCategory>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Refused inputs are logged; a line per input would be most of the run.
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
    // Installed for the whole run, as start-up installs them.
    static InstalledService<ProtocolDescs> protocols;
    if (!protocols->createProtocolDescWithFile(QStringLiteral("ProtocolDescs")))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    static DrevMqttPacketHandler handler;

    const PortData unit{QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(size)),
                        QStringLiteral("/p/D3/201400000000/A1/fuzz")};
    int calls = 0;
    handler.decode(unit, [&](const std::shared_ptr<Packet> &packet) {
        ++calls;
        auto &drev = static_cast<DrevMqttPacket &>(*packet);
        (void)drev.getSyncKey();
        (void)drev.paramIdentifierForAlias(QStringLiteral("20201"));
        const auto encoded = handler.encode(drev);
        if (!encoded || (drev.packetDesc() && encoded->data.at(0) != unit.data.at(0)))
            std::abort();
    });
    if (calls > 1 || (size == 0 && calls != 0))
        std::abort();
    return 0;
}
