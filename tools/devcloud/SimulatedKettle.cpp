/*
 * Simulates one kettle on an MQTT broker. libmosquitto's callbacks run on the library's own thread
 * and only hand jobs through post into a mutex-guarded inbox; drain runs those jobs on this
 * object's thread, so every request and state change happens there. handleRequest decodes and
 * records a request, applies the test script (silence, dropped replies, delays) and publishes what
 * answer returns. Command 55 builds a Programme through startHeat. tick, driven by advance or the
 * one-second timer, walks the run state from appointment through soaking, heating, dechlorinating,
 * stewing and keeping warm back to idle, moving the temperature one degree at a time.
 */
#include "devcloud/SimulatedKettle.h"

#include "devcloud/KettleModels.h"
#include "devcloud/KettleWire.h"

#include <QDateTime>
#include <QDebug>
#include <QUuid>
#include <mosquitto.h>

namespace devcloud {

namespace {

// Running states and event codes the kettle reports.
enum State {
    // These are the values the status reply reports. Idle's 10 matches the value the header gives
    // m_runState at the start.
    Idle = 10,
    Heating = 11,
    Dechlorinating = 12,
    KeepingWarm = 14,
    Appointment = 15,
    Soaking = 17,
    Stewing = 18
};
constexpr int EventBoiled = 10;
// startHeat refuses with NotInPlace while this is the stored alarm; it stays stored until
// sendAlarm stores another code.
constexpr int AlarmLifted = 14;


// Simulated pace: one degree up per 6 accumulated seconds and one degree down per 30. For example,
// heating from 25 to 100 takes 75 * 6 = 450 seconds.
constexpr int RoomTemp = 25;
constexpr int SecondsPerDegreeUp = 6;
constexpr int SecondsPerDegreeDown = 30;

// Positions (after the command byte) in the start and preferred-mode requests.
enum Programme {
    // These are indexes into Request::values, where 0 and 1 hold the app type and app id.
    ModeCode = 2,
    SoakTime = 3,
    SoakTemp = 4,
    IsBoil = 5,
    DechlTime = 8,
    PotTime = 10,
    IsKeepWarm = 14,
    TargetTemp = 15,
    KeepWarmTime = 16,
    OrderHour = 17,
    OrderMinute = 18,
    OrderRelative = 19
};

} // namespace

QList<int> SimulatedKettle::returnCodes()
{
    return {ModeRunning, NotHeating, NotInPlace, AppointmentTooSoon};
}

SimulatedKettle::SimulatedKettle(const QString &guid, const QString &abbr, qint64 ownerId, QObject *parent)
    : QObject(parent)
    , m_guid(guid)
    , m_abbr(abbr)
    , m_number(guid.mid(9))
    , m_ownerId(ownerId)
{
    // Splits the guid by fixed positions: five characters of model code after the four-character
    // prefix, then the serial from index 9, which names the topics.
    m_settings.defaultMode = KettleModels::preferredMode(guid.mid(4, 5));
    // The timer makes the same one-second step that advance(1) makes by hand.
    m_clock.setInterval(1000);
    connect(&m_clock, &QTimer::timeout, this, [this] { advance(1); });
}

SimulatedKettle::~SimulatedKettle()
{
    // Disconnecting first lets mosquitto_loop_stop, called without force, see its network thread
    // end. The library cleanup pairs with the init in start.
    if (m_client) {
        mosquitto_disconnect(m_client);
        mosquitto_loop_stop(m_client, false);
        mosquitto_destroy(m_client);
        mosquitto_lib_cleanup();
    }
}

bool SimulatedKettle::start(const Broker &broker)
{
    // A second start is refused, which keeps the library init and cleanup paired per object.
    if (m_client)
        return false;
    mosquitto_lib_init();
    // The eight characters of a fresh UUID keep kettles with the same serial, or a restarted one,
    // apart on the broker.
    const QByteArray id = "simkettle-" + m_number.toLatin1() + "-" + QUuid::createUuid().toByteArray(QUuid::Id128).left(8);
    // Uses a clean session. This object is the userdata that every static callback casts back to.
    m_client = mosquitto_new(id.constData(), true, this);
    if (!m_client) {
        mosquitto_lib_cleanup();
        return false;
    }
    mosquitto_username_pw_set(m_client, broker.user.toUtf8().constData(), broker.password.toUtf8().constData());
    mosquitto_connect_callback_set(m_client, &SimulatedKettle::onConnect);
    mosquitto_subscribe_callback_set(m_client, &SimulatedKettle::onSubscribe);
    mosquitto_message_callback_set(m_client, &SimulatedKettle::onMessage);
    // A failure here returns with m_client still set, so the destructor still tears it down and a
    // later start returns false.
    if (mosquitto_connect(m_client, broker.host.toUtf8().constData(), broker.port, 30) != MOSQ_ERR_SUCCESS)
        return false;
    // A true result does not mean connected; ready() follows later, from onSubscribe.
    return mosquitto_loop_start(m_client) == MOSQ_ERR_SUCCESS;
}

QString SimulatedKettle::requestTopic() const
{
    return QStringLiteral("/q/%1/%2").arg(m_abbr, m_number);
}

QString SimulatedKettle::broadcastTopic() const
{
    return QStringLiteral("/b/%1/%2").arg(m_abbr, m_number);
}

void SimulatedKettle::onConnect(mosquitto *client, void *self, int rc)
{
    // Subscribes at QoS 0, and only when the connection succeeded (rc 0).
    if (rc == 0) {
        auto *kettle = static_cast<SimulatedKettle *>(self);
        mosquitto_subscribe(client, nullptr, kettle->requestTopic().toUtf8().constData(), 0);
    }
}

void SimulatedKettle::onSubscribe(mosquitto *, void *self, int, int, const int *)
{
    auto *kettle = static_cast<SimulatedKettle *>(self);
    // This runs on libmosquitto's thread, so setting m_ready and emitting the signal wait for this
    // object's thread.
    kettle->post([kettle] {
        kettle->m_ready = true;
        emit kettle->ready();
    });
}

void SimulatedKettle::onMessage(mosquitto *, void *self, const mosquitto_message *message)
{
    auto *kettle = static_cast<SimulatedKettle *>(self);
    // The message belongs to libmosquitto and is only valid during the callback, so topic and
    // payload are copied here.
    const QByteArray topic(message->topic);
    const QByteArray payload(static_cast<const char *>(message->payload), message->payloadlen);
    kettle->post([kettle, topic, payload] { kettle->handleRequest(QString::fromUtf8(topic), payload); });
}

void SimulatedKettle::post(std::function<void()> job)
{
    {
        std::lock_guard lock(m_inboxMutex);
        m_inbox.push_back(std::move(job));
    }
    // Calling by name needs drain to be Q_INVOKABLE. Each post queues one call, so a later drain
    // may find the inbox already emptied.
    QMetaObject::invokeMethod(this, "drain", Qt::QueuedConnection);
}

void SimulatedKettle::drain()
{
    std::deque<std::function<void()>> jobs;
    {
        std::lock_guard lock(m_inboxMutex);
        // Jobs run outside the lock, so a job that posts more work does not deadlock on the mutex.
        jobs.swap(m_inbox);
    }
    for (const auto &job : jobs)
        job();
}

void SimulatedKettle::clearScript()
{
    // Recorded requests, settings and live state are left as they are.
    m_silent = false;
    m_drops.clear();
    m_delays.clear();
    m_forcedCodes.clear();
}

int SimulatedKettle::requestCount(int cmd) const
{
    return int(std::count_if(m_requests.cbegin(), m_requests.cend(),
                             [cmd](const Request &request) { return request.cmd == cmd; }));
}

void SimulatedKettle::handleRequest(const QString &topic, const QByteArray &payload)
{
    // Before at(0) and at(1) read the app type and app id below, the check that follows makes sure
    // values holds at least two fields.
    const std::optional<KettleWire::Packet> packet = KettleWire::decode(payload);
    // Requests are codes below 100, and each begins with the app type and id.
    // A kettle has no reply for anything else and stays silent; the log
    // tells a test or a developer what was not answered.
    if (!packet || packet->code >= 100 || packet->values.size() < 2) {
        qInfo().noquote() << QStringLiteral("simulated kettle %1: no answer to a %2-byte message of code %3 on %4")
                                 .arg(m_number)
                                 .arg(payload.size())
                                 .arg(payload.isEmpty() ? -1 : int(quint8(payload.at(0))))
                                 .arg(topic);
        return;
    }

    Request request;
    request.cmd = packet->code;
    request.appType = packet->values.at(0).toString();
    request.appId = packet->values.at(1).toString();
    request.values = packet->values;
    request.topic = topic;
    // The request is recorded and signalled before the script applies, so silenced and dropped
    // requests still count in requestCount.
    m_requests.append(request);
    emit requestReceived(request.cmd);

    if (m_silent)
        return;
    // operator[] inserts a zero entry for an unscripted command. The count drops by one per
    // request; for example, dropReplies(3, 2) swallows the next two status replies.
    if (int &drops = m_drops[request.cmd]; drops > 0) {
        --drops;
        return;
    }
    // answer runs before any delay, so its state change happens now and only the publish waits.
    const QVariantList reply = answer(request);
    const QString replyTopic =
        QStringLiteral("/p/%1/%2/%3/%4").arg(m_abbr, m_number, request.appType, request.appId);
    // For example, start command 55 is answered with code 155.
    const int code = request.cmd + 100;
    const int delay = m_delays.value(request.cmd, 0);
    // The timer uses this object as its context, so a pending reply is dropped if the kettle is
    // destroyed first.
    if (delay > 0)
        QTimer::singleShot(delay, this, [this, replyTopic, code, reply] { publish(replyTopic, code, reply); });
    else
        publish(replyTopic, code, reply);
}

QVariantList SimulatedKettle::answer(const Request &request)
{
    const QVariantList &v = request.values;
    const auto forced = m_forcedCodes.constFind(request.cmd);
    const bool isForced = forced != m_forcedCodes.cend();

    // Commands 1 to 3 are reads and ignore forced codes. Command 55 is handled here because its
    // reply has two fields; when forced, it carries needTime 0 and starts nothing.
    switch (request.cmd) {
    case 1:
        return {m_firmVersion, m_settings.defaultMode, m_settings.keepWarmTemp, m_ownerId};
    case 2:
        return {m_settings.light ? 1 : 0, m_settings.keySound, m_settings.promptSound};
    case 3: {
        // Appointment time is rounded up to whole minutes: 61 seconds reports 2, and 0 reports 0.
        const qint64 orderMinutes = (m_orderSeconds + 59) / 60;
        return {m_temp, m_foundTemp, m_runState, m_runMode, m_totalTime, m_pastTime, m_finished ? 1 : 0,
                m_orderHour, m_orderMinute, orderMinutes, m_alarm};
    }
    case 55: {
        qint64 needTime = 0;
        const int code = isForced ? *forced : startHeat(v, needTime);
        return {code, needTime};
    }
    default:
        break;
    }

    // A forced code returns before any setting changes, so settingsChanged is not emitted.
    if (isForced)
        return {*forced};
    switch (request.cmd) {
    case 51: m_settings.defaultMode = v.value(ModeCode).toLongLong(); break;
    case 52: m_settings.light = v.value(2).toInt() != 0; break;
    case 53: m_settings.keySound = v.value(2).toInt(); break;
    case 54: m_settings.promptSound = v.value(2).toInt(); break;
    case 58: m_settings.keepWarmTemp = v.value(2).toInt(); break;
    // Stops a running or pending programme without emitting settingsChanged.
    case 56:
        if (m_runState == Idle)
            return {NotHeating};
        finishWork();
        return {Ok};
    // Any other command gets an empty reply list and changes nothing.
    default: return {};
    }
    emit settingsChanged();
    return {Ok};
}

int SimulatedKettle::startHeat(const QVariantList &v, qint64 &needTime)
{
    // The checks run in order: the alarm, then a busy kettle (a pending appointment counts as
    // busy), then the appointment time.
    if (m_alarm == AlarmLifted)
        return NotInPlace;
    if (m_runState != Idle)
        return ModeRunning;

    Programme programme;
    programme.soakSeconds = v.value(SoakTime).toLongLong() * 60;
    programme.soakTemp = v.value(SoakTemp).toInt();
    programme.boil = v.value(IsBoil).toInt() != 0;
    // A boiling programme ignores the target temperature and heats to 100.
    programme.targetTemp = programme.boil ? 100 : v.value(TargetTemp).toInt();
    programme.dechlSeconds = v.value(DechlTime).toLongLong() * 60;
    programme.stewSeconds = v.value(PotTime).toLongLong() * 60;
    programme.keepWarm = v.value(IsKeepWarm).toInt() != 0;
    programme.keepWarmSeconds = v.value(KeepWarmTime).toLongLong() * 60;
    // needTime is set before the appointment check, so an AppointmentTooSoon reply still carries
    // it, while earlier refusals carry 0.
    needTime = programmeSeconds(programme);

    // The appointment is when the water should be ready, in fractional
    // minutes; the programme starts early enough to be done by then.
    const qint64 orderSeconds = qMax<qint64>(0, qRound64(v.value(OrderRelative).toDouble() * 60));
    // With needTime 450, an offset of 7 minutes (420 s) is refused and one of 8 minutes (480 s) is
    // accepted.
    if (orderSeconds > 0 && orderSeconds < needTime)
        return AppointmentTooSoon;

    m_programme = programme;
    m_needTime = needTime;
    m_runMode = v.value(ModeCode).toLongLong();
    // Keep-warm counts toward the reported total, but only m_needTime decides when an appointment
    // starts.
    m_totalTime = needTime + (programme.keepWarm ? programme.keepWarmSeconds : 0);
    m_pastTime = 0;
    m_finished = false;
    m_heatAccumulator = 0;
    if (orderSeconds > 0) {
        m_runState = Appointment;
        m_orderSeconds = orderSeconds;
        // Hour and minute are only echoed in the status reply; the countdown uses m_orderSeconds.
        m_orderHour = v.value(OrderHour).toInt();
        m_orderMinute = v.value(OrderMinute).toInt();
    } else {
        beginProgramme();
    }
    return Ok;
}

qint64 SimulatedKettle::programmeSeconds(const Programme &programme) const
{
    // Soaking warms the water towards the soak temperature first.
    const int soaked = programme.soakSeconds > 0
                           ? qMin(qMax(m_temp, programme.soakTemp),
                                  m_temp + int(programme.soakSeconds / SecondsPerDegreeUp))
                           : m_temp;
    // qMax keeps a target that is already reached from giving a negative time.
    const qint64 heating = qint64(qMax(0, programme.targetTemp - soaked)) * SecondsPerDegreeUp;
    return programme.soakSeconds + heating + programme.dechlSeconds + programme.stewSeconds;
}

void SimulatedKettle::beginProgramme()
{
    m_orderSeconds = 0;
    // Clearing the accumulator makes the first degree take a full step.
    m_heatAccumulator = 0;
    m_phaseSeconds = m_programme.soakSeconds;
    m_runState = m_phaseSeconds > 0 ? Soaking : Heating;
}

void SimulatedKettle::finishWork()
{
    m_runState = Idle;
    // The run mode returns to 10, the value the header starts it with.
    m_runMode = 10;
    m_totalTime = 0;
    m_pastTime = 0;
    // Cleared here, so the status reply's finished flag reads 1 only during keep-warm.
    m_finished = false;
    m_orderSeconds = 0;
    m_orderHour = 0;
    m_orderMinute = 0;
}

void SimulatedKettle::advance(int seconds)
{
    for (int i = 0; i < seconds; ++i)
        tick();
}

void SimulatedKettle::setRealTime(bool on)
{
    if (on)
        m_clock.start();
    else
        m_clock.stop();
}

bool SimulatedKettle::warmTowards(int temp)
{
    // The temperature moves only once a full step has accumulated, but the target check runs on
    // every call, so a target already met returns true at once.
    if (m_heatAccumulator >= SecondsPerDegreeUp) {
        m_heatAccumulator = 0;
        if (m_temp < temp)
            ++m_temp;
    }
    return m_temp >= temp;
}

void SimulatedKettle::coolTowards(int temp)
{
    // Shares the accumulator with heating and stops at temp; it never decrements from temp or
    // below.
    if (m_heatAccumulator >= SecondsPerDegreeDown) {
        m_heatAccumulator = 0;
        if (m_temp > temp)
            --m_temp;
    }
}

void SimulatedKettle::tick()
{
    // The accumulator counts in every state, so an idle kettle also cools toward room temperature.
    ++m_heatAccumulator;
    if (m_runState == Idle) {
        coolTowards(RoomTemp);
        return;
    }
    if (m_runState == Appointment) {
        // Counts down until only needTime seconds remain, then starts the programme so it ends on
        // time. m_pastTime does not move while waiting.
        if (--m_orderSeconds <= m_needTime)
            beginProgramme();
        return;
    }
    ++m_pastTime;
    switch (m_runState) {
    case Soaking:
        warmTowards(m_programme.soakTemp);
        if (--m_phaseSeconds > 0)
            return;
        // Soaking ends on time, whether or not it reached the soak temperature.
        m_heatAccumulator = 0;
        m_runState = Heating;
        return;
    case Heating:
        // Heating ends only when the target is reached, not after a fixed time.
        if (!warmTowards(m_programme.targetTemp))
            return;
        m_heatAccumulator = 0;
        if (m_programme.dechlSeconds > 0) {
            m_phaseSeconds = m_programme.dechlSeconds;
            m_runState = Dechlorinating;
        } else {
            afterHeating();
        }
        // The event tells the state the kettle has gone on to.
        if (m_programme.boil)
            sendEvent(EventBoiled);
        return;
    case Dechlorinating:
        if (--m_phaseSeconds > 0)
            return;
        afterHeating();
        return;
    case Stewing:
        // Stewing warms toward 100 whatever the programme's target.
        warmTowards(100);
        if (--m_phaseSeconds > 0)
            return;
        endHeating();
        return;
    case KeepingWarm:
        // After a boil, the water cools toward the keep-warm setting; otherwise toward the
        // programme's target. This phase never heats.
        coolTowards(m_programme.boil ? m_settings.keepWarmTemp : m_programme.targetTemp);
        if (--m_phaseSeconds > 0)
            return;
        finishWork();
        return;
    default:
        return;
    }
}

void SimulatedKettle::afterHeating()
{
    // Boiled or heated (and dechlorinated): stew when the programme does.
    if (m_programme.stewSeconds > 0) {
        m_phaseSeconds = m_programme.stewSeconds;
        m_runState = Stewing;
        return;
    }
    endHeating();
}

void SimulatedKettle::endHeating()
{
    // The heating part has ended: keep warm, or stop.
    if (m_programme.keepWarm && m_programme.keepWarmSeconds > 0) {
        m_finished = true;
        m_heatAccumulator = 0;
        m_phaseSeconds = m_programme.keepWarmSeconds;
        m_runState = KeepingWarm;
    } else {
        finishWork();
    }
}

void SimulatedKettle::sendAlarm(int alarmCode)
{
    m_alarm = alarmCode;
    // The alarm is stored even when the kettle is silent, so it still affects startHeat.
    if (!m_silent)
        publish(broadcastTopic(), 204, {alarmCode});
}

void SimulatedKettle::sendEvent(int eventCode)
{
    // Carries the run state as it is after tick's transition.
    if (!m_silent)
        publish(broadcastTopic(), 205, {eventCode, m_runState});
}

void SimulatedKettle::changeDefaultMode(qint64 mode)
{
    m_settings.defaultMode = mode;
    emit settingsChanged();
    // Silence only suppresses the broadcast; the setting still changes and the signal still fires.
    if (!m_silent)
        publish(broadcastTopic(), 206, {mode});
}

void SimulatedKettle::announce(const QString &appId)
{
    // Unlike alarms and events, this is sent even when the kettle is silent.
    publish(QStringLiteral("/n/A1/%1").arg(appId), 202, {m_guid});
}

void SimulatedKettle::publish(const QString &topic, int code, const QVariantList &values)
{
    const std::optional<QByteArray> payload = KettleWire::encode(code, values);
    // Nothing is published, and published is not emitted, when encoding fails or start never
    // created a client.
    if (!m_client || !payload)
        return;
    // Published at QoS 0 and not retained.
    mosquitto_publish(m_client, nullptr, topic.toUtf8().constData(), int(payload->size()), payload->constData(), 0,
                      false);
    emit published(code);
}

} // namespace devcloud
