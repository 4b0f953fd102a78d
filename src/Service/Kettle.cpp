/*
 * Implements the kettle's REST operations, its device commands and its live status. Device
 * commands are built as MQTT packets on the kettle's request topic and sent through the link's
 * channel; each reply or failure becomes a signal value or error, and the reply's effects are
 * written into the kettle's fields on the main thread. REST calls go through an HTTP client rooted
 * at "api/device/" and carry identityParams(). Polling joins the link's shared beat, and each tick
 * replaces the pending status read and then runs checkConnect. setGuid reads the link's app id
 * when it is called, so setLink must come first for the reply topic to carry it.
 */
#include "Service/Kettle.h"

#include "Communication/Packet/Drev/DrevMqttPacket.h"
#include "Service/KettleLink.h"
#include "Service/PacketDefine.h"
#include "Service/RestReply.h"
#include "Service/RestRequest.h"
#include "Service/User.h"
#include "Service/WorkMode.h"
#include "Utils/Categories/DateMabrel.h"
#include "Utils/Utility.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QThread>

namespace {

// Sent as parameter 01 of every command and used as a segment of the reply topic.
const QString AppType = QStringLiteral("A1");
// A kettle is disconnected at the first check after this much silence.
constexpr std::chrono::milliseconds DisconnectAfter{10000};
// The running-mode code that a successful stop records.
constexpr qint64 Idle = 10;

// Uses the same "Kettle" context that QT_TRANSLATE_NOOP marks, so the marked texts are found when
// translated at run time.
QString tr(const char *text)
{
    return QCoreApplication::translate("Kettle", text);
}

// An ErrorDomain error whose code is the ErrorCode and whose description is that code's screen
// text.
Error commandError(Kettle::ErrorCode code)
{
    return Error{Kettle::ErrorDomain, code, Kettle::errorDescription(code)};
}

// The ErrorCode of an error a command ended with; any other error counts as
// nothing sent.
Kettle::ErrorCode errorCodeOf(const Error &error)
{
    // Commands report ErrorDomain codes as positive numbers while errorCodeOfFailure expects them
    // negated, hence the minus. For example, code 2 becomes -2, which maps to NoReply. Codes
    // outside 1..6 and errors of any other domain give NotSent.
    const std::optional<Kettle::ErrorCode> known =
        error.domain == Kettle::ErrorDomain ? Kettle::errorCodeOfFailure(-error.code) : std::nullopt;
    return known.value_or(Kettle::NotSent);
}

// A reply's return code; one that is missing counts as a failure.
qint64 returnCode(const Packet &reply, const char *alias)
{
    // An invalid value becomes MissingReturnCode (1), so a reply without the field never reads as
    // success (0).
    const QVariant code = reply.paramValueForAlias(QLatin1String(alias));
    return code.isValid() ? code.toLongLong() : Kettle::MissingReturnCode;
}

// A number of the mode as the request carries it; an absent one is left out.
QVariant optionalNumber(const std::optional<double> &value)
{
    // The invalid value is skipped by request(), so an absent field is left out of the packet.
    return value ? QVariant(*value) : QVariant();
}

// The heating programme at positions 03 to 17 of commands 51 and 55.
QVariantMap programme(const WorkMode &mode, const QString &code)
{
    // Builds the alias as the command code padded to three digits plus the position padded to two.
    // Code "51" and position 3 give "05103".
    const auto alias = [&code](int position) {
        return QStringLiteral("%1%2").arg(code.toInt(), 3, 10, QLatin1Char('0')).arg(position, 2, 10, QLatin1Char('0'));
    };
    // Flags are sent as 1 or 0, powers are passed as they are, and absent optional numbers
    // (including an absent mode code) are invalid and so omitted.
    return {
        {alias(3), mode.code() ? QVariant(*mode.code()) : QVariant()},
        {alias(4), optionalNumber(mode.soakTime())},
        {alias(5), optionalNumber(mode.soakTemp())},
        {alias(6), mode.isBoil() ? 1 : 0},
        {alias(7), mode.boilPower()},
        {alias(8), optionalNumber(mode.purifyTime())},
        {alias(9), optionalNumber(mode.dechlTime())},
        {alias(10), mode.isAddMaterial() ? 1 : 0},
        {alias(11), optionalNumber(mode.stewTime())},
        {alias(12), optionalNumber(mode.stewWorkTime())},
        {alias(13), mode.stewWorkPower()},
        {alias(14), optionalNumber(mode.stewStopTime())},
        {alias(15), mode.isKeepWarm() ? 1 : 0},
        {alias(16), optionalNumber(mode.targetTemp())},
        {alias(17), optionalNumber(mode.keepWarmTime())},
    };
}

// Every way a request ends without its reply. An outcome this version does
// not know means the channel could not keep the request.
Kettle::ErrorCode codeOfOutcome(Channel::ReplyOutcome outcome)
{
    // Reached when the outcome is not Reply, or when it is Reply but the packet is null. The
    // second case falls to the default and reads as ChannelGone.
    switch (outcome) {
    case Channel::ReplyOutcome::TimedOut: return Kettle::NoReply;
    case Channel::ReplyOutcome::Superseded: return Kettle::Superseded;
    default: return Kettle::ChannelGone;
    }
}

} // namespace

