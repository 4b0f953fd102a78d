#pragma once

#include <QDateTime>
#include <QTimeZone>

// The clock and time zone that calendar questions ("is it today?") are asked
// against. The system calendar reads the real clock in the device's zone;
// tests put in a fixed moment and zone.
class Calendar
{
public:
    virtual ~Calendar() = default;
    virtual QDateTime now() const = 0;
    virtual QTimeZone timeZone() const = 0;

    // The real clock in the system's current time zone.
    static const Calendar &system();
};
