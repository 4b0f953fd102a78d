#pragma once

#include <QByteArray>
#include <QString>

// One EasyLink datagram: a payload of zero bytes whose length carries data,
// and the address it goes to. Version 1 datagrams have no address of their
// own (an empty host): they go to the default gateway.
struct EasyLinkDatagram
{
    QByteArray sendData;
    QString host;

    bool operator==(const EasyLinkDatagram &) const = default;
};
