#include "Platform/InstanceLock.h"

#include <QDir>

InstanceLock::InstanceLock(const QString &dataFolder)
    : m_file(QDir(dataFolder).filePath(QStringLiteral("instance.lock")))
{
    // Never stale by age: only a lock whose owner process is gone is taken over.
    m_file.setStaleLockTime(0);
}

bool InstanceLock::tryLock()
{
    if (m_file.isLocked())
        return true;
    QDir().mkpath(QFileInfo(m_file.fileName()).absolutePath());
    return m_file.tryLock(0);
}
