#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The kernel's IPv4 routing table as text, in the layout of /proc/net/route:
// a header line, then one route a line with tab-separated fields Iface,
// Destination, Gateway, Flags, ... where addresses are 8 hex digits of the
// address's bytes as the host reads them as one 32-bit number.
class RouteTable
{
public:
    virtual ~RouteTable() = default;
    // The table's text, or an empty text when it can't be read.
    virtual QByteArray routeTableText() = 0;

    // The gateway of the first route to 0.0.0.0 that has the gateway flag,
    // dotted; nothing when the text holds no such route.
    static std::optional<QString> defaultGateway(const QByteArray &text);
};
