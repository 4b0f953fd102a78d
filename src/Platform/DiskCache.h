#pragma once

#include "Platform/WorkQueue.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>

// The disk level of the key-value cache: one file per key in a folder of its
// own. A key never becomes a path: the file's name is the hex SHA-256 digest
// of the key, so any text is a safe key.
//
// The level keeps a date table (the last write or read of each entry), a
// size table (each file's
// allocated size on disk) with its sum, the byte count, and a byte limit. A
// write that takes the byte count above the limit queues a trim that removes
// the oldest entries first. Archived objects (small settings such as the app
// id or the remembered login) count towards the byte count but are kept out
// of the trim: losing them would change the installation's identity.
//
// The date table is what the trim goes by while the level is open; the dates
// are mirrored in the files' modification times for the next launch. That
// write-back is deferred and batched (a system call per read would make
// every read slower): it happens at each trim, on saveDates() and when the
// level is destroyed. A process that dies without them leaves the files with
// the times of their last write or of the last write-back.
//
// Every read and write of the folder and the tables runs on one serial work
// queue. The tables are rebuilt from the files when the level opens, so the
// byte count and the order of the trim hold across launches. The waiting operations may be called
// from any thread but the queue's own work, where they refuse loudly instead
// of waiting on themselves. Destroying the level finishes its queued work.
class DiskCache
{
public:
    enum class Retention { Trimmable, KeptOutOfTrim };

    // The folder is rootPath/name; it is created when missing.
    DiskCache(const QString &name, const QString &rootPath);

    // Finishes the queued work and writes the dates back.
    ~DiskCache();

    DiskCache(const DiskCache &) = delete;
    DiskCache &operator=(const DiskCache &) = delete;

    const QString &name() const { return m_name; }
    const QString &cacheDirectory() const { return m_directory; }
    QString fileUrlForKey(const QString &key) const;
    WorkQueue &queue() { return m_queue; }
    const WorkQueue &queue() const { return m_queue; }

    // Waiting operations on archived objects (any QVariant whose type can be
    // written to a QDataStream). A missing key or object does nothing; an
    // entry that is not a readable archive reads as an invalid variant.
    QVariant objectForKey(const QString &key);
    void setObjectForKey(const QVariant &object, const QString &key);
    void removeObjectForKey(const QString &key);

    // The date an operation gives its entry: the time of the call (in UTC,
    // which is cheap to read and compare),
    // unless a test has set a clock of its own (before first use).
    using Clock = std::function<QDateTime()>;
    void setClock(Clock clock) { m_clock = std::move(clock); }
    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTimeUtc(); }

    qint64 byteCount();
    qint64 byteLimit();
    void setByteLimit(qint64 byteLimit); // 0 means no limit
    void trimToSizeByDate(qint64 size);
    // Queues the write-back of the dates not yet in the file times (without
    // waiting, so any thread may call it).
    void saveDates();

    // The building blocks of every kind of entry; call them only from work
    // running on queue() (debug builds assert it, as for the private
    // operations on the folder and the tables).
    //
    // The key's bytes, a null array when it has no file. A file that is
    // read has its entry dated with the date.
    QByteArray readFileForKey(const QString &key, const QDateTime &date);
    // Replaces the key's file whole or not at all. After a successful write
    // the entry is dated with the date, its allocated size recorded and,
    // when the byte count is above the limit, a trim to the limit queued.
    bool writeFileForKey(const QByteArray &bytes, const QString &key, const QDateTime &date,
                         Retention retention);

private:
    void open();
    // Dates the entry in the table; the file follows at the next write-back.
    void dateEntry(const QString &fileName, const QDateTime &date);
    void saveDatesOnQueue();
    void recordSize(const QString &fileName);
    void removeFile(const QString &fileName);
    void trimOnQueue(qint64 size);
    QString filePath(const QString &fileName) const;
    static QString fileNameForKey(const QString &key);

    const QString m_name;
    const QString m_directory;
    // The tables are keyed by file name: the digests are all that the folder
    // tells of its keys when the level opens.
    QHash<QString, QDateTime> m_dates;
    QSet<QString> m_unsavedDates; // entries whose file time lags the table
    QHash<QString, qint64> m_sizes;
    QSet<QString> m_kept;
    qint64 m_byteCount = 0;
    qint64 m_byteLimit = 0;
    Clock m_clock;
    // Declared last so that it is destroyed first: its destruction finishes
    // the queued work while the tables still exist.
    WorkQueue m_queue;
};
