#pragma once

#include <QString>

#include <optional>

// The identifier of this installation for the maker's services: a random
// UUID generated once and kept, never derived from the machine's own id.
class VendorIdentifier
{
public:
    virtual ~VendorIdentifier() = default;
    // The UUID text, or nothing when none can be had.
    virtual std::optional<QString> vendorUuid() = 0;
};
