/*
 * Runs one kettle Wi-Fi setup through a small state machine (Created, Running, Ended).
 * startDiscover validates the settings, subscribes to the announcement signal, sends the settings
 * by EasyLink or over the "AP" TCP channel, and then starts a recurring check.
 * waitForDiscoverFinished calls stopDiscover once a guid has been heard or the timeout has passed.
 * stopDiscover tears everything down and tells the delegate exactly once. rac_discover wraps a
 * whole run in a signal through SubscriberDelegate, and deviceConfigNotifies turns ReceivePacket
 * notifications into checked guids that feed such a run.
 */
#include "Service/DiscoverDeviceService.h"

#include "Communication/ChannelManager.h"
#include "Communication/Packet/Drev/DrevMqttPacket.h"
#include "Communication/Packet/Drev/DrevPacket.h"
#include "Communication/Packet/Drev/DrevPacketHandler.h"
#include "Communication/TransPort/Socket/TcpClient.h"
#include "Platform/Scheduler.h"
#include "Service/DeviceGuid.h"
#include "Service/PacketDefine.h"
#include "Utils/Message/Message.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <algorithm>
#include <atomic>

// Used only for the once-per-subscription warning about malformed announcements.
Q_LOGGING_CATEGORY(lcDiscover, "kettle.discover")

namespace {

// The same id registers, opens and closes the access-point channel, so all three calls must agree
// on it.
const QString AccessPointChannel = QStringLiteral("AP");
// With the default 30 s timeout and the strict comparison in waitForDiscoverFinished, a silent run
// ends at the first check after more than 30 s have elapsed.
constexpr std::chrono::milliseconds checkInterval{1000};

// The text is translated in the context "DiscoverDeviceService", so callers must mark it with
// QT_TRANSLATE_NOOP in that same context for the translation to be found.
Error refusal(DiscoverDeviceService::RefusalCode code, const char *text)
{
    return Error{DiscoverDeviceService::errorDomain, code, QCoreApplication::translate("DiscoverDeviceService", text)};
}

// The frame writes its pairs as ",key:value" in ASCII without escaping.
bool fitsTheFrame(const QString &text)
{
    // Accepts only printable ASCII 0x20–0x7E minus the four separators, and an empty text passes;
    // for example "Home,Net" fails on the comma and "café" fails on é (U+00E9).
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x7F && c != u',' && c != u':' && c != u'{' && c != u'}';
    });
}

// Tells a signal's subscriber how the run ended.
class SubscriberDelegate final : public DiscoverDeviceDelegate
{
public:
    explicit SubscriberDelegate(Subscriber<std::optional<QString>> subscriber) : m_subscriber(std::move(subscriber)) {}

    // stopDiscover calls this at most once per run, so the signal gets exactly one value followed
    // by completion.
    void didDiscoverWithGuid(const std::optional<QString> &guid) override
    {
        m_subscriber.sendNext(guid);
        m_subscriber.sendCompleted();
    }

private:
    Subscriber<std::optional<QString>> m_subscriber;
};

// The guid field of a "ReceivePacket" message, when it is an announcement
// on the notify topic through the channel; not checked yet.
std::optional<QString> guidAnnouncedIn(const Notification &notification, const QString &channelId,
                                       const QString &notifyTopic)
{
    // Anything that is not a message, or that arrived on another channel, yields nothing.
    const std::optional<Message> message = Message::instanceFromNotification(notification);
    if (!message || message->paramValueForKey(QStringLiteral("channelId")).toString() != channelId)
        return std::nullopt;
    // A packet that is absent or not an MQTT packet casts to null and is rejected on the next
    // line.
    const auto packet = std::dynamic_pointer_cast<DrevMqttPacket>(
        message->paramValueForKey(QStringLiteral("packet")).value<std::shared_ptr<Packet>>());
    // Both the topic and the command code must match; other traffic on the same channel is
    // ignored.
    if (!packet || packet->topic() != notifyTopic
        || packet->cmdCode().toString() != QLatin1String(DeviceConfigNotify))
        return std::nullopt;
    return packet->paramIdentifierForAlias(QLatin1String(DeviceConfigNotify_DeviceGuid));
}

} // namespace

const QString DiscoverDeviceService::errorDomain = QStringLiteral("DiscoverDevice");

// Only stores its collaborators; nothing is sent or subscribed until startDiscover.
DiscoverDeviceService::DiscoverDeviceService(Signal<QString> announcements, ChannelManager &channels,
                                             Environment environment)
    : m_announcements(std::move(announcements)), m_channels(channels), m_environment(std::move(environment))
{
}

// Cancels the timer and the subscription so neither can call into a destroyed service; the
// delegate is not told here.
DiscoverDeviceService::~DiscoverDeviceService()
{
    m_checks.dispose();
    m_listening.dispose();
}

