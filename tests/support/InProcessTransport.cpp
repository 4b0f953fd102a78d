/*
 * Counts opens and closes, keeps every written unit, and passes answers and connection changes
 * straight to the delegate.
 */
#include "support/InProcessTransport.h"

#include "Communication/TransPort/TransportDelegate.h"

bool InProcessTransport::open()
{
    ++opens;
    return true;
}

bool InProcessTransport::close()
{
    ++closes;
    return true;
}

bool InProcessTransport::write(const PortData &data)
{
    written.push_back(data);
    // A failed write or a missing delegate gets no answer, but the unit is still kept in written.
    if (answer && writeSucceeds && delegate())
        delegate()->onTransportDidReceivedData(this, answer(data));
    return writeSucceeds;
}

void InProcessTransport::report(bool isConnected)
{
    setConnected(isConnected);
    if (!delegate())
        return;
    if (isConnected)
        delegate()->onTransportDidConnect(this);
    else
        delegate()->onTransportDidDisconnected(this);
}
