/*
 * Reads parts of a received request: header names match case-insensitively and the first match
 * wins, and a body that is not a JSON object gives an empty object.
 */
#include "devcloud/CloudRequest.h"

#include <QJsonDocument>

namespace devcloud {

QByteArray CloudRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QString CloudRequest::queryValue(const QString &key) const
{
    return query.hasQueryItem(key) ? query.queryItemValue(key, QUrl::FullyDecoded) : QString();
}

QJsonObject CloudRequest::json() const
{
    return QJsonDocument::fromJson(body).object();
}

} // namespace devcloud
