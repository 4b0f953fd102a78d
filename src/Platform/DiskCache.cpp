/*
 * A cache level that stores each key's data in a file named by the SHA-256 hex digest of the key.
 * It tracks each file's date and on-disk size, and marks archived objects so trimming keeps them.
 * Its tables are touched only by work running on m_queue, and the first work queued, open(),
 * rebuilds them from the directory. Dates are written back as file times, so the next open
 * recovers the order of use. Going over the byte limit queues a trim of the oldest files that are
 * not kept.
 */
#include "Platform/DiskCache.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Archived objects start with this tag, which tells them from pictures and
// raw data when the level opens and keeps garbage from being decoded.
constexpr char kArchiveMagic[] = "KVARCH01";
// sizeof counts the terminating zero, which is not part of the tag on disk.
constexpr qsizetype kArchiveMagicSize = sizeof(kArchiveMagic) - 1;
constexpr QDataStream::Version kArchiveVersion = QDataStream::Qt_6_4;

void logError(int line, const QString &description)
{
    qWarning("%s (%d) ERROR: %s", qPrintable(QFileInfo(QStringLiteral(__FILE__)).fileName()), line,
             qPrintable(description));
}

bool isDigestName(const QString &name)
{
    // Matches the names this level writes: 64 lowercase hex digits, as produced by fileNameForKey.
    static const QRegularExpression digest(QStringLiteral("^[0-9a-f]{64}$"));
    return digest.match(name).hasMatch();
}

bool isArchive(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(kArchiveMagicSize) == kArchiveMagic;
}
} // namespace

DiskCache::DiskCache(const QString &name, const QString &rootPath)
    : m_name(name)
    , m_directory(QDir(rootPath).filePath(name))
    , m_queue(QStringLiteral("DiskCache ") + name)
{
    // The first work of the queue: everything queued later sees the tables.
    m_queue.async([this] { open(); });
}

DiskCache::~DiskCache()
{
    // Queued last: it follows every read and write queued before.
    saveDates();
}

QString DiskCache::fileUrlForKey(const QString &key) const
{
    return filePath(fileNameForKey(key));
}

QVariant DiskCache::objectForKey(const QString &key)
{
    if (key.isEmpty())
        return {};
    // The date is taken before entering the queue, so it records when the caller asked and not
    // when the work ran.
    const QDateTime date = now();
    QByteArray bytes;
    // A failed sync answers nothing. A missing file leaves bytes empty, which then fails the tag
    // test below.
    if (!m_queue.sync("objectForKey", [&] { bytes = readFileForKey(key, date); }))
        return {};
    if (!bytes.startsWith(kArchiveMagic))
        return {};
    QDataStream stream(bytes.sliced(kArchiveMagicSize));
    stream.setVersion(kArchiveVersion);
    QVariant object;
    stream >> object;
    // A decode error or bytes left after the object mean the file is not one this level archived,
    // so nothing is answered.
    if (stream.status() != QDataStream::Ok || !stream.atEnd())
        return {};
    return object;
}

void DiskCache::setObjectForKey(const QVariant &object, const QString &key)
{
    if (key.isEmpty() || !object.isValid())
        return;
    QByteArray bytes(kArchiveMagic, kArchiveMagicSize);
    {
        QDataStream stream(&bytes, QIODevice::Append);
        stream.setVersion(kArchiveVersion);
        stream << object;
        if (stream.status() != QDataStream::Ok) {
            qWarning("DiskCache %s: an object of type %s can't be archived", qPrintable(m_name),
                     object.typeName());
            return;
        }
    }
    const QDateTime date = now();
    // Archived objects are marked KeptOutOfTrim, so trimming never removes them.
    m_queue.sync("setObjectForKey", [&] { writeFileForKey(bytes, key, date, Retention::KeptOutOfTrim); });
}

void DiskCache::removeObjectForKey(const QString &key)
{
    if (key.isEmpty())
        return;
    m_queue.sync("removeObjectForKey", [&] { removeFile(fileNameForKey(key)); });
}

