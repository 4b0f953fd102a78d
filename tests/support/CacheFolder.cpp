/*
 * Measures files' disk usage, points the process's cache home at one temporary folder, and gives a
 * clock for cache entries.
 */
#include "support/CacheFolder.h"

#include <QFile>

#include <sys/stat.h>

qint64 CacheFolder::allocatedSize(const QString &filePath)
{
    struct stat status;
    if (::stat(QFile::encodeName(filePath).constData(), &status) != 0)
        return -1;
    // st_blocks counts 512-byte units, so 8 blocks give 4096 bytes.
    return qint64(status.st_blocks) * 512;
}

QString CacheFolder::useTemporaryCacheHome()
{
    // Outlives the data cache, which is created later and so destroyed first.
    static const CacheFolder home;
    // A static initializer runs once, so later calls return the same folder without setting it
    // again.
    static const bool set = qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path()));
    Q_UNUSED(set);
    return home.path();
}

std::function<QDateTime()> CacheFolder::steppingClock()
{
    return [this] {
        static const QDateTime start = QDateTime::fromSecsSinceEpoch(1700000000);
        return start.addSecs(++m_seconds);
    };
}
