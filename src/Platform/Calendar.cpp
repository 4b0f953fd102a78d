/*
 * Provides the real calendar as one shared instance, created on first use and kept for the life of
 * the process.
 */
#include "Platform/Calendar.h"

namespace {

class SystemCalendar final : public Calendar
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    QTimeZone timeZone() const override { return QTimeZone::systemTimeZone(); }
};

} // namespace

const Calendar &Calendar::system()
{
    static const SystemCalendar calendar;
    return calendar;
}
