#pragma once

class TransPort;
struct PortData;

// How a transport reports to its channel. Transports call it on the main
// thread only.
class TransportDelegate
{
public:
    virtual ~TransportDelegate() = default;
    virtual void onTransportDidConnect(TransPort *transport) = 0;
    virtual void onTransportDidDisconnected(TransPort *transport) = 0;
    virtual void onTransportDidReceivedData(TransPort *transport, const PortData &data) = 0;
};
