#pragma once

#include "Platform/RouteTable.h"

// Reads the routing table from /proc/net/route.
class ProcRouteTable final : public RouteTable
{
public:
    QByteArray routeTableText() override;
};
