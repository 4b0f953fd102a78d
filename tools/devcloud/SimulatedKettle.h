#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <deque>
#include <functional>
#include <mutex>

struct mosquitto;
struct mosquitto_message;


namespace devcloud {

// A kettle on the broker: it listens on its request topic, answers every
// request once with code + 100 on the reply topic named by the request's own
// app type and app id, broadcasts alarms (204) and events (205), and can
// announce itself (202) on an installation's notify topic. It comes with its
// model's preferred mode; its settings (settings()) are what a kettle keeps
// when it is switched off, and it tells when they change. A programme soaks, heats or boils, dechlorinates,
// stews and keeps warm as the start request says; an appointment is when the
// water should be ready, so the programme starts that long before it. All of
// it runs on a simulated clock that tests advance by hand (advance()) or that
// runs in real time (setRealTime()). Messages it has no answer for are logged.
//
// The broker client moves bytes on libmosquitto's thread; every message is
// handled on the thread of this object.
class SimulatedKettle : public QObject
{
    Q_OBJECT
public:
    struct Broker
    {
        QString host;
        int port = 1883;
        QString user;
        QString password;
    };

    // Return codes of the commands.
    enum ReturnCode { Ok = 0, ModeRunning = 2, NotHeating = 3, NotInPlace = 8, AppointmentTooSoon = 9 };
    // Every code but Ok that the kettle answers a command with on its own
    // (a test may force any other).
    static QList<int> returnCodes();

    // guid: "drev" + model code + serial; abbr: the model's topic abbreviation.
    SimulatedKettle(const QString &guid, const QString &abbr, qint64 ownerId, QObject *parent = nullptr);
    ~SimulatedKettle() override;

    // Connects and subscribes the request topic; ready() follows once the
    // broker has confirmed the subscription.
    bool start(const Broker &broker);
    bool isReady() const { return m_ready; }

    QString guid() const { return m_guid; }
    QString requestTopic() const;
    QString broadcastTopic() const;

    // --- scripting ---
    // A silent kettle takes requests but never answers nor broadcasts.
    void setSilent(bool silent) { m_silent = silent; }
    // The next `count` requests of a command get no reply.
    void dropReplies(int cmd, int count) { m_drops[cmd] = count; }
    // Replies to a command wait this long (a late reply).
    void setReplyDelay(int cmd, int milliseconds) { m_delays[cmd] = milliseconds; }
    // Commands with a return code answer this code and change nothing.
    void forceReturnCode(int cmd, int code) { m_forcedCodes[cmd] = code; }
    void clearScript();
    void sendAlarm(int alarmCode);
    void sendEvent(int eventCode);
    // The preferred mode is changed on the kettle's own panel: the kettle
    // tells every app with a device-information update (206).
    void changeDefaultMode(qint64 mode);
    // The configured-kettle announcement on "/n/A1/<appId>".
    void announce(const QString &appId);
    // Moves the simulated clock on.
    void advance(int seconds);
    void setRealTime(bool on);

    struct Request
    {
        int cmd = 0;
        QString appType;
        QString appId;
        QVariantList values; // every field after the command byte
        QString topic;
    };
    QList<Request> requests() const { return m_requests; }
    int requestCount(int cmd) const;

    // What the kettle keeps while switched off: the preferred mode, the
    // keep-warm temperature, the light and the two sounds.
    struct Settings
    {
        qint64 defaultMode = 0;
        int keepWarmTemp = 50;
        bool light = true;
        int keySound = 1;
        int promptSound = 1;
    };
    Settings settings() const { return m_settings; }
    // Settings kept from an earlier run (no announcement follows).
    void setSettings(const Settings &settings) { m_settings = settings; }

    // --- the kettle's state, as the status reply reports it ---
    int temperature() const { return m_temp; }
    int runState() const { return m_runState; }
    qint64 runMode() const { return m_runMode; }
    int alarm() const { return m_alarm; }
    qint64 defaultMode() const { return m_settings.defaultMode; }
    int keepWarmTemp() const { return m_settings.keepWarmTemp; }
    bool lightOn() const { return m_settings.light; }
    int keySound() const { return m_settings.keySound; }
    int promptSound() const { return m_settings.promptSound; }
    void setOwnerId(qint64 ownerId) { m_ownerId = ownerId; }

signals:
    void ready();
    // A command or the kettle's own panel changed a setting.
    void settingsChanged();
    void requestReceived(int cmd);
    void published(int code);

private:
    // Runs the jobs the broker client's thread has handed over.
    Q_INVOKABLE void drain();
    // From the broker client's thread: the job waits in a locked inbox and a
    // bare queued call wakes this object's thread, so the hand-over goes
    // through a lock that ThreadSanitizer sees.
    void post(std::function<void()> job);

    static void onConnect(mosquitto *client, void *self, int rc);
    static void onSubscribe(mosquitto *client, void *self, int mid, int count, const int *granted);
    static void onMessage(mosquitto *client, void *self, const mosquitto_message *message);

    // A heating programme as a start request gives it, in seconds.
    struct Programme
    {
        qint64 soakSeconds = 0;
        int soakTemp = 0;
        bool boil = true;
        int targetTemp = 100;
        qint64 dechlSeconds = 0;
        qint64 stewSeconds = 0;
        bool keepWarm = false;
        qint64 keepWarmSeconds = 0;
    };

    void handleRequest(const QString &topic, const QByteArray &payload);
    QVariantList answer(const Request &request);
    int startHeat(const QVariantList &values, qint64 &needTime);
    // How long the programme takes from now until the water is ready.
    qint64 programmeSeconds(const Programme &programme) const;
    void beginProgramme();
    // One step of heating or cooling at the kettle's pace; warmTowards
    // answers whether the temperature has been reached.
    bool warmTowards(int temp);
    void coolTowards(int temp);
    void afterHeating();
    void endHeating();
    void finishWork();
    void publish(const QString &topic, int code, const QVariantList &values);
    void tick();

    QString m_guid;
    QString m_abbr;
    QString m_number;
    qint64 m_ownerId = 0;
    mosquitto *m_client = nullptr;
    bool m_ready = false;
    std::mutex m_inboxMutex;
    std::deque<std::function<void()>> m_inbox;

    bool m_silent = false;
    QHash<int, int> m_drops;
    QHash<int, int> m_delays;
    QHash<int, int> m_forcedCodes;
    QList<Request> m_requests;
    QTimer m_clock;

    int m_firmVersion = 3;
    Settings m_settings;

    // Live state.
    int m_temp = 25;
    int m_foundTemp = 25;
    int m_runState = 10;
    qint64 m_runMode = 10;
    qint64 m_totalTime = 0;
    qint64 m_pastTime = 0;
    bool m_finished = false;
    int m_orderHour = 0;
    int m_orderMinute = 0;
    qint64 m_orderSeconds = 0; // until the water should be ready
    int m_alarm = 0;

    // The programme that runs.
    Programme m_programme;
    qint64 m_needTime = 0;
    qint64 m_phaseSeconds = 0; // left in the soak, dechlorinate, stew or keep-warm phase
    int m_heatAccumulator = 0;
};

} // namespace devcloud