const QString Kettle::ErrorDomain = QStringLiteral("Kettle");
// The domain of the errors that setting() produces.
const QString Kettle::RCErrorDomain = QStringLiteral("RCErrorDomain");

QString Kettle::errorDescription(ErrorCode code)
{
    // Starts with the NotSent text. NotSent breaks out of the switch and keeps it, and so does any
    // value the switch does not list.
    const char *text = QT_TRANSLATE_NOOP("Kettle", "水壶未连接");
    switch (code) {
    case NotSent: break;
    case NoReply: text = QT_TRANSLATE_NOOP("Kettle", "水壶没有响应"); break;
    case Superseded: text = QT_TRANSLATE_NOOP("Kettle", "操作已被新的操作取代"); break;
    case ChannelGone: text = QT_TRANSLATE_NOOP("Kettle", "连接已断开"); break;
    case KettleGone: text = QT_TRANSLATE_NOOP("Kettle", "水壶已移除"); break;
    case Unencodable: text = QT_TRANSLATE_NOOP("Kettle", "水壶无法接受此指令的参数"); break;
    }
    // Translated at each call, so the text follows the current language.
    return tr(text);
}

// The REST paths used below are relative to "api/device/".
Kettle::Kettle()
    : m_client(RestRequest::client(QStringLiteral("api/device/")))
{
}

Kettle::Kettle(const QString &guid) : Kettle()
{
    setGuid(guid);
}

// Ends the beat membership and any status read still waiting for its reply.
Kettle::~Kettle()
{
    m_poll.dispose();
    m_statusRead.dispose();
}

// Characters 4 to 8 of the guid give the model name and everything from 9 on gives the number. For
// example, "0000ABCDE123" gives model "ABCDE" and number "123".
void Kettle::setGuid(const QString &guid)
{
    m_guid = guid;
    m_type = KettleType::kettleTypeByName(guid.mid(4, 5));
    m_number = guid.mid(9);
    // A kettle of an unknown model has no topics: nothing is sent to it or
    // subscribed for it.
    if (!m_type) {
        // Topics from an earlier guid are cleared so that nothing reaches the previous device.
        m_reqTopic.clear();
        m_respTopic.clear();
        m_broadTopic.clear();
        return;
    }
    const std::shared_ptr<KettleLink> link = m_link.lock();
    // With no link, or a link without an app id, the reply topic ends in an empty segment after
    // "A1/".
    const QString appId = link ? link->appId().value_or(QString()) : QString();
    const QString abbr = m_type->abbrName();
    // The request topic is "/q/abbr/number", the reply topic "/p/abbr/number/A1/appId", and the
    // broadcast topic "/b/abbr/number".
    m_reqTopic = QStringLiteral("/q/%1/%2").arg(abbr, m_number);
    m_respTopic = QStringLiteral("/p/%1/%2/%3/%4").arg(abbr, m_number, AppType, appId);
    m_broadTopic = QStringLiteral("/b/%1/%2").arg(abbr, m_number);
}

std::optional<QString> Kettle::name() const
{
    // An empty stored name falls through to the model's default name, as does an absent one.
    if (m_name && !m_name->isEmpty())
        return m_name;
    return m_type ? m_type->defaultKettleName() : std::nullopt;
}

void Kettle::setName(std::optional<QString> name)
{
    // The effective names before and after are compared, so changing the stored name from none to
    // an empty string sends nothing: both read as the default.
    const std::optional<QString> before = this->name();
    m_name = std::move(name);
    const std::optional<QString> after = this->name();
    if (after != before)
        m_sigName.sendNext(after);
}

bool Kettle::isOrder() const
{
    // An invalid or non-numeric value converts to 0, which means no appointment.
    return m_relaOrderTime.toInt() > 0;
}

