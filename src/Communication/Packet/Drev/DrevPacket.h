#pragma once

#include "Communication/Packet/Packet.h"

#include <QString>

// The names of the LAN text frame.
inline const QString DREV_CMD_306 = QStringLiteral("306");
inline const QString DREV_PARAM_CMD = QStringLiteral("CMD");
inline const QString DREV_PARAM_WS = QStringLiteral("WS");   // network name
inline const QString DREV_PARAM_WP = QStringLiteral("WP");   // network password
inline const QString DREV_PARAM_AT = QStringLiteral("AT");   // app type
inline const QString DREV_PARAM_AID = QStringLiteral("AID"); // app id
inline const QString DREV_PARAM_UID = QStringLiteral("UID"); // user id

// One frame of the kettle's LAN text protocol, {CMD:<command text>,key:value,...},
// whose parameters are set by key and kept in the order they were set.
class DrevPacket : public Packet
{
public:
    // Starts from the description of the code in the protocol "default" (the
    // LAN codes have none, so no parameters); the command text is "Q" and
    // the code, as the phone writes it.
    explicit DrevPacket(const QString &cmdCode);

    QString cmdCode() const { return m_cmdCode; }
    void setCmdCode(const QString &cmdCode) { m_cmdCode = cmdCode; }

    // "<code>+<GUID>": the command text without its leading and trailing
    // "Q" and "R" letters, and the parameter "GUID" ("(null)" without one),
    // so that a reply R<code> carrying the kettle's guid pairs with Q<code>.
    QString getSyncKey() const override;
    // A reply's command text starts with "R" (R306 answers Q306).
    bool isReply() const override;

private:
    QString m_cmdCode;
};
