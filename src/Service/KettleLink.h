#pragma once

#include "Communication/Channel.h"
#include "Platform/Scheduler.h"
#include "Service/PollBeat.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Packet;
class WorkMode;

// What a kettle needs from the registry that lists it, and nothing more: the
// installation's app id (part of the kettle's reply topic and of every
// request), a way to write a request and hear how it ends, and the
// surroundings its status poll and notifications work in. The registry owns
// the link; kettles hold it weakly, so a kettle that outlives its registry
// finds no link and its requests end at once.
class KettleLink
{
public:
    using AppIdSource = std::function<std::optional<QString>()>;
    // Writes the packet and lets the callback wait for its reply; unless
    // Sent, the callback is never called.
    using Sender = std::function<Channel::SendResult(Packet &packet, Channel::ReplyCallback callback)>;

    // Everything but the sending. Each part has a working default.
    struct Environment
    {
        // Where the poll's ticks and the demo kettle's steps run, and the one
        // clock the connection check measures against; tests put in a
        // ManualScheduler's.
        Scheduler scheduler = Scheduler::mainThread();
        // Hands a short text to whoever shows it to the user (the shell).
        std::function<void(const QString &text)> showToast = [](const QString &) {};
        // The mode catalogue's mode of a code for a model code, or null.
        std::function<std::shared_ptr<WorkMode>(qint64 code, const QString &type)> modeByCode =
            [](qint64, const QString &) { return std::shared_ptr<WorkMode>(); };
    };

    KettleLink(AppIdSource appId, Sender sender);
    KettleLink(AppIdSource appId, Sender sender, Environment environment);

    std::optional<QString> appId() const { return m_appId(); }
    Channel::SendResult sendPacketCallback(Packet &packet, Channel::ReplyCallback callback) const
    {
        return m_sender(packet, std::move(callback));
    }
    const Environment &environment() const { return m_environment; }
    // Every kettle of the link polls its status on this one beat.
    static constexpr std::chrono::milliseconds PollPeriod{1000};
    const PollBeat &pollBeat() const { return m_pollBeat; }

private:
    AppIdSource m_appId;
    Sender m_sender;
    Environment m_environment;
    PollBeat m_pollBeat;
};
