#pragma once

#include "Platform/Calendar.h"
#include "Platform/HttpClient.h"
#include "Platform/Signal.h"
#include "Platform/Subject.h"
#include "Platform/Scheduler.h"
#include "Platform/Unit.h"
#include "Service/KettleType.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class DrevMqttPacket;
class KettleLink;
class Packet;
class User;
class WorkMode;

// One kettle as the application sees it: identity (guid, model, serial
// number, name, owner), the settings last read from or written to the device,
// its live status, the users it is shared with, and its REST operations.
// Kettles are shared between the registry and the screens. A kettle sends
// through the link its registry gives it and never reaches for the registry.
class Kettle : public std::enable_shared_from_this<Kettle>
{
public:
    // How a read (device information, parameters, status) ends when no reply
    // came (domain ErrorDomain); the settings commands end in RCErrorDomain
    // and start and stop send failureCodeOf(code) instead.
    static const QString ErrorDomain;
    enum ErrorCode : qint64 {
        // Nothing could be written (no link, no channel, not connected).
        NotSent = 1,
        // No reply within the channel's reply time-out.
        NoReply = 2,
        // A newer request of the same kind took this one's place.
        Superseded = 3,
        // The channel was closed, replaced or destroyed while waiting.
        ChannelGone = 4,
        // The kettle itself was destroyed while waiting.
        KettleGone = 5,
        // A value of the request lies outside what the device protocol can
        // carry (a mode code beyond 4 bytes): nothing was sent, and sending
        // again will not help.
        Unencodable = 6,
    };
    // The text a screen shows for a command that got no reply.
    static QString errorDescription(ErrorCode code);
    // What start and stop send when no reply came: the code, negated, so it
    // never reads as a return code of the kettle.
    static qint64 failureCodeOf(ErrorCode code) { return -qint64(code); }
    // The ErrorCode a code sent by start or stop stands for, or none for a
    // return code of the kettle.
    static std::optional<ErrorCode> errorCodeOfFailure(qint64 code)
    {
        if (code > -qint64(NotSent) || code < -qint64(Unencodable))
            return std::nullopt;
        return ErrorCode(-code);
    }

    // A settings command the kettle refused, or that got no reply: the code
    // is the kettle's return code, or failureCodeOf() of the ErrorCode; the
    // description names the setting ("设置按键声音失败").
    static const QString RCErrorDomain;
    // A reply that lacks its return code counts as this one: failure.
    static constexpr qint64 MissingReturnCode = 1;

    Kettle();
    // A kettle with its identity set from the guid (setGuid).
    explicit Kettle(const QString &guid);
    virtual ~Kettle();

    Kettle(const Kettle &) = delete;
    Kettle &operator=(const Kettle &) = delete;

    // --- the registry ---
    // The link to the registry that lists the kettle, held weakly; without
    // one the reply topic has no app id and commands end with NotSent.
    void setLink(const std::shared_ptr<KettleLink> &link) { m_link = link; }
    std::shared_ptr<KettleLink> link() const { return m_link.lock(); }

    // --- identity ---
    // Sets guid, type and number from the guid and forms the three topics;
    // the reply topic takes the link's app id as it is now.
    void setGuid(const QString &guid);
    QString guid() const { return m_guid; }
    KettleTypePtr type() const { return m_type; }
    void setType(KettleTypePtr type) { m_type = std::move(type); }
    QString number() const { return m_number; }
    void setNumber(const QString &number) { m_number = number; }
    QString reqTopic() const { return m_reqTopic; }
    QString respTopic() const { return m_respTopic; }
    QString broadTopic() const { return m_broadTopic; }

    // The user's name for the kettle; the type's default name when the stored
    // name is none or empty (none for a model without one).
    std::optional<QString> name() const;
    // Announces the new name() on sigName when it changes.
    void setName(std::optional<QString> name);
    // name() after each change (a rename, a list read naming it anew).
    Subject<std::optional<QString>> sigName() const { return m_sigName; }
    std::optional<qint64> ownerId() const { return m_ownerId; }
    void setOwnerId(std::optional<qint64> ownerId) { m_ownerId = ownerId; }
    std::optional<QString> ownerName() const { return m_ownerName; }
    void setOwnerName(std::optional<QString> ownerName) { m_ownerName = std::move(ownerName); }
    bool isDelete() const { return m_isDelete; }
    void setIsDelete(bool isDelete) { m_isDelete = isDelete; }
    QList<std::shared_ptr<User>> controlUsers() const { return m_controlUsers; }
    void setControlUsers(QList<std::shared_ptr<User>> users) { m_controlUsers = std::move(users); }

