/*
 * Stands in for a network watch: a test sets the status with change, which emits
 * reachabilityChanged only while the notifier is started.
 */
#pragma once

#include "Platform/Reachability.h"

// A network watch the test switches by hand.
class ScriptedReachability final : public Reachability
{
public:
    ScriptedReachability() : Reachability(QStringLiteral("127.0.0.1")) {}
    NetworkStatus currentReachabilityStatus() const override { return status; }
    // Always succeeds.
    bool startNotifier() override { return started = true; }
    void stopNotifier() override { started = false; }
    void change(NetworkStatus to)
    {
        status = to;
        if (started)
            emit reachabilityChanged();
    }

    NetworkStatus status = NotReachable;
    bool started = false;
};
