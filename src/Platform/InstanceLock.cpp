#include "Platform/InstanceLock.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

InstanceLock::InstanceLock(const QString &dataFolder)
    : m_fileName(QDir(dataFolder).filePath(QStringLiteral("instance.lock")))
{
}

InstanceLock::~InstanceLock()
{
    // Closing lets go of the lock; the file stays for the next copy.
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool InstanceLock::tryLock()
{
    if (m_descriptor >= 0)
        return true;
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    const int descriptor = ::open(QFile::encodeName(m_fileName).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    // Locks of two open files conflict even within one process.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return false;
    }
    m_descriptor = descriptor;
    return true;
}
