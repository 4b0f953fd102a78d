#pragma once

#include "devcloud/EndpointFamily.h"

namespace devcloud {

class DevCloud;

// "store/lookup": the app store's lookup service, which answers the store
// entry of an application id ("id" in the query) inside "results", or no
// entry for an id it does not know.
class StoreLookupEndpoints : public EndpointFamily
{
public:
    // The id the demo entry answers to (the STORE_APP_ID default).
    static const char AppId[];

    explicit StoreLookupEndpoints(DevCloud &cloud);
};

} // namespace devcloud