    // --- settings ---
    QString firmVersion() const { return m_firmVersion; }
    void setFirmVersion(const QString &version) { m_firmVersion = version; }
    QVariant defaultModeCode() const { return m_defaultModeCode; }
    void setDefaultModeCode(const QVariant &code) { m_defaultModeCode = code; }
    QVariant keepWarmTemp() const { return m_keepWarmTemp; }
    void setKeepWarmTemp(const QVariant &temp) { m_keepWarmTemp = temp; }
    bool isLightOnoff() const { return m_isLightOnoff; }
    void setIsLightOnoff(bool on) { m_isLightOnoff = on; }
    int keySoundType() const { return m_keySoundType; }
    void setKeySoundType(int type) { m_keySoundType = type; }
    int promptSoundType() const { return m_promptSoundType; }
    void setPromptSoundType(int type) { m_promptSoundType = type; }

    // --- live status ---
    // Invalid when there is no reading.
    QVariant currentTemp() const { return m_currentTemp; }
    void setCurrentTemp(const QVariant &temp) { m_currentTemp = temp; }
    QVariant currentFoundTemp() const { return m_currentFoundTemp; }
    void setCurrentFoundTemp(const QVariant &temp) { m_currentFoundTemp = temp; }
    int runningState() const { return m_runningState; }
    void setRunningState(int state) { m_runningState = state; }
    QVariant runningModeCode() const { return m_runningModeCode; }
    void setRunningModeCode(const QVariant &code) { m_runningModeCode = code; }
    qint64 runningTotalTime() const { return m_runningTotalTime; }
    void setRunningTotalTime(qint64 seconds) { m_runningTotalTime = seconds; }
    qint64 runningPastTime() const { return m_runningPastTime; }
    void setRunningPastTime(qint64 seconds) { m_runningPastTime = seconds; }
    qint64 runningNeedTime() const { return m_runningNeedTime; }
    void setRunningNeedTime(qint64 seconds) { m_runningNeedTime = seconds; }
    bool isRunningFinish() const { return m_isRunningFinish; }
    void setIsRunningFinish(bool finished) { m_isRunningFinish = finished; }
    int alarmState() const { return m_alarmState; }
    void setAlarmState(int state) { m_alarmState = state; }
    // Appointment time of day, "HH:mm".
    QString absOrderTime() const { return m_absOrderTime; }
    void setAbsOrderTime(const QString &time) { m_absOrderTime = time; }
    QVariant relaOrderTime() const { return m_relaOrderTime; }
    void setRelaOrderTime(const QVariant &time) { m_relaOrderTime = time; }
    bool isConnected() const { return m_isConnected; }
    void setIsConnected(bool connected) { m_isConnected = connected; }
    // An appointment is pending.
    bool isOrder() const;

    // Sends true after every status reply and when the connection is lost.
    Subject<bool> sigStatus() const { return m_sigStatus; }
    Subject<Unit> sigAlarm() const { return m_sigAlarm; }
    // The event code of each event (invalid after a successful start or stop).
    Subject<QVariant> sigEvent() const { return m_sigEvent; }
    Subject<Unit> sigInfo() const { return m_sigInfo; }

    // The state line of the status views.
    QString runningStateDescription() const;
    // The progress line of the working status view, against the calendar's
    // clock and zone.
    QString runningDescription(const Calendar &calendar = Calendar::system()) const;
    static QString alarmStateNameById(int alarm);
    // None for a state outside the table.
    static std::optional<QString> runningStateNameById(int state);

    // --- REST operations ---
    // Reads the other users the kettle is shared with into controlUsers.
    virtual Signal<bool> rac_getControllers();
    // The share code, or none when the service refuses.
    Signal<std::optional<QString>> rac_share();
    // Withdraws control from the users with these ids.
    Signal<bool> rac_unshareFromUsers(const QList<qint64> &userIds);
    virtual Signal<bool> rac_modifyKettleName(const QString &name);

    // --- device commands ---
    // Each is cold (one request per subscription) and ends on the main
    // thread; the reply's effects on the kettle apply there before.
    // Settings: true once the kettle has taken the setting (return code 0),
    // which the kettle then keeps; otherwise an error of RCErrorDomain and
    // the kettle is unchanged.
    virtual Signal<bool> rac_setDefaultMode(const std::shared_ptr<WorkMode> &mode);
    virtual Signal<bool> rac_setLightOnoff(bool on);
    virtual Signal<bool> rac_setKeySoundType(int type);
    virtual Signal<bool> rac_setPromptSoundType(int type);
    // The catalogue's keep-warm mode takes the temperature as its target too.
    virtual Signal<bool> rac_setKeepWarmTemp(const QVariant &temp);
    // Starts the mode now or by its appointment. The running times are zeroed
    // at the call. Sends the kettle's return code (0 started; 9 the
    // appointment leaves too little time, runningNeedTime says how much is
    // needed), or failureCodeOf() when no reply came.
    virtual Signal<qint64> rac_startWork(const std::shared_ptr<WorkMode> &mode);
    virtual Signal<qint64> rac_stopWork();
    // Reads: an empty value after the reply, or an error of ErrorDomain.
    // Firmware version, preferred mode, keep-warm temperature and owner; the
    // catalogue's keep-warm mode takes the temperature.
    virtual Signal<Unit> rac_readDeviceInfo();
    // Indicator light, key and prompt sounds.
    virtual Signal<Unit> rac_readDeviceParam();
    // The live status (temperature, state, mode, times, appointment, alarm).
    virtual Signal<Unit> rac_readCurrentStatus();
    // Subscribes rac_readCurrentStatus; the one read under way is replaced.
    virtual void readCurrentStatus();