QString Kettle::alarmStateNameById(int alarm)
{
    // Codes 11 to 17 have names; every other code, 0 and 10 included, gives the no-alarm text.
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
    // Ten names for states 10 to 19, indexed by state minus 10.
    static constexpr const char *names[] = {
        QT_TRANSLATE_NOOP("Kettle", "空闲中"),     QT_TRANSLATE_NOOP("Kettle", "加热中"),
        QT_TRANSLATE_NOOP("Kettle", "除氯中"),     QT_TRANSLATE_NOOP("Kettle", "冷却中"),
        QT_TRANSLATE_NOOP("Kettle", "保温中"),     QT_TRANSLATE_NOOP("Kettle", "预约中"),
        QT_TRANSLATE_NOOP("Kettle", "水量检测中"), QT_TRANSLATE_NOOP("Kettle", "泡料中"),
        QT_TRANSLATE_NOOP("Kettle", "煲料中"),     QT_TRANSLATE_NOOP("Kettle", "等待加料中"),
    };
    // The guard keeps the index within 0..9.
    if (state < 10 || state > 19)
        return std::nullopt;
    return tr(names[state - 10]);
}

QString Kettle::runningStateDescription() const
{
    // Checked in order: a lost connection first, then an alarm (0 and 10 do not count as alarms),
    // then state 0, which shows an empty line.
    if (!m_isConnected)
        return tr(QT_TRANSLATE_NOOP("Kettle", "未连接"));
    if (m_alarmState != 0 && m_alarmState != 10)
        return alarmStateNameById(m_alarmState);
    if (m_runningState == 0)
        return QStringLiteral("");
    // A state outside the table shows its number rather than a bare "...".
    const QString state = runningStateNameById(m_runningState).value_or(QString::number(m_runningState));
    // State 11, for example, shows its name followed by "...".
    return QStringLiteral("%1...").arg(state);
}

QString Kettle::runningDescription(const Calendar &calendar) const
{
    // Current time expressed in the calendar's zone, so "HH:mm" and the same-day test use that
    // zone.
    const QDateTime now = calendar.now().toTimeZone(calendar.timeZone());
    // The appointment line is used only in states 10, 15 and 16 while an appointment is pending.
    if (isOrder() && (m_runningState == 10 || m_runningState == 15 || m_runningState == 16)) {
        // The appointment placed on today's date. If that time has already passed, the run
        // finishes tomorrow. An unparsable time makes order invalid, and the same-day text is
        // used.
        const QDateTime order(now.date(), QTime::fromString(m_absOrderTime, QStringLiteral("HH:mm")),
                              calendar.timeZone());
        const char *format = order.isValid() && order < now ? QT_TRANSLATE_NOOP("Kettle", "预约中，将在明日%1左右完成")
                                                            : QT_TRANSLATE_NOOP("Kettle", "预约中，将在%1左右完成");
        return tr(format).arg(m_absOrderTime);
    }
    // While the past time is nonzero, remaining is total minus past; otherwise it is the need time
    // set by a start reply. Total 600 and past 120 give 480 s, which is eight minutes from now.
    const qint64 remaining = m_runningPastTime != 0 ? m_runningTotalTime - m_runningPastTime : m_runningNeedTime;
    const QDateTime end = now.addSecs(remaining);
    QString time = end.toString(QStringLiteral("HH:mm"));
    // An end time on another day gets the tomorrow wording.
    if (!DateMabrel::mabrel_isToday(end, calendar))
        time = tr(QT_TRANSLATE_NOOP("Kettle", "明日%1")).arg(time);
    // A finished run shows when keep-warm ends; an unfinished one shows the expected finish.
    const char *format = m_isRunningFinish ? QT_TRANSLATE_NOOP("Kettle", "已完成,将为您持续保温到%1")
                                           : QT_TRANSLATE_NOOP("Kettle", "工作中,预计将在%1左右完成");
    return tr(format).arg(time);
}

QVariantMap Kettle::identityParams() const
{
    QVariantMap params;
    RestRequest::safetySetObjectForKey(params, RestRequest::currentUserId(), QStringLiteral("userId"));
    // A null guid is passed as an invalid value rather than as an empty string.
    RestRequest::safetySetObjectForKey(params, m_guid.isNull() ? QVariant() : QVariant(m_guid),
                                       QStringLiteral("deviceGuid"));
    return params;
}

