#pragma once

#include "devcloud/EndpointFamily.h"

#include <QHash>
#include <QString>

namespace devcloud {

class DevCloud;

// "api/appid/get": issues the installation's app id. One id per "key" (the
// installation's vendor UUID), so asking again gives the same id.
class AppIdEndpoints : public EndpointFamily
{
public:
    explicit AppIdEndpoints(DevCloud &cloud);

private:
    QHash<QString, QString> m_idsByKey;
};

} // namespace devcloud
