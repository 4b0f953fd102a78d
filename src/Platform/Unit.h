#pragma once

// The value of a signal whose value carries nothing ("an empty value"): it
// tells that something happened, not what.
struct Unit
{
    bool operator==(const Unit &) const = default;
};
