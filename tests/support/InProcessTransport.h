#pragma once

#include "Communication/TransPort/PortData.h"
#include "Communication/TransPort/TransPort.h"

#include <functional>
#include <vector>

// A transport inside this process that reports on the calling thread, as the
// socket transports do: an answer given in write() reaches the channel before
// write returns. For channel logic that needs no broker.
class InProcessTransport : public TransPort
{
public:
    bool open() override;
    bool close() override;
    bool write(const PortData &data) override;

    using TransPort::setConnected;
    // Sets the flag and tells the delegate, as a real connection change would.
    void report(bool isConnected);

    // When set, the answer to each written unit is delivered inside write().
    std::function<PortData(const PortData &)> answer;
    bool writeSucceeds = true;
    int opens = 0;
    int closes = 0;
    std::vector<PortData> written;
};
