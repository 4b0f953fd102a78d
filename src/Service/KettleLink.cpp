/*
 * Builds a KettleLink from its app id source and sender, either with a default Environment or with
 * the given one, and starts the shared poll beat on its scheduler.
 */
#include "Service/KettleLink.h"

KettleLink::KettleLink(AppIdSource appId, Sender sender)
    : KettleLink(std::move(appId), std::move(sender), Environment())
{
}

KettleLink::KettleLink(AppIdSource appId, Sender sender, Environment environment)
    : m_appId(std::move(appId))
    , m_sender(std::move(sender))
    , m_environment(std::move(environment))
    , m_pollBeat(m_environment.scheduler, PollPeriod)
{
}
