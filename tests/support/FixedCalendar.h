#pragma once

#include "Platform/Calendar.h"

// A calendar whose "now" and zone the test sets.
class FixedCalendar final : public Calendar
{
public:
    FixedCalendar(const QDateTime &now, const QTimeZone &zone);

    QDateTime now() const override;
    QTimeZone timeZone() const override;
    void setNow(const QDateTime &now);

private:
    QDateTime m_now;
    QTimeZone m_zone;
};
