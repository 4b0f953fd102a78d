#include "Communication/TransPort/Mqtt/HostLookup.h"

#include <netdb.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <system_error>
#include <thread>

// Shared by the asker and the lookup's thread; the last of them to let go
// closes the eventfd, so the thread never signals a descriptor number that
// has been reused.
struct HostLookup::State
{
    const int readyFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    std::mutex mutex;
    bool ended = false;
    std::optional<QByteArray> address;

    ~State()
    {
        if (readyFd >= 0)
            ::close(readyFd);
    }

    void end(std::optional<QByteArray> found)
    {
        {
            std::lock_guard lock(mutex);
            ended = true;
            address = std::move(found);
        }
        const quint64 one = 1;
        [[maybe_unused]] const auto written = ::write(readyFd, &one, sizeof one);
    }
};

namespace {

std::optional<QByteArray> resolve(const QByteArray &host)
{
    // What libmosquitto asks for its own TCP connection.
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.constData(), nullptr, &hints, &found) != 0 || !found)
        return std::nullopt;
    char text[NI_MAXHOST] = {};
    const int result = ::getnameinfo(found->ai_addr, found->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST);
    ::freeaddrinfo(found);
    if (result != 0)
        return std::nullopt;
    return QByteArray(text);
}

} // namespace

HostLookup::HostLookup(const QByteArray &host)
    : m_state(std::make_shared<State>())
{
    if (m_state->readyFd < 0)
        return;
    try {
        std::thread([state = m_state, host] { state->end(resolve(host)); }).detach();
    } catch (const std::system_error &) {
        m_state->end(std::nullopt);
    }
}

HostLookup::~HostLookup() = default;

int HostLookup::readyFd() const
{
    return m_state->readyFd;
}

std::optional<QByteArray> HostLookup::address() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->ended ? m_state->address : std::nullopt;
}