// make is called anew on each subscription, so every subscriber gets its own run.
Signal<std::optional<QString>> DiscoverDeviceService::rac_discover(
    std::function<std::shared_ptr<DiscoverDeviceService>()> make)
{
    return Signal<std::optional<QString>>([make](const Subscriber<std::optional<QString>> &subscriber) {
        const std::shared_ptr<DiscoverDeviceService> service = make();
        service->setDelegate(std::make_shared<SubscriberDelegate>(subscriber));
        // On a refusal the run never reached Running, so the delegate just set is never told and
        // only this error reaches the subscriber; the service is released when the lambda returns.
        if (const std::optional<Error> refused = service->startDiscover()) {
            subscriber.sendError(*refused);
            return;
        }
        // The subscription keeps the run alive until it ends either way.
        subscriber.add(Disposable([service] { service->stopDiscover(); }));
    });
}

Signal<QString> DiscoverDeviceService::deviceConfigNotifies(const QString &channelId, const QString &notifyTopic)
{
    return Signal<QString>([channelId, notifyTopic](const Subscriber<QString> &subscriber) {
        // The observer's identity in the notification centre.
        const auto observer = std::make_shared<char>();
        // Malformed announcements are logged once per subscription, however
        // many come.
        const auto malformedTold = std::make_shared<std::atomic<bool>>(false);
        // The observer is keyed by the address of the shared char, which the removal disposable
        // keeps alive, so the key stays unique while registered.
        Message::addObserverSelectorName(
            observer.get(),
            [subscriber, channelId, notifyTopic, malformedTold](const Notification &notification) {
                const std::optional<QString> field = guidAnnouncedIn(notification, channelId, notifyTopic);
                if (!field)
                    return;
                // This also drops trailing NULs, so the guid passed on may be shorter than the raw
                // field.
                const std::optional<QString> guid = DeviceGuid::accepted(*field);
                if (!guid) {
                    // exchange returns the previous flag, so only the first malformed announcement
                    // of a subscription logs.
                    if (!malformedTold->exchange(true))
                        qCWarning(lcDiscover) << "Ignoring announcements without a well-formed guid";
                    return;
                }
                // The channel posts on the main thread; should a message come
                // from elsewhere, it still reaches the run there.
                const Scheduler main = Scheduler::mainThread();
                // Off the main thread, the scheduled delivery is added to the subscriber so that
                // disposing of it cancels a guid still pending.
                if (main.isCurrent())
                    subscriber.sendNext(*guid);
                else
                    subscriber.add(main.schedule([subscriber, guid = *guid] { subscriber.sendNext(guid); }));
            },
            ReceivePacketMessage);
        subscriber.add(Disposable([observer] { Message::removeObserverName(observer.get(), ReceivePacketMessage); }));
    });
}

// The parts are joined without a separator: app type "A", app id "x1" and user 42 give "Ax142",
// and with no user the text is just app type plus app id.
QString DiscoverDeviceService::infoText() const
{
    return m_appType + m_appId + (m_userId ? QString::number(*m_userId) : QString());
}

// The order of the checks decides which refusal is shown; for example, an over-long SSID with
// nobody signed in reports NotReady, not TextTooLong.
std::optional<Error> DiscoverDeviceService::checkSettings() const
{
    if (m_discoverType != EasyLink && m_discoverType != AccessPoint)
        return refusal(UnknownType, QT_TRANSLATE_NOOP("DiscoverDeviceService", "不支持的配置方式"));
    if (m_kettlesUnreachable)
        return refusal(KettlesUnreachable, QT_TRANSLATE_NOOP("DiscoverDeviceService", "本机无法连接水壶服务,请检查安装"));
    // Without the app id and the user the kettle could neither announce
    // itself to this installation nor join the user's account.
    if (m_appId.isEmpty())
        return refusal(NotReady, QT_TRANSLATE_NOOP("DiscoverDeviceService", "尚未连接服务器,请稍后再试"));
    if (!m_userId)
        return refusal(NotReady, QT_TRANSLATE_NOOP("DiscoverDeviceService", "请先登录"));
    // Lengths are measured in UTF-8 bytes, not characters: each CJK character counts three bytes,
    // so n of them make 3n bytes.
    const auto tooLong = [](const QString &text) { return text.toUtf8().size() > EASYLINK::maxTextBytes; };
    if (tooLong(m_wifiSsid) || tooLong(m_wifiPassword) || tooLong(infoText()))
        return refusal(TextTooLong, QT_TRANSLATE_NOOP("DiscoverDeviceService", "Wifi名称或密码太长"));
    // The character check applies only to the access-point frame; EasyLink carries any bytes
    // within the length limit.
    if (m_discoverType == AccessPoint && !(fitsTheFrame(m_wifiSsid) && fitsTheFrame(m_wifiPassword)))
        return refusal(UnsendableText, QT_TRANSLATE_NOOP("DiscoverDeviceService",
                                                         "Wifi名称和密码不能包含中文、逗号、冒号或花括号"));
    return std::nullopt;
}

