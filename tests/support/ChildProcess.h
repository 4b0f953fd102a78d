#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A program that a test runs as a child process, started with fork and an
// immediate exec.
//
// Tests do not use QProcess: Qt starts its children with a bare
// clone(CLONE_VM | CLONE_VFORK) that ThreadSanitizer cannot follow, and every
// later test in the same binary is then either stopped or shown races that a
// lock orders. Between fork and exec the child makes only async-signal-safe
// calls, so nothing it inherits from the test's other threads (a held lock,
// half-made allocator state) can trip it up.
//
// The child gets SIGKILL when the test process ends, so no program outlives a
// test stopped half-way; the destructor kills one still running. Waiting
// never runs the event loop: a test whose child talks to a server in the test
// process waits with waitUntil([&] { return !child.isRunning(); }).
class ChildProcess
{
public:
    enum class Channel {
        Inherit, // the test's own
        Discard, // /dev/null
        Capture, // kept in output(); standard output and error share it when both are captured
    };

    // A program without a slash is looked up in PATH.
    ChildProcess(const QString &program, const QStringList &arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // Set before start(). The child has this process's environment at start()
    // with these changes; its standard input holds `input` and then ends
    // (empty by default).
    void setEnvironmentVariable(const QString &name, const QString &value);
    void setStandardInput(const QByteArray &input) { m_input = input; }
    void setStandardOutput(Channel channel) { m_stdout = channel; }
    void setStandardError(Channel channel) { m_stderr = channel; }

    // False when the program cannot be found or the child not made. An
    // ended child can be started again.
    bool start();
    // Without blocking: collects the output so far and notes the end.
    bool isRunning();
    // False when the child is still running after the time.
    bool waitForExit(int timeoutMs);
    // The next line of captured output without its line end; empty when none
    // came within the time or the output ended first.
    QByteArray readLine(int timeoutMs);
    // Sends the signal and waits for the end; false when it has not ended
    // within the time.
    bool signalAndWait(int signal, int timeoutMs);
    // SIGTERM, then SIGKILL when the child has not ended within the time.
    void stop(int timeoutMs);
    void kill();

    // The child's pid, also after it has ended.
    int pid() const { return m_pid; }
    // The exit code, or 128 + the signal that ended the child (as a shell
    // reports it); -1 while it runs or before it started.
    int exitStatus() const { return m_exitStatus; }
    QByteArray output() const { return m_output; }

private:
    void readAvailable();
    void closeOutput();

    QString m_program;
    QStringList m_arguments;
    QList<QPair<QByteArray, QByteArray>> m_environment;
    QByteArray m_input;
    Channel m_stdout = Channel::Inherit;
    Channel m_stderr = Channel::Inherit;

    int m_pid = 0;
    bool m_running = false;
    int m_exitStatus = -1;
    int m_outputFd = -1;
    QByteArray m_output;
    qsizetype m_lineStart = 0;
};
