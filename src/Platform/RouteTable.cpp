/*
 * Parses text laid out like /proc/net/route to find the default IPv4 gateway, converting each hex
 * address field from the kernel's byte layout into a dotted address.
 */
#include "Platform/RouteTable.h"

#include <QHostAddress>
#include <QList>
#include <QtEndian>

#include <cstring>

namespace {

// The kernel's RTF_GATEWAY flag, marking a route that goes through a gateway.
constexpr uint routeGatewayFlag = 0x2;

// An address field as the kernel prints it: the bytes of the address in
// network order read as one host-order number.
std::optional<quint32> address(const QByteArray &field)
{
    if (field.size() != 8)
        return std::nullopt;
    bool ok = false;
    const quint32 hostOrder = field.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    quint32 networkOrder = 0;
    // Example on a little-endian host: "0100A8C0" parses to 0x0100A8C0, stored as bytes C0 A8 00
    // 01. Read big-endian, that is 0xC0A80001, or 192.168.0.1.
    std::memcpy(&networkOrder, &hostOrder, sizeof networkOrder);
    return qFromBigEndian(networkOrder);
}

} // namespace

std::optional<QString> RouteTable::defaultGateway(const QByteArray &text)
{
    const QList<QByteArray> lines = text.split('\n');
    // Starting at 1 skips the header line. The empty piece after a final newline has fewer than 4
    // fields and is skipped.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // simplified turns the tab separators into single spaces for splitting.
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        if (fields.size() < 4)
            continue;
        bool flagsOk = false;
        const uint flags = fields[3].toUInt(&flagsOk, 16);
        const auto destination = address(fields[1]);
        const auto gateway = address(fields[2]);
        // A destination field that fails to parse is nullopt and never equals 0.
        if (flagsOk && (flags & routeGatewayFlag) && destination == 0u && gateway)
            return QHostAddress(*gateway).toString();
    }
    return std::nullopt;
}
