/*
 * Finds a packet description's parameter by key, scanning in payload order so the first match
 * wins.
 */
#include "Communication/Packet/PacketDesc.h"

const Param *PacketDesc::paramForKey(const QString &key) const
{
    for (const Param &param : m_params) {
        if (param.key() == key)
            return &param;
    }
    return nullptr;
}
