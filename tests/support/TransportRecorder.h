/*
 * Counts connect and disconnect reports and each received unit, and appends every unit's bytes to
 * received in the order they arrive.
 */
#pragma once

#include "Communication/TransPort/PortData.h"
#include "Communication/TransPort/TransportDelegate.h"

#include <QByteArray>

// A transport delegate that counts connection reports and gathers the
// received bytes.
class TransportRecorder : public TransportDelegate
{
public:
    void onTransportDidConnect(TransPort *) override { ++connects; }
    void onTransportDidDisconnected(TransPort *) override { ++disconnects; }
    void onTransportDidReceivedData(TransPort *, const PortData &data) override
    {
        ++units;
        received.append(data.data);
        // Counts only units whose tag is valid.
        taggedUnits += data.tag.isValid() ? 1 : 0;
    }

    int connects = 0;
    int disconnects = 0;
    int units = 0;
    int taggedUnits = 0;
    QByteArray received;
};
