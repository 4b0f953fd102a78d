/*
 * Gives the vendor UUID from its file, or generates, stores and caches a new one, all under one
 * mutex so concurrent callers get the same value.
 */
#include "Platform/FileVendorIdentifier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

FileVendorIdentifier::FileVendorIdentifier()
    : FileVendorIdentifier(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
                           + QStringLiteral("/vendor-uuid"))
{
}

FileVendorIdentifier::FileVendorIdentifier(const QString &filePath)
    : m_filePath(filePath)
{
}

std::optional<QString> FileVendorIdentifier::vendorUuid()
{
    const QMutexLocker lock(&m_mutex);
    // Once cached, the value is final and the file is not read again.
    if (m_cached)
        return m_cached;

    QFile existing(m_filePath);
    if (existing.open(QIODevice::ReadOnly)) {
        const QUuid stored = QUuid::fromString(QString::fromLatin1(existing.readAll().trimmed()));
        // A missing, unreadable or invalid file falls through to a fresh UUID, which replaces it.
        if (!stored.isNull())
            return m_cached = stored.toString(QUuid::WithoutBraces).toUpper();
    }

    const QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath()))
        return std::nullopt;
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves the old file; every failure returns nullopt and caches nothing, and the next call
    // tries again.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return std::nullopt;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(fresh.toLatin1());
    if (!file.commit())
        return std::nullopt;
    return m_cached = fresh;
}
