/*
 * Checks that once the crash reporter has started, a fatal signal leaves one report file naming
 * the signal, with a backtrace and no group or other read access, while the process still dies by
 * that signal.
 */
#include "Platform/CrashReporter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Runs in the death test's child: it starts the reporter in the given folder and raises the
// signal; abort is reached only if raising returns, which keeps the noreturn promise.
[[noreturn]] void crashWithReport(const QString &folder, int signal)
{
    CrashReporter::start(folder);
    std::raise(signal);
    std::abort();
}

TEST(CrashReporterDeathTest, FatalSignalLeavesAReportWithABacktrace)
{
    // A forked child writes where this process will look: same folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    // Each signal gets a fresh temporary folder, so exactly one report is expected per pass.
    for (const int signal : {SIGSEGV, SIGABRT, SIGFPE}) {
        SCOPED_TRACE(signal);
        QTemporaryDir folder;
        // The process still ends by its signal, after the report.
        EXPECT_EXIT(crashWithReport(folder.path(), signal), ::testing::KilledBySignal(signal), "");
        const QDir reports(QDir(folder.path()).filePath(QStringLiteral("crash-reports")));
        const QStringList files = reports.entryList({QStringLiteral("crash-*.txt")}, QDir::Files);
        ASSERT_EQ(files.size(), 1);
        QFile report(reports.filePath(files.first()));
        ASSERT_TRUE(report.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(report.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("crashed"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("signal: %1").arg(signal))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("backtrace:"))) << text.toStdString();
        // At least the handler's and the raising frames.
        EXPECT_GE(text.section(QStringLiteral("backtrace:"), 1).count(QLatin1Char('\n')), 3);
        EXPECT_EQ(report.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    }
}

} // namespace
