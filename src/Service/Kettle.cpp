#include "Service/Kettle.h"

#include "Communication/Packet/Drev/DrevMqttPacket.h"
#include "Service/KettleLink.h"
#include "Service/PacketDefine.h"
#include "Service/RestReply.h"
#include "Service/RestRequest.h"
#include "Service/User.h"
#include "Utils/Categories/DateMabrel.h"

#include <QCoreApplication>
#include <QJsonArray>

namespace {

const QString AppType = QStringLiteral("A1");
constexpr int DisconnectAfterSeconds = 10;

QString tr(const char *text)
{
    return QCoreApplication::translate("Kettle", text);
}

Error commandError(Kettle::ErrorCode code)
{
    const char *text = nullptr;
    switch (code) {
    case Kettle::NotSent: text = QT_TRANSLATE_NOOP("Kettle", "水壶未连接"); break;
    case Kettle::NoReply: text = QT_TRANSLATE_NOOP("Kettle", "水壶没有响应"); break;
    case Kettle::Superseded: text = QT_TRANSLATE_NOOP("Kettle", "操作已被新的操作取代"); break;
    case Kettle::ChannelGone: text = QT_TRANSLATE_NOOP("Kettle", "连接已断开"); break;
    case Kettle::KettleGone: text = QT_TRANSLATE_NOOP("Kettle", "水壶已移除"); break;
    }
    return Error{Kettle::ErrorDomain, code, tr(text)};
}

// Every way a request ends without its reply. An outcome this version does
// not know means the channel could not keep the request.
Kettle::ErrorCode codeOfOutcome(Channel::ReplyOutcome outcome)
{
    switch (outcome) {
    case Channel::ReplyOutcome::TimedOut: return Kettle::NoReply;
    case Channel::ReplyOutcome::Superseded: return Kettle::Superseded;
    default: return Kettle::ChannelGone;
    }
}

} // namespace

const QString Kettle::ErrorDomain = QStringLiteral("Kettle");

Kettle::Kettle()
    : m_client(RestRequest::client(QStringLiteral("api/device/")))
{
    m_poll.setInterval(std::chrono::seconds(1));
    QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] {
        readCurrentStatus();
        checkConnect();
    });
}

Kettle::~Kettle()
{
    m_statusRead.dispose();
}

void Kettle::setGuid(const QString &guid)
{
    m_guid = guid;
    m_type = KettleType::kettleTypeByName(guid.mid(4, 5));
    m_number = guid.mid(9);
    // A kettle of an unknown model has no topics: nothing is sent to it or
    // subscribed for it.
    if (!m_type) {
        m_reqTopic.clear();
        m_respTopic.clear();
        m_broadTopic.clear();
        return;
    }
    const std::shared_ptr<KettleLink> link = m_link.lock();
    const QString appId = link ? link->appId().value_or(QString()) : QString();
    const QString abbr = m_type->abbrName();
    m_reqTopic = QStringLiteral("/q/%1/%2").arg(abbr, m_number);
    m_respTopic = QStringLiteral("/p/%1/%2/%3/%4").arg(abbr, m_number, AppType, appId);
    m_broadTopic = QStringLiteral("/b/%1/%2").arg(abbr, m_number);
}

std::optional<QString> Kettle::name() const
{
    if (m_name && !m_name->isEmpty())
        return m_name;
    return m_type ? m_type->defaultKettleName() : std::nullopt;
}

bool Kettle::isOrder() const
{
    return m_relaOrderTime.toInt() > 0;
}

QString Kettle::alarmStateNameById(int alarm)
{
    switch (alarm) {
    case 11: return tr(QT_TRANSLATE_NOOP("Kettle", "少水预警"));
    case 12: return tr(QT_TRANSLATE_NOOP("Kettle", "干烧预警"));
    case 13: return tr(QT_TRANSLATE_NOOP("Kettle", "底座过热"));
    case 14: return tr(QT_TRANSLATE_NOOP("Kettle", "壶座分离"));
    case 15: return tr(QT_TRANSLATE_NOOP("Kettle", "死水提醒"));
    case 16: return tr(QT_TRANSLATE_NOOP("Kettle", "发热盘故障"));
    case 17: return tr(QT_TRANSLATE_NOOP("Kettle", "冷水注入"));
    default: return tr(QT_TRANSLATE_NOOP("Kettle", "无报警"));
    }
}

