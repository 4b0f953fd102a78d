#include "support/CacheFolder.h"

#include <QFile>

#include <sys/stat.h>

qint64 CacheFolder::allocatedSize(const QString &filePath)
{
    struct stat status;
    if (::stat(QFile::encodeName(filePath).constData(), &status) != 0)
        return -1;
    return qint64(status.st_blocks) * 512;
}

std::function<QDateTime()> CacheFolder::steppingClock()
{
    return [this] {
        static const QDateTime start = QDateTime::fromSecsSinceEpoch(1700000000);
        return start.addSecs(++m_seconds);
    };
}
