#pragma once

namespace devcloud {

// One family of endpoints ("casAuth/...", "api/device/..."): a class that
// registers its routes with the stand-in when it is made and keeps the
// in-memory state those routes share. DevCloud owns one of each.
class EndpointFamily
{
public:
    virtual ~EndpointFamily() = default;
};

} // namespace devcloud
