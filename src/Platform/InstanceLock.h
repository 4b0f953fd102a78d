#pragma once

#include <QLockFile>
#include <QString>

// One running copy of the application per data folder. Two copies would share
// the installation's app id, which is the broker client id, and knock each
// other off the broker over and over. The lock is held for the life of the
// object; a lock left behind by a copy that is no longer running is taken over.
class InstanceLock
{
public:
    explicit InstanceLock(const QString &dataFolder);

    // True when this object now holds the folder; false while another running
    // copy holds it (or the folder cannot be written).
    bool tryLock();

private:
    QLockFile m_file;
};
