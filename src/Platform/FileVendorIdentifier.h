#pragma once

#include "Platform/VendorIdentifier.h"

#include <QMutex>

// Keeps the vendor UUID in a file readable only by the user. The first call
// that finds no valid UUID there generates one and writes it.
class FileVendorIdentifier final : public VendorIdentifier
{
public:
    // The default file lives in the application's data folder.
    FileVendorIdentifier();
    explicit FileVendorIdentifier(const QString &filePath);

    std::optional<QString> vendorUuid() override;

private:
    QString m_filePath;
    QMutex m_mutex;
    std::optional<QString> m_cached;
};
