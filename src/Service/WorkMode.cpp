/*
 * Implements a work mode's copying, identity, appointment arithmetic and service marks. The
 * private Token lets only create construct a mode, so each one is owned by a shared_ptr and
 * weak_from_this in mark can find it. partialCopy builds a fresh mode and fills it through
 * updateWithWorkMode plus the two fields that method leaves out. setOrderTime turns a chosen time
 * of day into absOrderTime and relaOrderTime; rac_setFavorite and rac_setCommon both go through
 * mark, which posts to the service and sets the chosen flag only when the service accepts.
 */
#include "Service/WorkMode.h"

#include "Platform/PinyinInitials.h"
#include "Service/ModeTag.h"
#include "Service/RestReply.h"
#include "Service/RestRequest.h"
#include "Utils/Categories/ImageMabrel.h"

#include <QCoreApplication>
#include <QJsonObject>

WorkModePtr WorkMode::create()
{
    return std::make_shared<WorkMode>(Token{});
}

WorkMode::WorkMode(Token) {}

WorkModePtr WorkMode::partialCopy() const
{
    WorkModePtr copy = create();
    // updateWithWorkMode skips the code and isAddMaterial, so both are copied here by hand.
    copy->m_code = m_code;
    copy->updateWithWorkMode(*this);
    copy->m_isAddMaterial = m_isAddMaterial;
    return copy;
}

void WorkMode::updateWithWorkMode(const WorkMode &other)
{
    setName(other.m_name);
    m_smallIconUrl = other.m_smallIconUrl;
    m_largeIconUrl = other.m_largeIconUrl;
    m_belongTags = other.m_belongTags;
    m_belongKettleType = other.m_belongKettleType;
    m_type = other.m_type;
    m_defaultOrderTime = other.m_defaultOrderTime;
    m_soakTime = other.m_soakTime;
    m_soakTemp = other.m_soakTemp;
    m_isBoil = other.m_isBoil;
    m_boilPower = other.m_boilPower;
    m_purifyTime = other.m_purifyTime;
    m_dechlTime = other.m_dechlTime;
    m_stewTime = other.m_stewTime;
    m_stewWorkPower = other.m_stewWorkPower;
    m_stewWorkTime = other.m_stewWorkTime;
    m_stewStopTime = other.m_stewStopTime;
    m_isKeepWarm = other.m_isKeepWarm;
    m_keepWarmTime = other.m_keepWarmTime;
    m_targetTemp = other.m_targetTemp;
    m_absOrderTime = other.m_absOrderTime;
    m_relaOrderTime = other.m_relaOrderTime;
}

namespace {

QImage iconAt(const std::optional<QString> &url)
{
    return url ? ImageMabrel::mabrel_imageFromUrl(*url) : QImage();
}

} // namespace

QImage WorkMode::smallIcon() const
{
    return iconAt(m_smallIconUrl);
}

QImage WorkMode::medialIcon() const
{
    return iconAt(m_medialIconUrl);
}

QImage WorkMode::largeIcon() const
{
    return iconAt(m_largeIconUrl);
}

bool WorkMode::isEqual(const WorkMode &other) const
{
    // Two distinct modes with no code are never equal, and hash gives them both 0, so equal modes
    // always have equal hashes.
    return this == &other || (m_code && m_code == other.m_code);
}

size_t WorkMode::hash() const
{
    return size_t(quint64(m_code.value_or(0)));
}

bool WorkMode::isBelongTag(const ModeTag &tag) const
{
    return tag.ide() && m_belongTags.contains(*tag.ide());
}

void WorkMode::setName(const std::optional<QString> &name)
{
    m_name = name;
}

std::optional<QString> WorkMode::pinyin() const
{
    return m_name ? std::optional<QString>(pinyinInitials(*m_name)) : std::nullopt;
}

void WorkMode::setOrderTime(const QDateTime &date, const Calendar &calendar)
{
    m_orderTime = date;
    const QTimeZone zone = calendar.timeZone();
    const QDateTime now = calendar.now().toTimeZone(zone);
    const QTime chosen = date.toTimeZone(zone).time();
    // Seconds are dropped here, so an appointment always falls on a whole minute.
    const QTime timeOfDay(chosen.hour(), chosen.minute());
    QDateTime appointment(now.date(), timeOfDay, zone);
    // The next calendar day, not 24 hours on: a day with a daylight-saving
    // change is 23 or 25 hours long.
    if (now.msecsTo(appointment) <= 0)
        appointment = QDateTime(now.date().addDays(1), timeOfDay, zone);
    // Example: now is 22:30 and the chosen time is 07:15; today's 07:15 has passed, so the
    // appointment is tomorrow at 07:15, with absOrderTime "07:15" and relaOrderTime 525. A chosen
    // time equal to now also moves to tomorrow.
    m_absOrderTime = appointment.toString(QStringLiteral("HH:mm"));
    m_relaOrderTime = double(now.msecsTo(appointment)) / 60000.0;
}

Signal<bool> WorkMode::rac_setFavorite(bool favorite)
{
    return mark(favorite ? QStringLiteral("api/mode/collect/add") : QStringLiteral("api/mode/collect/delete"), favorite,
                &WorkMode::m_isFavorite);
}

Signal<bool> WorkMode::rac_setCommon(bool common)
{
    return mark(common ? QStringLiteral("api/mode/common-use/add") : QStringLiteral("api/mode/common-use/delete"), common,
                &WorkMode::m_isCommon);
}

Signal<bool> WorkMode::mark(const QString &path, bool value, bool WorkMode::*flag)
{
    QVariantMap parameters;
    RestRequest::safetySetObjectForKey(parameters, RestRequest::currentUserId(), QStringLiteral("userId"));
    // Without a code, the request goes out with no modeCode.
    if (m_code)
        parameters.insert(QStringLiteral("modeCode"), *m_code);
    // The reply may come after every holder let the mode go.
    const std::weak_ptr<WorkMode> mode = weak_from_this();
    return RestRequest::client().rac_POST(path, parameters).map([mode, value, flag](const QJsonObject &reply) {
        const bool accepted = RestReply::rc(reply) == 0;
        // The member pointer picks m_isFavorite or m_isCommon, so one path serves both marks; a
        // reply with any other rc leaves the flag unchanged and yields false.
        if (const WorkModePtr marked = mode.lock(); marked && accepted)
            (*marked).*flag = value;
        return accepted;
    });
}

std::optional<QString> WorkMode::stewWorkPowerString() const
{
    static const char *const labels[] = {
        QT_TRANSLATE_NOOP("WorkMode", "小火慢炖"),
        QT_TRANSLATE_NOOP("WorkMode", "中火熬煮"),
        QT_TRANSLATE_NOOP("WorkMode", "大火续沸"),
    };
    // The bounds check comes first: a negative value or one above 2 would index past the table, so
    // it gives no label instead.
    if (m_stewWorkPower < 0 || m_stewWorkPower >= qint64(std::size(labels)))
        return std::nullopt;
    // The context matches the QT_TRANSLATE_NOOP marks, so the translations collected for those
    // entries are found here.
    return QCoreApplication::translate("WorkMode", labels[m_stewWorkPower]);
}
