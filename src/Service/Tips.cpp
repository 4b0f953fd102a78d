/*
 * Builds a tip's page address, preferring its own web URL over the service's detail page.
 */
#include "Service/Tips.h"

#include "Service/RestRequest.h"

QString Tips::detailUrl() const
{
    if (!m_webUrl.isEmpty())
        return m_webUrl;
    const QString id = m_aid ? QString::number(*m_aid) : QString();
    return QStringLiteral("%1api/tip/detail?id=%2").arg(RestRequest::baseURL().toString(), id);
}
