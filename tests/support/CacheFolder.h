#pragma once

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <functional>

// A temporary folder for the caches of one test, removed afterwards, and the
// measures the cache tests compare with.
class CacheFolder
{
public:
    const QString &path() const { return m_path; }

    // The file's allocated size as the file system reports it, -1 when it
    // can't be read.
    static qint64 allocatedSize(const QString &filePath);

    // Points the user's cache folder (XDG_CACHE_HOME) of this test process
    // at a temporary folder, once; call it before the first use of
    // CacheManager. Returns the folder.
    static QString useTemporaryCacheHome();

    // A clock for a disk level that moves one second forward on every
    // reading, so that each operation's entry has its own date.
    std::function<QDateTime()> steppingClock();

private:
    QTemporaryDir m_directory;
    QString m_path = m_directory.path();
    std::atomic<qint64> m_seconds = 0;
};