    // --- the status poll and notifications, driven by the registry ---
    // Asks for the status at once, then once a second on the link's poll
    // beat, which the link's kettles share (the second read comes at the
    // next beat at least half a second on); each tick also checks the
    // connection.
    virtual void startPoll();
    virtual void stopPoll();
    bool isPolling() const { return m_isPolling; }
    // Declares the kettle disconnected (no temperature, sigStatus) at the
    // first check more than 10 s after the last status reply, measured in
    // milliseconds on the scheduler's clock.
    void checkConnect();
    // An unsolicited packet from the kettle's reply or broadcast topic:
    // alarms (204), events (205) and device-information updates (206).
    void receivePackage(const std::shared_ptr<DrevMqttPacket> &packet);
    void receiveAlarmNotify(const Packet &packet);
    void receiveEventNotify(const Packet &packet);
    void receiveDeviceInfoUpdateNotify(const Packet &packet);
    // Hands a short text to the shell through the link (a toast).
    void showToast(const QString &text) const;

protected:
    // The link's scheduler, or the main thread's when the kettle has no link.
    Scheduler scheduler() const;
    // Runs job at once, then at every beat of the link's poll, until stopPoll().
    void startTicks(std::function<void()> job);

private:
    QVariantMap identityParams() const;
    // Sends a request of code to the kettle with "A1", the app id and the
    // command's own parameters; the signal sends what onReply makes of the
    // reply, or ends with an error of ErrorDomain, on the main thread.
    template<class T>
    Signal<T> command(const QString &code, const QVariantMap &params, std::function<T(Kettle &, const Packet &)> onReply);
    // The same, its events sent where the channel reports (the main thread
    // too) or within the subscription: for the kettle's own status reads,
    // which nobody waits for, so that a poll costs no hand-over.
    template<class T>
    Signal<T> request(const QString &code, const QVariantMap &params, std::function<T(Kettle &, const Packet &)> onReply);
    Signal<Unit> statusRequest();
    // A settings command: on return code 0 apply runs and the signal sends
    // true; otherwise an RCErrorDomain error with failureText.
    Signal<bool> setting(const QString &code, const QVariantMap &params, const char *returnCodeAlias,
                         const char *failureText, std::function<void(Kettle &)> apply);
    void statusReply(const Packet &reply);
    // The catalogue's keep-warm mode (the type's second panel mode) takes
    // keepWarmTemp as its target temperature.
    void updateKeepWarmMode() const;

    HttpClient m_client;
    std::weak_ptr<KettleLink> m_link;
    Disposable m_poll;
    bool m_isPolling = false;
    // The status read under way; the next tick's read takes its place.
    Disposable m_statusRead;
    std::optional<Scheduler::Clock::time_point> m_lastReceiveTime;

    QString m_guid;
    KettleTypePtr m_type;
    QString m_number;
    QString m_reqTopic;
    QString m_respTopic;
    QString m_broadTopic;
    std::optional<QString> m_name;
    std::optional<qint64> m_ownerId;
    std::optional<QString> m_ownerName;
    bool m_isDelete = false;
    QList<std::shared_ptr<User>> m_controlUsers;

    QString m_firmVersion;
    QVariant m_defaultModeCode = 0;
    QVariant m_keepWarmTemp;
    bool m_isLightOnoff = false;
    int m_keySoundType = 0;
    int m_promptSoundType = 0;

    QVariant m_currentTemp = 0;
    QVariant m_currentFoundTemp = 0;
    int m_runningState = 0;
    QVariant m_runningModeCode;
    qint64 m_runningTotalTime = 0;
    qint64 m_runningPastTime = 0;
    qint64 m_runningNeedTime = 0;
    bool m_isRunningFinish = false;
    int m_alarmState = 0;
    QString m_absOrderTime;
    QVariant m_relaOrderTime;
    bool m_isConnected = false;

    Subject<std::optional<QString>> m_sigName;
    Subject<bool> m_sigStatus;
    Subject<Unit> m_sigAlarm;
    Subject<QVariant> m_sigEvent;
    Subject<Unit> m_sigInfo;
};
