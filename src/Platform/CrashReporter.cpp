/*
 * Installs handlers for fatal signals that write a crash report to a file chosen in advance.
 * start() puts the report path and header into fixed buffers, warms up backtrace and sets an
 * alternate stack. As a result the handler only opens, writes and closes a file with raw system
 * calls. writeText and writeNumber format text without heap allocation. handleFatalSignal writes
 * the header, the signal's number and name, and the frames, then raises the signal again.
 */
#include "Platform/CrashReporter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE};
// Prepared by start(): the handler may not allocate.
char reportPath[4096];
char reportHeader[512];
// Room to run the handler when the fault is a stack overflow.
char alternateStack[64 * 1024];

void writeText(int fd, const char *text)
{
    const size_t length = std::strlen(text);
    size_t written = 0;
    // Loops because write may take fewer bytes than asked; a zero or negative result ends the
    // attempt instead of retrying.
    while (written < length) {
        const ssize_t n = ::write(fd, text + written, length - written);
        if (n <= 0)
            return;
        written += size_t(n);
    }
}

void writeNumber(int fd, int number)
{
    char digits[16];
    int length = 0;
    // Digits are collected least significant first, so 11 gives '1', '1' and 134 gives '4', '3',
    // '1'; they are copied back reversed below.
    unsigned value = number < 0 ? unsigned(-number) : unsigned(number);
    do {
        digits[length++] = char('0' + value % 10);
        value /= 10;
    } while (value && length < 15);
    char text[18];
    int at = 0;
    if (number < 0)
        text[at++] = '-';
    while (length)
        text[at++] = digits[--length];
    text[at] = '\0';
    writeText(fd, text);
}

void handleFatalSignal(int signal)
{
    // Mode 0600 lets only the owner read the report, and O_TRUNC overwrites any report already at
    // this path.
    const int fd = ::open(reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        writeText(fd, reportHeader);
        writeText(fd, "signal: ");
        writeNumber(fd, signal);
        writeText(fd, " (");
        writeText(fd, sigdescr_np(signal) ? sigdescr_np(signal) : "?");
        writeText(fd, ")\nbacktrace:\n");
        void *frames[128];
        const int count = ::backtrace(frames, 128);
        ::backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
    }
    // The handler was reset on entry: the signal now does what it would have.
    ::raise(signal);
}

} // namespace

QString CrashReporter::start(const QString &folder)
{
    const QString reports = QDir(folder).filePath(QStringLiteral("crash-reports"));
    if (!QDir().mkpath(reports))
        return {};
    const QString path = QDir(reports).filePath(
        QStringLiteral("crash-%1-%2.txt")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")))
            .arg(QCoreApplication::applicationPid()));
    const QByteArray pathBytes = QFile::encodeName(path);
    // The path must fit together with its terminating zero, because the handler cannot build a
    // path itself.
    if (size_t(pathBytes.size()) >= sizeof reportPath)
        return {};
    std::memcpy(reportPath, pathBytes.constData(), size_t(pathBytes.size()) + 1);
    // The header is cut to 511 bytes, so the copy below, which includes the terminator, stays
    // within reportHeader.
    const QByteArray header = QStringLiteral("%1 %2 crashed\nstarted: %3\n")
                                  .arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion(),
                                       QDateTime::currentDateTime().toString(Qt::ISODate))
                                  .toUtf8()
                                  .left(sizeof reportHeader - 1);
    std::memcpy(reportHeader, header.constData(), size_t(header.size()) + 1);

    // Loads the unwinder now: the first backtrace() may allocate.
    void *frame[1];
    ::backtrace(frame, 1);

    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action{};
    action.sa_handler = handleFatalSignal;
    // SA_RESETHAND restores the default action on entry, so the later raise ends the process.
    // SA_ONSTACK runs the handler on alternateStack.
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
    return path;
}