Signal<bool> Kettle::rac_getControllers()
{
    // Held weakly so that a kettle dropped before the reply is not kept alive by the request.
    const std::weak_ptr<Kettle> weak = weak_from_this();
    // Oneself is left out: the signed-in user's id when the operation is called.
    const QVariant me = RestRequest::currentUserId();
    return m_client.rac_GET(QStringLiteral("controller/get"), identityParams()).map([weak, me](const QJsonObject &reply) {
        // A nonzero return code gives false and leaves controlUsers as it was.
        if (RestReply::rc(reply) != 0)
            return false;
        const std::shared_ptr<Kettle> self = weak.lock();
        // The service answered but the kettle is gone: true, with nothing stored.
        if (!self)
            return true;
        QList<std::shared_ptr<User>> users;
        for (const QJsonValue &entry : reply.value(QStringLiteral("users")).toArray()) {
            const QJsonObject dict = entry.toObject();
            const std::optional<qint64> id = RestReply::integer(dict.value(QStringLiteral("userId")));
            // A user is skipped only when both its id and the signed-in id are known and equal.
            if (id && me.isValid() && *id == me.toLongLong())
                continue;
            auto user = std::make_shared<User>();
            user->setUserId(id);
            // Only string values are taken; a missing key or a non-string value gives none.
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
        // Replaces the whole list rather than merging into it.
        self->m_controlUsers = users;
        return true;
    });
}

Signal<std::optional<QString>> Kettle::rac_share()
{
    return m_client.rac_POST(QStringLiteral("share"), identityParams()).map([](const QJsonObject &reply) {
        const QJsonValue sn = reply.value(QStringLiteral("sn"));
        // A share code is returned only when the return code is 0 and "sn" is a string.
        return RestReply::rc(reply) == 0 && sn.isString() ? std::optional<QString>(sn.toString()) : std::nullopt;
    });
}

Signal<bool> Kettle::rac_unshareFromUsers(const QList<qint64> &userIds)
{
    QVariantMap params = identityParams();
    QVariantList targets;
    // The ids go into a list so they are sent as one "targetUserIds" array.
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
    // The name is stored only on return code 0; setName then sends sigName if name() changes.
    return m_client.rac_POST(QStringLiteral("name/update"), params).map([weak, name](const QJsonObject &reply) {
        if (RestReply::rc(reply) != 0)
            return false;
        if (const std::shared_ptr<Kettle> self = weak.lock())
            self->setName(name);
        return true;
    });
}

template<class T>
Signal<T> Kettle::command(const QString &code, const QVariantMap &params,
                          std::function<T(Kettle &, const Packet &)> onReply)
{
    // request() with its events moved to the main thread.
    return request<T>(code, params, std::move(onReply)).deliverOn(Scheduler::mainThread());
}

template<class T>
Signal<T> Kettle::request(const QString &code, const QVariantMap &params,
                          std::function<T(Kettle &, const Packet &)> onReply)
{
    const std::weak_ptr<Kettle> weak = weak_from_this();
    // Cold: this body runs once per subscription, and each run looks up the kettle and link
    // afresh.
    return Signal<T>([weak, code, params, onReply](const Subscriber<T> &subscriber) {
        const std::shared_ptr<Kettle> self = weak.lock();
        if (!self) {
            // The kettle was dropped before the subscription ran.
            subscriber.sendError(commandError(KettleGone));
            return;
        }
        const std::shared_ptr<KettleLink> link = self->m_link.lock();
        if (!link) {
            // With no link there is no channel, so nothing is sent.
            subscriber.sendError(commandError(NotSent));
            return;
        }
        DrevMqttPacket packet(code);
        packet.setTopic(self->m_reqTopic);
        // Every command carries "A1" as parameter 01 and the app id as parameter 02. For code "51"
        // these are aliases "05101" and "05102".
        const QString prefix = QStringLiteral("%1").arg(code.toInt(), 3, 10, QLatin1Char('0'));
        packet.setParamValueForAlias(AppType, prefix + QStringLiteral("01"));
        packet.setParamValueForAlias(link->appId().value_or(QString()), prefix + QStringLiteral("02"));
        // The command's own parameters follow; invalid values are left out of the packet.
        for (auto it = params.cbegin(); it != params.cend(); ++it) {
            if (it.value().isValid())
                packet.setParamValueForAlias(it.value(), it.key());
        }
        // The waiter holds the kettle weakly: a kettle dropped meanwhile
        // ends the command rather than living on for its reply. The channel
        // calls back on the main thread, so the reply's effects apply there.
        const Channel::SendResult sent = link->sendPacketCallback(
            packet, [weak, subscriber, onReply](Channel::ReplyOutcome outcome, const std::shared_ptr<Packet> &reply) {
                // Any outcome other than a reply, or a reply without a packet, ends the signal
                // with the mapped ErrorCode.
                if (outcome != Channel::ReplyOutcome::Reply || !reply) {
                    subscriber.sendError(commandError(codeOfOutcome(outcome)));
                    return;
                }
                const std::shared_ptr<Kettle> kettle = weak.lock();
                if (!kettle) {
                    subscriber.sendError(commandError(KettleGone));
                    return;
                }
                // onReply updates the kettle and makes the value before the value and completion
                // are sent.
                subscriber.sendNext(onReply(*kettle, *reply));
                subscriber.sendCompleted();
            });
        // An Unencodable result gets its own error because resending cannot help; every other
        // result that is not Sent reads as NotSent.
        if (sent == Channel::SendResult::Unencodable)
            subscriber.sendError(commandError(Unencodable));
        else if (sent != Channel::SendResult::Sent)
            subscriber.sendError(commandError(NotSent));
    });
}

Signal<bool> Kettle::setting(const QString &code, const QVariantMap &params, const char *returnCodeAlias,
                             const char *failureText, std::function<void(Kettle &)> apply)
{
    const auto failure = [failureText](qint64 rc) {
        // The text as it stands: it is the error's description, not a key.
        return Error{RCErrorDomain, rc, QString::fromUtf8(failureText)};
    };
    // apply runs only on return code 0, so a refused setting leaves the kettle unchanged.
    return command<qint64>(code, params,
                           [returnCodeAlias, apply](Kettle &kettle, const Packet &reply) {
                               const qint64 rc = returnCode(reply, returnCodeAlias);
                               if (rc == 0)
                                   apply(kettle);
                               return rc;
                           })
        .catchError([failure](const Error &error) {
            // A missing reply becomes an RCErrorDomain error with the negated code. NoReply, for
            // example, gives code -2; errors of other domains give -1.
            return Signal<qint64>::error(failure(failureCodeOf(errorCodeOf(error))));
        })
        .flattenMap([failure](qint64 rc) {
            // A refusal becomes an error whose code is the kettle's return code, for example 3,
            // with the setting's failure text.
            return rc == 0 ? Signal<bool>::value(true) : Signal<bool>::error(failure(rc));
        });
}

Signal<bool> Kettle::rac_setDefaultMode(const std::shared_ptr<WorkMode> &mode)
{
    // A null mode sends no programme and, if accepted, leaves defaultModeCode invalid.
    const std::optional<qint64> code = mode ? mode->code() : std::nullopt;
    const QVariantMap params = mode ? programme(*mode, QString::fromLatin1(SetDefaultMode)) : QVariantMap();
    return setting(QString::fromLatin1(SetDefaultMode), params, SetDefaultModeResp_ReturnCode,
                   QT_TRANSLATE_NOOP("Kettle", "设置偏好模式失败"), [code](Kettle &kettle) {
                       kettle.m_defaultModeCode = code ? QVariant(*code) : QVariant();
                   });
}

Signal<bool> Kettle::rac_setLightOnoff(bool on)
{
    // The bool is sent as 1 or 0.
    return setting(QString::fromLatin1(SetLightOnoff), {{QLatin1String(SetLightOnoff_LightOnOff), on ? 1 : 0}},
                   SetLightOnoffResp_ReturnCode, QT_TRANSLATE_NOOP("Kettle", "设置指示灯效果失败"),
                   [on](Kettle &kettle) { kettle.m_isLightOnoff = on; });
}

Signal<bool> Kettle::rac_setKeySoundType(int type)
{
    return setting(QString::fromLatin1(SetKeySound), {{QLatin1String(SetKeySound_KeySound), type}},
                   SetKeySoundResp_ReturnCode, QT_TRANSLATE_NOOP("Kettle", "设置按键声音失败"),
                   [type](Kettle &kettle) { kettle.m_keySoundType = type; });
}

Signal<bool> Kettle::rac_setPromptSoundType(int type)
{
    return setting(QString::fromLatin1(SetPromptSound), {{QLatin1String(SetPromptSound_PromptSound), type}},
                   SetPromptSoundReso_ReturnCode, QT_TRANSLATE_NOOP("Kettle", "设置提醒声音失败"),
                   [type](Kettle &kettle) { kettle.m_promptSoundType = type; });
}

Signal<bool> Kettle::rac_setKeepWarmTemp(const QVariant &temp)
{
    return setting(QString::fromLatin1(SetKeepWarmTemp), {{QLatin1String(SetKeepWarmTemp_KeepWarmTemp), temp}},
                   SetKeepWarmTempResp_ReturnCode, QT_TRANSLATE_NOOP("Kettle", "设置保温温度失败"),
                   [temp](Kettle &kettle) {
                       // The catalogue's keep-warm mode is updated only after the kettle has
                       // accepted the temperature.
                       kettle.m_keepWarmTemp = temp;
                       kettle.updateKeepWarmMode();
                   });
}

Signal<qint64> Kettle::rac_startWork(const std::shared_ptr<WorkMode> &mode)
{
    // Zeroed at the call: the screen shows a fresh run at once.
    m_runningTotalTime = 0;
    m_runningPastTime = 0;
    m_runningNeedTime = 0;
    // A null mode sends nothing and returns MissingReturnCode (1); the running times are already
    // zeroed.
    if (!mode)
        return Signal<qint64>::value(MissingReturnCode);

    const QString order = mode->absOrderTime();
    QVariantMap params = programme(*mode, QString::fromLatin1(StartHeat));
    // The "HH:mm" time is split into hours and minutes: "07:30" gives 7 and 30, and an empty
    // string gives 0 and 0.
    params.insert(QLatin1String(StartHeat_AbsOrderTimeHour), order.left(2).toInt());
    params.insert(QLatin1String(StartHeat_AbsOrderTimeMinute), order.mid(3).toInt());
    params.insert(QLatin1String(StartHeat_relaOrderTime), optionalNumber(mode->relaOrderTime()));
    const std::optional<qint64> code = mode->code();
    // Captured so the appointment is recorded only if the kettle accepts the start.
    const QVariant relaOrderTime = optionalNumber(mode->relaOrderTime());
    return command<qint64>(QString::fromLatin1(StartHeat), params,
                           [code, order, relaOrderTime](Kettle &kettle, const Packet &reply) {
                               const qint64 rc = returnCode(reply, StartHeatResp_ReturnCode);
                               // The need time is stored for a start (0) and for a too-short
                               // appointment (9), so the screen can show how long is needed.
                               if (rc == 0 || rc == 9)
                                   kettle.m_runningNeedTime =
                                       reply.paramValueForAlias(QLatin1String(StartHeatResp_NeedTime)).toLongLong();
                               if (rc == 0) {
                                   kettle.m_runningModeCode = code ? QVariant(*code) : QVariant();
                                   kettle.m_absOrderTime = order;
                                   kettle.m_relaOrderTime = relaOrderTime;
                                   // An invalid event tells listeners that a run started.
                                   kettle.m_sigEvent.sendNext(QVariant());
                               }
                               return rc;
                           })
        .catchError([](const Error &error) { return Signal<qint64>::value(failureCodeOf(errorCodeOf(error))); });
}

Signal<qint64> Kettle::rac_stopWork()
{
    return command<qint64>(QString::fromLatin1(StopHeat), {},
                           [](Kettle &kettle, const Packet &reply) {
                               const qint64 rc = returnCode(reply, StopHeatResp_ReturnCode);
                               if (rc == 0) {
                                   // Recorded only on success; a refusal leaves the running mode
                                   // as it was.
                                   kettle.m_runningModeCode = Idle;
                                   kettle.m_sigEvent.sendNext(QVariant());
                               }
                               return rc;
                           })
        .catchError([](const Error &error) { return Signal<qint64>::value(failureCodeOf(errorCodeOf(error))); });
}

Signal<Unit> Kettle::rac_readDeviceInfo()
{
    return command<Unit>(QString::fromLatin1(ReadDeviceInfo), {}, [](Kettle &kettle, const Packet &reply) {
        // The number is prefixed with "V": 12 gives "V12".
        kettle.m_firmVersion =
            QStringLiteral("V%1").arg(reply.paramValueForAlias(QLatin1String(ReadDeviceInfoResp_FirmVersion)).toLongLong());
        kettle.m_defaultModeCode = reply.paramValueForAlias(QLatin1String(ReadDeviceInfoResp_DefaultMode));
        kettle.m_keepWarmTemp = reply.paramValueForAlias(QLatin1String(ReadDeviceInfoResp_KeepWarmTemp));
        const QVariant owner = reply.paramValueForAlias(QLatin1String(ReadDeviceInfoResp_OwnerId));
        // An absent owner field gives none rather than 0.
        kettle.m_ownerId = owner.isValid() ? std::optional<qint64>(owner.toLongLong()) : std::nullopt;
        // Runs after keepWarmTemp is read, so the catalogue takes the new value.
        kettle.updateKeepWarmMode();
        return Unit();
    });
}

Signal<Unit> Kettle::rac_readDeviceParam()
{
    return command<Unit>(QString::fromLatin1(ReadDeviceParam), {}, [](Kettle &kettle, const Packet &reply) {
        // A nonzero value means on.
        kettle.m_isLightOnoff = reply.paramValueForAlias(QLatin1String(ReadDeviceParamResp_LightOnOff)).toInt() != 0;
        kettle.m_keySoundType = reply.paramValueForAlias(QLatin1String(ReadDeviceParamResp_KeySound)).toInt();
        kettle.m_promptSoundType = reply.paramValueForAlias(QLatin1String(ReadDeviceParamResp_PromptSound)).toInt();
        return Unit();
    });
}

Signal<Unit> Kettle::statusRequest()
{
    // Unlike command(), there is no hop to the main thread: used by the poll.
    return request<Unit>(QString::fromLatin1(ReadDeviceStatus), {}, [](Kettle &kettle, const Packet &reply) {
        kettle.statusReply(reply);
        return Unit();
    });
}

Signal<Unit> Kettle::rac_readCurrentStatus()
{
    // The public read moves its events to the main thread.
    return statusRequest().deliverOn(Scheduler::mainThread());
}

void Kettle::updateKeepWarmMode() const
{
    // Runs where the replies and the picker run: the main thread, which owns
    // the catalogue.
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    const std::shared_ptr<KettleLink> link = m_link.lock();
    // Needs a link, a type and at least two panel mode codes, because the second one (index 1)
    // names the keep-warm mode.
    if (!link || !m_type || m_type->panelModeCodes().size() < 2)
        return;
    const std::shared_ptr<WorkMode> mode =
        link->environment().modeByCode(m_type->panelModeCodes().at(1), m_type->name());
    // An invalid temperature leaves the mode's target as it was.
    if (mode && m_keepWarmTemp.isValid())
        mode->setTargetTemp(m_keepWarmTemp.toDouble());
}

Scheduler Kettle::scheduler() const
{
    const std::shared_ptr<KettleLink> link = m_link.lock();
    return link ? link->environment().scheduler : Scheduler::mainThread();
}

void Kettle::startTicks(std::function<void()> job)
{
    // Stopping first keeps the kettle in only one beat and cancels any read still pending.
    stopPoll();
    m_isPolling = true;
    // The tick refers to the kettle weakly: a released kettle's ticks do
    // nothing. The registry's kettles tick together on its link's beat; a
    // kettle without a link ticks on a beat of its own.
    const std::shared_ptr<KettleLink> link = m_link.lock();
    // The membership is kept in m_poll so that stopPoll can end it.
    m_poll = link ? link->pollBeat().join(job)
                  : PollBeat(Scheduler::mainThread(), KettleLink::PollPeriod).join(job);
    // The first tick comes at once.
    job();
}

void Kettle::startPoll()
{
    const std::weak_ptr<Kettle> weak = weak_from_this();
    // Each tick reads first and checks the connection second, so a reply that has just arrived
    // counts before the silence is measured.
    startTicks([weak] {
        if (const std::shared_ptr<Kettle> kettle = weak.lock()) {
            kettle->readCurrentStatus();
            kettle->checkConnect();
        }
    });
}

void Kettle::stopPoll()
{
    // Both the beat and the pending read are disposed, so no reply lands after the poll stops.
    m_isPolling = false;
    m_poll.dispose();
    m_statusRead.dispose();
}

void Kettle::readCurrentStatus()
{
    // A newer read takes the older one's place on the channel anyway.
    m_statusRead.dispose();
    // The subscription is kept so that the next tick or stopPoll can dispose of it.
    m_statusRead = statusRequest().subscribe();
}

void Kettle::statusReply(const Packet &reply)
{
    // The reply time on the scheduler's clock, which checkConnect measures against.
    m_lastReceiveTime = scheduler().now();
    const auto value = [&reply](const char *alias) { return reply.paramValueForAlias(QLatin1String(alias)); };
    const QVariant temp = value(ReadDeviceStatusResp_Temp);
    // A reported 255 is stored as no reading (invalid).
    m_currentTemp = temp.toInt() == 255 ? QVariant() : temp;
    m_currentFoundTemp = value(ReadDeviceStatusResp_FoundTemp);
    m_runningState = value(ReadDeviceStatusResp_RunState).toInt();
    m_runningModeCode = value(ReadDeviceStatusResp_RunMode);
    m_runningTotalTime = value(ReadDeviceStatusResp_TotalTime).toLongLong();
    m_runningPastTime = value(ReadDeviceStatusResp_PastTime).toLongLong();
    m_isRunningFinish = value(ReadDeviceStatusResp_IsFinish).toInt() != 0;
    m_alarmState = value(ReadDeviceStatusResp_AlarmState).toInt();
    // Hours and minutes are padded to two digits: 7 and 5 give "07:05".
    m_absOrderTime = QStringLiteral("%1:%2")
                         .arg(value(ReadDeviceStatusResp_WaterAbsTimeHour).toInt(), 2, 10, QLatin1Char('0'))
                         .arg(value(ReadDeviceStatusResp_WaterAbsTimeMinute).toInt(), 2, 10, QLatin1Char('0'));
    m_relaOrderTime = value(ReadDeviceStatusResp_WaterRelTime);
    // Any status reply marks the kettle connected again.
    m_isConnected = true;
    m_sigStatus.sendNext(true);
}

void Kettle::checkConnect()
{
    // Returns early while not connected, before any reply, or while silence is at most 10 s. At
    // exactly 10000 ms the kettle is still connected; at 10001 ms it is declared disconnected.
    if (!m_isConnected || !m_lastReceiveTime || scheduler().now() - *m_lastReceiveTime <= DisconnectAfter)
        return;
    m_isConnected = false;
    // The temperature is cleared so that no stale reading is shown; sigStatus sends the same true
    // as a status reply.
    m_currentTemp = QVariant();
    m_sigStatus.sendNext(true);
}

void Kettle::receivePackage(const std::shared_ptr<DrevMqttPacket> &packet)
{
    // Dispatches on the command code; any other code is ignored.
    const QString code = packet->cmdCode().toString();
    if (code == QLatin1String(AlarmNotify))
        receiveAlarmNotify(*packet);
    else if (code == QLatin1String(EventNotify))
        receiveEventNotify(*packet);
    else if (code == QLatin1String(DeviceInfoUpdateNotify))
        receiveDeviceInfoUpdateNotify(*packet);
}

void Kettle::receiveAlarmNotify(const Packet &packet)
{
    // The alarm state is replaced and sigAlarm sent before the sound; only 11, 12, 13 and 16 play
    // the warning.
    m_alarmState = packet.paramValueForAlias(QLatin1String(AlarmNotify_AlarmCode)).toInt();
    m_sigAlarm.sendNext(Unit());
    // Heard whatever window has the focus: on a desktop the kettle's window
    // is often open behind another one, and a dry boil must not go unheard.
    if (m_alarmState == 11 || m_alarmState == 12 || m_alarmState == 13 || m_alarmState == 16)
        Utility::PlaySoundNameOfType(QStringLiteral("warning"), QStringLiteral("mp3"));
}

void Kettle::receiveEventNotify(const Packet &packet)
{
    const QVariant event = packet.paramValueForAlias(QLatin1String(EventNotify_EventCode));
    // The state reported with the event overwrites the running state.
    m_runningState = packet.paramValueForAlias(QLatin1String(EventNotify_CurState)).toInt();
    // Sent for every event, before the switch below filters them.
    m_sigEvent.sendNext(event);
    const char *format = nullptr;
    // Only events 10 and 14 play the prompt sound and show a toast.
    switch (event.toInt()) {
    case 10: format = QT_TRANSLATE_NOOP("Kettle", "%1:烧水已完成"); break;
    case 14: format = QT_TRANSLATE_NOOP("Kettle", "%1:加料提醒"); break;
    default: return;
    }
    Utility::PlaySoundNameOfType(QStringLiteral("prompt"), QStringLiteral("mp3"));
    // The name may be another user's: it is shown as plain text.
    showToast(tr(format).arg(name().value_or(QString())));
}

void Kettle::receiveDeviceInfoUpdateNotify(const Packet &packet)
{
    // Only the preferred mode is taken from the notification, followed by sigInfo.
    m_defaultModeCode = packet.paramValueForAlias(QLatin1String(DeviceInfoUpdateNotify_DefaultMode));
    m_sigInfo.sendNext(Unit());
}

void Kettle::showToast(const QString &text) const
{
    // Without a link the toast is dropped.
    if (const std::shared_ptr<KettleLink> link = m_link.lock())
        link->environment().showToast(text);
}