qint64 DiskCache::byteCount()
{
    qint64 count = 0;
    m_queue.sync("byteCount", [&] { count = m_byteCount; });
    return count;
}

qint64 DiskCache::byteLimit()
{
    qint64 limit = 0;
    m_queue.sync("byteLimit", [&] { limit = m_byteLimit; });
    return limit;
}

void DiskCache::setByteLimit(qint64 byteLimit)
{
    // Read only by the queue's work, which runs in order: nobody waits for it
    // (at start-up the queue is still opening the level).
    m_queue.async([this, byteLimit] { m_byteLimit = byteLimit; });
}

void DiskCache::trimToSizeByDate(qint64 size)
{
    m_queue.sync("trimToSizeByDate", [&] { trimOnQueue(size); });
}

void DiskCache::saveDates()
{
    m_queue.async([this] { saveDatesOnQueue(); });
}

QByteArray DiskCache::readFileForKey(const QString &key, const QDateTime &date)
{
    Q_ASSERT_X(m_queue.isCurrent(), "DiskCache::readFileForKey", "runs only as work of the level's queue");
    // Plain system calls: reads are the cache's hot path.
    const QString fileName = fileNameForKey(key);
    const int fd = ::open(QFile::encodeName(filePath(fileName)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat status;
    QByteArray bytes;
    if (::fstat(fd, &status) == 0) {
        // The buffer is sized from fstat up front and filled by a loop, because read may return
        // fewer bytes than asked; an EINTR result is retried.
        bytes = QByteArray(qsizetype(status.st_size), Qt::Uninitialized);
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += got;
        }
        bytes.truncate(done); // a file cut short by a concurrent writer reads short
        if (bytes.isNull())
            bytes = QByteArray(""); // an empty file is empty data, not a missing one
        // Only a file that was opened and stat'ed gets its date stamped, which marks it as
        // recently used for trimming.
        dateEntry(fileName, date);
    }
    ::close(fd);
    return bytes;
}

bool DiskCache::writeFileForKey(const QByteArray &bytes, const QString &key, const QDateTime &date,
                                Retention retention)
{
    Q_ASSERT_X(m_queue.isCurrent(), "DiskCache::writeFileForKey", "runs only as work of the level's queue");
    const QString fileName = fileNameForKey(key);
    QSaveFile file(filePath(fileName));
    // QSaveFile writes a temporary file and renames it on commit, so readers see either the old
    // file or the whole new one.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        logError(__LINE__, file.errorString());
        return false;
    }
    dateEntry(fileName, date);
    if (retention == Retention::KeptOutOfTrim)
        m_kept.insert(fileName);
    else
        m_kept.remove(fileName);
    // The size is measured from the file after commit, and it replaces any earlier size of this
    // name in m_byteCount.
    recordSize(fileName);
    if (m_byteLimit > 0 && m_byteCount > m_byteLimit)
        m_queue.async([this] { trimOnQueue(m_byteLimit); });
    return true;
}

void DiskCache::open()
{
    Q_ASSERT_X(m_queue.isCurrent(), "DiskCache::open", "runs only as work of the level's queue");
    QDir directory(m_directory);
    if (!directory.mkpath(QStringLiteral("."))) {
        logError(__LINE__, QStringLiteral("can't create %1").arg(m_directory));
        return;
    }
    const QFileInfoList files = directory.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &info : files) {
        const QString fileName = info.fileName();
        if (!isDigestName(fileName)) {
            // What a write cut short by the end of the process leaves behind.
            QFile::remove(info.filePath());
            continue;
        }
        m_dates.insert(fileName, info.lastModified().toUTC());
        // Kept status is recovered from the tag, because the kept set itself is not stored.
        if (isArchive(info.filePath()))
            m_kept.insert(fileName);
        recordSize(fileName);
    }
}

void DiskCache::dateEntry(const QString &fileName, const QDateTime &date)
{
    Q_ASSERT_X(m_queue.isCurrent(), "DiskCache::dateEntry", "runs only as work of the level's queue");
    m_dates.insert(fileName, date);
    m_unsavedDates.insert(fileName);
}

