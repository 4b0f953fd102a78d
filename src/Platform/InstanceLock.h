#pragma once

#include <QString>

// One running copy of the application per data folder. Two copies would share
// the installation's app id, which is the broker client id, and knock each
// other off the broker over and over. The lock is held for the life of the
// object; a lock left behind by a copy that is no longer running is taken over.
//
// The lock is the kernel's (flock) on a file of the folder: it goes with the
// process however the process ends, so nothing needs to be written into the
// file nor synced to disk before the first window (a lock file that holds
// its owner's pid must be synced, which on a busy disk costs start-up a
// tenth of a second).
class InstanceLock
{
public:
    explicit InstanceLock(const QString &dataFolder);
    ~InstanceLock();

    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // True when this object now holds the folder; false while another running
    // copy holds it (or the folder cannot be written).
    bool tryLock();

private:
    QString m_fileName;
    int m_descriptor = -1;
};
