#pragma once

#include "devcloud/EndpointFamily.h"

namespace devcloud {

class DevCloud;

// "api/appid/get": issues the installation's app id. One id per "key" (the
// installation's vendor UUID), kept in the database, so asking again gives
// the same id.
class AppIdEndpoints : public EndpointFamily
{
public:
    explicit AppIdEndpoints(DevCloud &cloud);
};

} // namespace devcloud
