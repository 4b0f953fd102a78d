#pragma once

#include "devcloud/EndpointFamily.h"

namespace devcloud {

class DevCloud;

// "api/mall/...", "api/app-image/start/get" (the launch screen's start
// picture) and "api/app-image/advert/get": the store's goods, its
// banners, the coupons of goods that offer one, and the advert banners of
// each kettle model (none for models without adverts).
class StoreEndpoints : public EndpointFamily
{
public:
    explicit StoreEndpoints(DevCloud &cloud);
};

} // namespace devcloud