std::optional<Error> DiscoverDeviceService::startDiscover()
{
    // The assertion fires only in debug builds; in release a second call just returns no error and
    // does nothing.
    Q_ASSERT_X(m_state == State::Created, "DiscoverDeviceService", "a service runs once");
    if (m_state != State::Created)
        return std::nullopt;
    if (std::optional<Error> refused = checkSettings())
        return refused;
    // Listening starts before sending, so that no announcement is missed.
    m_listening = m_announcements.subscribe([this](const QString &guid) { receivePackage(guid); });
    const std::optional<Error> failed =
        m_discoverType == EasyLink ? startDiscoverByEasyLink() : startDiscoverByAP();
    // A failed send leaves the state at Created and no timer running, so stopDiscover would do
    // nothing and the delegate is not told.
    if (failed) {
        m_listening.dispose();
        return failed;
    }
    // The state becomes Running only after sending has begun; before that, stopDiscover returns at
    // once.
    m_state = State::Running;
    m_announcedGuid.reset();
    // Both the start time and the timer come from the environment's scheduler, so whoever supplies
    // that scheduler controls the run's notion of time.
    m_startTime = m_environment.scheduler.now();
    m_checks = m_environment.scheduler.scheduleRecurring(checkInterval, [this] { waitForDiscoverFinished(); });
    return std::nullopt;
}

std::optional<Error> DiscoverDeviceService::startDiscoverByEasyLink()
{
    // A fresh sender is built per run from the environment's sockets, gateway and interface
    // sources.
    m_easyLink = std::make_unique<EASYLINK>(m_environment.udpSockets, m_environment.gatewayAddress,
                                            m_environment.scheduler, m_environment.multicastInterface);
    // The length was checked with the settings.
    m_easyLink->prepareEasyLinkV2PasswordInfo(m_wifiSsid, m_wifiPassword, infoText());
    // On failure the sender is kept, but the run stays un-started and is reported as SendFailed.
    if (!m_easyLink->transmitSettings())
        return refusal(SendFailed, QT_TRANSLATE_NOOP("DiscoverDeviceService", "无法发送Wifi设置"));
    return std::nullopt;
}

std::optional<Error> DiscoverDeviceService::startDiscoverByAP()
{
    // In access-point mode the phone is joined to the kettle's own network, whose default gateway
    // is the kettle.
    const std::optional<QString> gateway = m_environment.gatewayAddress();
    if (!gateway)
        return refusal(NoGateway, QT_TRANSLATE_NOOP("DiscoverDeviceService", "找不到水壶,请先连接水壶的Wifi网络"));
    auto client = std::make_shared<TcpClient>();
    client->setHostNamePort(*gateway, m_environment.accessPointPort);
    // The channel is registered with a Drev packet handler before it is opened, so frames are
    // framed and parsed the Drev way.
    m_channels.initChannelTranportPacketHandler(AccessPointChannel, client, std::make_shared<DrevPacketHandler>());
    m_channels.openChannel(AccessPointChannel);
    // Records that stopDiscover must close the channel.
    m_apChannelOpened = true;

    DrevPacket packet(DREV_CMD_306);
    packet.setParamValueForKey(m_wifiSsid, DREV_PARAM_WS);
    packet.setParamValueForKey(m_wifiPassword, DREV_PARAM_WP);
    packet.setParamValueForKey(m_appType, DREV_PARAM_AT);
    packet.setParamValueForKey(m_appId, DREV_PARAM_AID);
    // checkSettings has already refused a missing user, so UID always carries a number here.
    packet.setParamValueForKey(m_userId ? QVariant(*m_userId) : QVariant(), DREV_PARAM_UID);
    // Sent once the connection is made; nothing answers it.
    if (!m_channels.sendPacketByChannelCallback(packet, AccessPointChannel)) {
        // The flag is cleared along with closing, so a later stopDiscover does not close the
        // channel a second time.
        m_channels.closeChannel(AccessPointChannel);
        m_apChannelOpened = false;
        return refusal(SendFailed, QT_TRANSLATE_NOOP("DiscoverDeviceService", "无法发送Wifi设置"));
    }
    return std::nullopt;
}

void DiscoverDeviceService::receivePackage(const QString &guid)
{
    // Overwrites without checking; the next check ends the run with whichever guid arrived last.
    m_announcedGuid = guid;
}

void DiscoverDeviceService::waitForDiscoverFinished()
{
    const auto elapsed = m_environment.scheduler.now() - m_startTime;
    // The timeout is in seconds as a double, so a value such as 12.5 s works; the comparison is
    // strict.
    if (m_announcedGuid || elapsed > std::chrono::duration<double>(m_discoverTimeout))
        stopDiscover();
}

void DiscoverDeviceService::stopDiscover()
{
    // Guards against calls before startDiscover succeeded and against repeats.
    if (m_state != State::Running)
        return;
    // The state is set first, so a re-entrant call, for example from disposing of the subscription
    // while the delegate completes it, returns at once.
    m_state = State::Ended;
    m_checks.dispose();
    m_listening.dispose();
    if (m_easyLink)
        m_easyLink->stopTransmitting();
    if (m_apChannelOpened)
        m_channels.closeChannel(AccessPointChannel);
    // Telling the delegate may let go of this service: nothing of it is
    // touched afterwards.
    const std::shared_ptr<DiscoverDeviceDelegate> delegate = m_delegate;
    // Both are copied into locals, because the delegate's callback may destroy this service.
    const std::optional<QString> guid = m_announcedGuid;
    if (delegate)
        delegate->didDiscoverWithGuid(guid);
}
