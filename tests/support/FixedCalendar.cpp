/*
 * Returns the time and zone it was built with; setNow moves the time, and the zone never changes.
 */
#include "support/FixedCalendar.h"

FixedCalendar::FixedCalendar(const QDateTime &now, const QTimeZone &zone)
    : m_now(now)
    , m_zone(zone)
{
}

QDateTime FixedCalendar::now() const
{
    return m_now;
}

QTimeZone FixedCalendar::timeZone() const
{
    return m_zone;
}

void FixedCalendar::setNow(const QDateTime &now)
{
    m_now = now;
}
