#include "support/ChildProcess.h"

#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

int openNull(int flags)
{
    return open("/dev/null", flags | O_CLOEXEC);
}

// In the child, between fork and exec: async-signal-safe calls only.
bool moveTo(int fd, int target)
{
    if (fd < 0)
        return true; // inherited as it is
    if (fd == target)
        return fcntl(fd, F_SETFD, 0) == 0; // keep it across exec
    return dup2(fd, target) == target;
}

} // namespace

ChildProcess::ChildProcess(const QString &program, const QStringList &arguments)
    : m_program(program)
    , m_arguments(arguments)
{
}

ChildProcess::~ChildProcess()
{
    kill();
    closeOutput();
}

void ChildProcess::setEnvironmentVariable(const QString &name, const QString &value)
{
    m_environment.append({name.toLocal8Bit(), value.toLocal8Bit()});
}

bool ChildProcess::start()
{
    if (isRunning())
        return false;
    const QString path = m_program.contains('/') ? m_program : QStandardPaths::findExecutable(m_program);
    if (path.isEmpty())
        return false;

    // Everything the child needs is made here, before the fork.
    const QByteArray file = path.toLocal8Bit();
    std::vector<QByteArray> argumentStorage{m_program.toLocal8Bit()};
    for (const QString &argument : m_arguments)
        argumentStorage.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &argument : argumentStorage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    std::vector<QByteArray> environmentStorage;
    for (char **entry = environ; *entry; ++entry)
        environmentStorage.emplace_back(*entry);
    for (const auto &[name, value] : m_environment) { // a later change of a name wins
        std::erase_if(environmentStorage, [&name](const QByteArray &v) { return v.startsWith(name + '='); });
        environmentStorage.push_back(name + '=' + value);
    }
    std::vector<char *> envp;
    for (QByteArray &variable : environmentStorage)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    // The parent's copies of the child's descriptors are closed when start()
    // returns, whether it started the child or not.
    std::vector<int> opened;
    const auto closeOpened = qScopeGuard([&opened] {
        for (int fd : opened)
            close(fd);
    });
    const auto keep = [&opened](int fd) {
        if (fd >= 0)
            opened.push_back(fd);
        return fd >= 0;
    };
    const auto makePipe = [&keep](int (&ends)[2]) {
        return pipe2(ends, O_CLOEXEC) == 0 && keep(ends[0]) && keep(ends[1]);
    };

    // Standard input: the whole input, written now into a pipe that holds it
    // (a test's input is far below the pipe's 64 KiB), then its end.
    int input = -1;
    if (m_input.isEmpty()) {
        input = openNull(O_RDONLY);
        if (!keep(input))
            return false;
    } else {
        int ends[2];
        if (!makePipe(ends))
            return false;
        input = ends[0];
        if (write(ends[1], m_input.constData(), size_t(m_input.size())) != m_input.size())
            return false;
    }

    int outputRead = -1;
    int outputWrite = -1;
    if (m_stdout == Channel::Capture || m_stderr == Channel::Capture) {
        int ends[2];
        if (!makePipe(ends))
            return false;
        outputRead = ends[0];
        outputWrite = ends[1];
    }
    const int null = openNull(O_WRONLY);
    if (!keep(null))
        return false;
    const auto target = [&](Channel channel) {
        switch (channel) {
        case Channel::Inherit:
            return -1;
        case Channel::Discard:
            return null;
        case Channel::Capture:
            return outputWrite;
        }
        return -1;
    };
    const int stdoutFd = target(m_stdout);
    const int stderrFd = target(m_stderr);

    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) // the test ended before the line above
            _exit(127);
        if (!moveTo(input, STDIN_FILENO) || !moveTo(stdoutFd, STDOUT_FILENO)
            || !moveTo(stderrFd, STDERR_FILENO))
            _exit(127);
        execve(file.constData(), argv.data(), envp.data());
        _exit(127);
    }

    closeOutput();
    if (outputRead >= 0) {
        std::erase(opened, outputRead); // the parent's end, read from now on
        m_outputFd = outputRead;
        fcntl(m_outputFd, F_SETFL, fcntl(m_outputFd, F_GETFL) | O_NONBLOCK);
    }
    m_pid = pid;
    m_running = true;
    m_exitStatus = -1;
    m_output.clear();
    m_lineStart = 0;
    return true;
}

bool ChildProcess::isRunning()
{
    readAvailable();
    if (!m_running)
        return false;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) != m_pid)
        return true;
    m_running = false;
    m_exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // What the child wrote before it ended is in the pipe now; whatever a
    // program it left behind writes later is not waited for.
    readAvailable();
    closeOutput();
    return false;
}

bool ChildProcess::waitForExit(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (isRunning()) {
        if (deadline.hasExpired())
            return false;
        // Waking on output keeps a talkative child from filling the pipe.
        if (m_outputFd >= 0) {
            pollfd ready{m_outputFd, POLLIN, 0};
            poll(&ready, 1, 5);
        } else {
            QThread::msleep(5);
        }
    }
    return true;
}

QByteArray ChildProcess::readLine(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        readAvailable();
        const qsizetype end = m_output.indexOf('\n', m_lineStart);
        if (end >= 0) {
            QByteArray line = m_output.mid(m_lineStart, end - m_lineStart);
            m_lineStart = end + 1;
            if (line.endsWith('\r'))
                line.chop(1);
            return line;
        }
        if (m_outputFd < 0 || deadline.hasExpired())
            return {};
        pollfd ready{m_outputFd, POLLIN, 0};
        poll(&ready, 1, int(qMin<qint64>(deadline.remainingTime(), 50)));
    }
}

bool ChildProcess::signalAndWait(int signal, int timeoutMs)
{
    if (!isRunning())
        return true;
    ::kill(m_pid, signal);
    return waitForExit(timeoutMs);
}

void ChildProcess::stop(int timeoutMs)
{
    if (!signalAndWait(SIGTERM, timeoutMs))
        kill();
}

void ChildProcess::kill()
{
    signalAndWait(SIGKILL, 5000);
}

void ChildProcess::readAvailable()
{
    char buffer[4096];
    while (m_outputFd >= 0) {
        const ssize_t count = read(m_outputFd, buffer, sizeof buffer);
        if (count > 0) {
            m_output.append(buffer, count);
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else {
            if (count == 0 || errno != EAGAIN) // the end, or a broken pipe
                closeOutput();
            return;
        }
    }
}

void ChildProcess::closeOutput()
{
    if (m_outputFd >= 0)
        close(m_outputFd);
    m_outputFd = -1;
}