std::optional<QString> Kettle::runningStateNameById(int state)
{
    static constexpr const char *names[] = {
        QT_TRANSLATE_NOOP("Kettle", "空闲中"),     QT_TRANSLATE_NOOP("Kettle", "加热中"),
        QT_TRANSLATE_NOOP("Kettle", "除氯中"),     QT_TRANSLATE_NOOP("Kettle", "冷却中"),
        QT_TRANSLATE_NOOP("Kettle", "保温中"),     QT_TRANSLATE_NOOP("Kettle", "预约中"),
        QT_TRANSLATE_NOOP("Kettle", "水量检测中"), QT_TRANSLATE_NOOP("Kettle", "泡料中"),
        QT_TRANSLATE_NOOP("Kettle", "煲料中"),     QT_TRANSLATE_NOOP("Kettle", "等待加料中"),
    };
    if (state < 10 || state > 19)
        return std::nullopt;
    return tr(names[state - 10]);
}

QString Kettle::runningStateDescription() const
{
    if (!m_isConnected)
        return tr(QT_TRANSLATE_NOOP("Kettle", "未连接"));
    if (m_alarmState != 0 && m_alarmState != 10)
        return alarmStateNameById(m_alarmState);
    if (m_runningState == 0)
        return QStringLiteral("");
    // A state outside the table shows its number rather than a bare "...".
    const QString state = runningStateNameById(m_runningState).value_or(QString::number(m_runningState));
    return QStringLiteral("%1...").arg(state);
}

QString Kettle::runningDescription(const Calendar &calendar) const
{
    const QDateTime now = calendar.now().toTimeZone(calendar.timeZone());
    if (isOrder() && (m_runningState == 10 || m_runningState == 15 || m_runningState == 16)) {
        const QDateTime order(now.date(), QTime::fromString(m_absOrderTime, QStringLiteral("HH:mm")),
                              calendar.timeZone());
        const char *format = order.isValid() && order < now ? QT_TRANSLATE_NOOP("Kettle", "预约中，将在明日%1左右完成")
                                                            : QT_TRANSLATE_NOOP("Kettle", "预约中，将在%1左右完成");
        return tr(format).arg(m_absOrderTime);
    }
    const qint64 remaining = m_runningPastTime != 0 ? m_runningTotalTime - m_runningPastTime : m_runningNeedTime;
    const QDateTime end = now.addSecs(remaining);
    QString time = end.toString(QStringLiteral("HH:mm"));
    if (!DateMabrel::mabrel_isToday(end, calendar))
        time = tr(QT_TRANSLATE_NOOP("Kettle", "明日%1")).arg(time);
    const char *format = m_isRunningFinish ? QT_TRANSLATE_NOOP("Kettle", "已完成,将为您持续保温到%1")
                                           : QT_TRANSLATE_NOOP("Kettle", "工作中,预计将在%1左右完成");
    return tr(format).arg(time);
}

QVariantMap Kettle::identityParams() const
{
    QVariantMap params;
    RestRequest::safetySetObjectForKey(params, RestRequest::currentUserId(), QStringLiteral("userId"));
    RestRequest::safetySetObjectForKey(params, m_guid.isNull() ? QVariant() : QVariant(m_guid),
                                       QStringLiteral("deviceGuid"));
    return params;
}

