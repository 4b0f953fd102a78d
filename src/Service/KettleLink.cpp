#include "Service/KettleLink.h"

KettleLink::KettleLink(AppIdSource appId, Sender sender)
    : m_appId(std::move(appId))
    , m_sender(std::move(sender))
{
}
