#pragma once

#include <QByteArray>

#include <memory>
#include <optional>

// One name lookup of the broker's host, on a thread of its own, so that the
// thread that waits for it can give up at any moment: the system's resolver
// cannot be interrupted, and a slow name server would otherwise hold up
// whoever waits for the lookup's thread to end. A lookup given up finishes
// on its own and its answer is dropped; exit may cut it, as it holds nothing
// that must be kept.
class HostLookup
{
public:
    // Starts resolving host for a TCP connection.
    explicit HostLookup(const QByteArray &host);
    ~HostLookup();
    HostLookup(const HostLookup &) = delete;
    HostLookup &operator=(const HostLookup &) = delete;

    // Readable (poll) once the lookup has ended; -1 when the lookup could not
    // start, which then has ended, without an address.
    int readyFd() const;
    // Once ended: the first address found, in numeric form, or nothing when
    // the name is unknown or the lookup could not run.
    std::optional<QByteArray> address() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