Signal<bool> Kettle::rac_getControllers()
{
    const std::weak_ptr<Kettle> weak = weak_from_this();
    // Oneself is left out: the signed-in user's id when the operation is called.
    const QVariant me = RestRequest::currentUserId();
    return m_client.rac_GET(QStringLiteral("controller/get"), identityParams()).map([weak, me](const QJsonObject &reply) {
        if (RestReply::rc(reply) != 0)
            return false;
        const std::shared_ptr<Kettle> self = weak.lock();
        if (!self)
            return true;
        QList<std::shared_ptr<User>> users;
        for (const QJsonValue &entry : reply.value(QStringLiteral("users")).toArray()) {
            const QJsonObject dict = entry.toObject();
            const std::optional<qint64> id = RestReply::integer(dict.value(QStringLiteral("userId")));
            if (id && me.isValid() && *id == me.toLongLong())
                continue;
            auto user = std::make_shared<User>();
            user->setUserId(id);
            const auto text = [&dict](const char *key) -> std::optional<QString> {
                const QJsonValue value = dict.value(QLatin1String(key));
                return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
            };
            user->setPhone(text("phone"));
            user->setEmail(text("email"));
            user->setNickName(text("nickname"));
            user->setFigureUrl(text("figureUrl"));
            users.append(user);
        }
        self->m_controlUsers = users;
        return true;
    });
}

Signal<std::optional<QString>> Kettle::rac_share()
{
    return m_client.rac_POST(QStringLiteral("share"), identityParams()).map([](const QJsonObject &reply) {
        const QJsonValue sn = reply.value(QStringLiteral("sn"));
        return RestReply::rc(reply) == 0 && sn.isString() ? std::optional<QString>(sn.toString()) : std::nullopt;
    });
}

Signal<bool> Kettle::rac_unshareFromUsers(const QList<qint64> &userIds)
{
    QVariantMap params = identityParams();
    QVariantList targets;
    for (qint64 id : userIds)
        targets.append(id);
    params.insert(QStringLiteral("targetUserIds"), targets);
    return RestReply::successFlag(m_client.rac_POST(QStringLiteral("unshare"), params));
}

Signal<bool> Kettle::rac_modifyKettleName(const QString &name)
{
    QVariantMap params = identityParams();
    params.insert(QStringLiteral("deviceName"), name);
    const std::weak_ptr<Kettle> weak = weak_from_this();
    return m_client.rac_POST(QStringLiteral("name/update"), params).map([weak, name](const QJsonObject &reply) {
        if (RestReply::rc(reply) != 0)
            return false;
        if (const std::shared_ptr<Kettle> self = weak.lock())
            self->m_name = name;
        return true;
    });
}

Signal<Unit> Kettle::command(const QString &code, std::function<void(Kettle &, const Packet &)> onReply)
{
    const std::weak_ptr<Kettle> weak = weak_from_this();
    return Signal<Unit>([weak, code, onReply](const Subscriber<Unit> &subscriber) {
        const std::shared_ptr<Kettle> self = weak.lock();
        if (!self) {
            subscriber.sendError(commandError(KettleGone));
            return;
        }
        const std::shared_ptr<KettleLink> link = self->m_link.lock();
        if (!link) {
            subscriber.sendError(commandError(NotSent));
            return;
        }
        DrevMqttPacket packet(code);
        packet.setTopic(self->m_reqTopic);
        const QString prefix = QStringLiteral("%1").arg(code.toInt(), 3, 10, QLatin1Char('0'));
        packet.setParamValueForAlias(AppType, prefix + QStringLiteral("01"));
        packet.setParamValueForAlias(link->appId().value_or(QString()), prefix + QStringLiteral("02"));
        // The waiter holds the kettle weakly: a kettle dropped meanwhile
        // ends the command rather than living on for its reply.
        const bool sent = link->sendPacketCallback(
            packet, [weak, subscriber, onReply](Channel::ReplyOutcome outcome, const std::shared_ptr<Packet> &reply) {
                if (outcome != Channel::ReplyOutcome::Reply || !reply) {
                    subscriber.sendError(commandError(codeOfOutcome(outcome)));
                    return;
                }
                const std::shared_ptr<Kettle> kettle = weak.lock();
                if (!kettle) {
                    subscriber.sendError(commandError(KettleGone));
                    return;
                }
                onReply(*kettle, *reply);
                subscriber.sendNext(Unit());
                subscriber.sendCompleted();
            });
        if (!sent)
            subscriber.sendError(commandError(NotSent));
    }).deliverOn(Scheduler::mainThread());
}

