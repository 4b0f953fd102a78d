#pragma once

#include <QString>

// The crash reporter: on a fatal signal (segmentation fault, bus error,
// abort, illegal instruction, arithmetic fault) it writes a report with the
// signal and a backtrace into "crash-reports" of the given folder, then lets
// the signal end the process as it would have. Everything the handler needs
// is prepared by start(); the handler itself only writes.
class CrashReporter
{
public:
    // Installs the handlers; answers the file a crash of this process would
    // be written to (empty when the folder cannot be made).
    static QString start(const QString &folder);
};