void DiskCache::saveDatesOnQueue()
{
    Q_ASSERT_X(m_queue.isCurrent(), "DiskCache::saveDatesOnQueue", "runs only as work of the level's queue");
    for (const QString &fileName : std::as_const(m_unsavedDates)) {
        const qint64 ms = m_dates.value(fileName).toMSecsSinceEpoch();
        // Milliseconds are split into seconds and nanoseconds, so 1500 ms gives {1, 500000000}.
        // Access and modification times both get this value.
        const timespec time{ms / 1000, (ms % 1000) * 1000000};
        const timespec times[2] = {time, time};
        if (::utimensat(AT_FDCWD, QFile::encodeName(filePath(fileName)).constData(), times, 0) != 0
            && errno != ENOENT) // removed behind the level's back: nothing left to date
            logError(__LINE__, QString::fromLocal8Bit(std::strerror(errno)));
    }
    m_unsavedDates.clear();
}

void DiskCache::recordSize(const QString &fileName)
{
    Q_ASSERT_X(m_queue.isCurrent(), "DiskCache::recordSize", "runs only as work of the level's queue");
    struct stat status;
    if (::stat(QFile::encodeName(filePath(fileName)).constData(), &status) != 0) {
        logError(__LINE__, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // Counted in allocated blocks, so a 1-byte file that occupies 8 blocks counts 4096 and not 1.
    const qint64 size = qint64(status.st_blocks) * 512; // st_blocks counts 512-byte units
    // Subtracting the old size means rewriting a file adjusts the total instead of adding to it;
    // 4096 replaced by 8192 adds 4096.
    m_byteCount += size - m_sizes.value(fileName, 0);
    m_sizes.insert(fileName, size);
}

void DiskCache::removeFile(const QString &fileName)
{
    Q_ASSERT_X(m_queue.isCurrent(), "DiskCache::removeFile", "runs only as work of the level's queue");
    const QString path = filePath(fileName);
    // A file that is already gone counts as removed, so its table entries are cleared; only a file
    // still present keeps its entries.
    if (!QFile::remove(path) && QFile::exists(path)) {
        logError(__LINE__, QStringLiteral("can't remove %1").arg(path));
        return;
    }
    m_dates.remove(fileName);
    m_unsavedDates.remove(fileName);
    m_kept.remove(fileName);
    m_byteCount -= m_sizes.take(fileName);
}

void DiskCache::trimOnQueue(qint64 size)
{
    Q_ASSERT_X(m_queue.isCurrent(), "DiskCache::trimOnQueue", "runs only as work of the level's queue");
    // What survives the trim keeps its order in the file times (the removed
    // entries leave the pending dates first).
    const auto saveAfterwards = qScopeGuard([this] { saveDatesOnQueue(); });
    if (m_byteCount <= size)
        return;
    QList<QString> byDate;
    for (auto entry = m_dates.cbegin(); entry != m_dates.cend(); ++entry) {
        if (!m_kept.contains(entry.key()))
            byDate.append(entry.key());
    }
    // Oldest first: the loop below removes files from the least recently dated until the total
    // fits.
    std::sort(byDate.begin(), byDate.end(), [this](const QString &a, const QString &b) {
        return m_dates.value(a) < m_dates.value(b);
    });
    for (const QString &fileName : std::as_const(byDate)) {
        // With 10000 bytes and a size of 6000, files are removed oldest first until the count is
        // at most 6000. Kept files are never considered, so the total can stay above size.
        if (m_byteCount <= size)
            break;
        removeFile(fileName);
    }
}

QString DiskCache::filePath(const QString &fileName) const
{
    return m_directory + QLatin1Char('/') + fileName;
}

QString DiskCache::fileNameForKey(const QString &key)
{
    // Hashing turns any key, whatever its length or characters, into a fixed 64-character file
    // name; equal keys share a file.
    return QString::fromLatin1(
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
}