Signal<Unit> Kettle::rac_readDeviceInfo()
{
    return command(QString::fromLatin1(ReadDeviceInfo), [](Kettle &kettle, const Packet &reply) {
        kettle.m_firmVersion = QStringLiteral("V%1").arg(reply.paramValueForAlias(ReadDeviceInfoResp_FirmVersion).toLongLong());
        kettle.m_defaultModeCode = reply.paramValueForAlias(ReadDeviceInfoResp_DefaultMode);
        kettle.m_keepWarmTemp = reply.paramValueForAlias(ReadDeviceInfoResp_KeepWarmTemp);
        const QVariant owner = reply.paramValueForAlias(ReadDeviceInfoResp_OwnerId);
        kettle.m_ownerId = owner.isValid() ? std::optional<qint64>(owner.toLongLong()) : std::nullopt;
    });
}

void Kettle::startPoll()
{
    stopPoll();
    m_poll.start();
    // The first tick comes at once.
    readCurrentStatus();
    checkConnect();
}

void Kettle::stopPoll()
{
    m_poll.stop();
    m_statusRead.dispose();
}

void Kettle::readCurrentStatus()
{
    // A newer read takes the older one's place on the channel anyway.
    m_statusRead.dispose();
    m_statusRead = command(QString::fromLatin1(ReadDeviceStatus), [](Kettle &kettle, const Packet &reply) {
        kettle.statusReply(reply);
    }).subscribe();
}

void Kettle::statusReply(const Packet &reply)
{
    m_lastReceiveTime = QDateTime::currentDateTime();
    const QVariant temp = reply.paramValueForAlias(ReadDeviceStatusResp_Temp);
    m_currentTemp = temp.toInt() == 255 ? QVariant() : temp;
    m_currentFoundTemp = reply.paramValueForAlias(ReadDeviceStatusResp_FoundTemp);
    m_runningState = reply.paramValueForAlias(ReadDeviceStatusResp_RunState).toInt();
    m_runningModeCode = reply.paramValueForAlias(ReadDeviceStatusResp_RunMode);
    m_runningTotalTime = reply.paramValueForAlias(ReadDeviceStatusResp_TotalTime).toLongLong();
    m_runningPastTime = reply.paramValueForAlias(ReadDeviceStatusResp_PastTime).toLongLong();
    m_isRunningFinish = reply.paramValueForAlias(ReadDeviceStatusResp_IsFinish).toInt() != 0;
    m_alarmState = reply.paramValueForAlias(ReadDeviceStatusResp_AlarmState).toInt();
    m_absOrderTime = QStringLiteral("%1:%2")
                         .arg(reply.paramValueForAlias(ReadDeviceStatusResp_WaterAbsTimeHour).toInt(), 2, 10, QLatin1Char('0'))
                         .arg(reply.paramValueForAlias(ReadDeviceStatusResp_WaterAbsTimeMinute).toInt(), 2, 10, QLatin1Char('0'));
    m_relaOrderTime = reply.paramValueForAlias(ReadDeviceStatusResp_WaterRelTime);
    m_isConnected = true;
    m_sigStatus.sendNext(true);
}

void Kettle::checkConnect(const Calendar &calendar)
{
    if (!m_isConnected || !m_lastReceiveTime || m_lastReceiveTime->secsTo(calendar.now()) <= DisconnectAfterSeconds)
        return;
    m_isConnected = false;
    m_currentTemp = QVariant();
    m_sigStatus.sendNext(true);
}

void Kettle::receivePackage(const std::shared_ptr<DrevMqttPacket> &packet)
{
    const QString code = packet->cmdCode().toString();
    if (code == QLatin1String(AlarmNotify)) {
        m_alarmState = packet->paramValueForAlias(AlarmNotify_AlarmCode).toInt();
        m_sigAlarm.sendNext(Unit());
    } else if (code == QLatin1String(EventNotify)) {
        m_runningState = packet->paramValueForAlias(EventNotify_CurState).toInt();
        m_sigEvent.sendNext(packet->paramValueForAlias(EventNotify_EventCode));
    }
}
