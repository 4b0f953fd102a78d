/*
 * Builds replies with status 200 and a compact JSON body; rc wraps a code as {"rc": code} through
 * json.
 */
#include "devcloud/CloudReply.h"

#include <QJsonDocument>

namespace devcloud {

CloudReply CloudReply::json(const QJsonObject &object)
{
    return CloudReply{200, "application/json", QJsonDocument(object).toJson(QJsonDocument::Compact), {}};
}

CloudReply CloudReply::rc(qint64 rc)
{
    return json(QJsonObject{{QStringLiteral("rc"), rc}});
}

} // namespace devcloud
