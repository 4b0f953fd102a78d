/*
 * Supplies the kernel's live IPv4 routing table text for RouteTable to parse.
 */
#include "Platform/ProcRouteTable.h"

#include <QFile>

QByteArray ProcRouteTable::routeTableText()
{
    QFile file(QStringLiteral("/proc/net/route"));
    // An unreadable file gives empty text, which defaultGateway turns into no gateway.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
