#pragma once

#include "Communication/Packet/Param.h"

#include <QList>
#include <QString>

// The description of one packet: its command code as decimal text (without
// leading zeros) and its parameters in payload order.
class PacketDesc
{
public:
    const QString &key() const { return m_key; }
    void setKey(const QString &key) { m_key = key; }
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    // A null text when the description gave no command code as text; it
    // matches no code.
    const QString &cmd() const { return m_cmd; }
    void setCmd(const QString &cmd) { m_cmd = cmd; }
    const QList<Param> &params() const { return m_params; }
    void addParam(const Param &param) { m_params.append(param); }

    // The first parameter with the key, or null.
    const Param *paramForKey(const QString &key) const;

private:
    QString m_key;
    QString m_name;
    QString m_cmd;
    QList<Param> m_params;
};
