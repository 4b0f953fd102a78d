#include "Communication/TransPort/Mqtt/MqttPort.h"

#include "support/ChildProcess.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <ostream>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The broker's name, as the slow name server below answers it.
constexpr char slowHost[] = "slow.broker.test";
constexpr char childVariable[] = "KETTLE_TEST_SLOW_LOOKUP_CHILD";

// The name server of a process in network and mount namespaces of its own:
// it listens on that namespace's loopback, the only one the process has, and
// the process's resolver is pointed at it. It keeps the first question
// waiting until the test lets it answer, and answers later ones at once. So
// the system's own resolver is slow, with no traffic leaving the namespace.
class SlowNameServer
{
public:
    ~SlowNameServer()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_changed.notify_all();
        if (m_server.joinable())
            m_server.join();
        if (m_socket >= 0)
            ::close(m_socket);
    }

    // On failure the reason is in error().
    bool install()
    {
        if (!m_folder.isValid())
            return fail("no temporary folder");
        if (!loopbackUp())
            return false;
        m_socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(53);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
            return fail("name server socket");
        // Wakes the server now and then to see whether it is stopped.
        const timeval wake{0, 50000};
        ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &wake, sizeof wake);
        if (!replace("/etc/nsswitch.conf", "hosts: dns\n")
            || !replace("/etc/resolv.conf", "nameserver 127.0.0.1\noptions timeout:30 attempts:1\n"))
            return false;
        m_server = std::thread(&SlowNameServer::serve, this);
        return true;
    }
    std::string error() const { return m_error; }

    // A lookup has asked and waits for the answer.
    bool asked() const { return m_asked; }
    // The first question got its answer.
    bool answered() const { return m_answered; }
    void answer()
    {
        {
            std::lock_guard lock(m_mutex);
            m_release = true;
        }
        m_changed.notify_all();
    }

private:
    bool loopbackUp()
    {
        const int control = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ifreq request{};
        std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
        const bool up = control >= 0 && ::ioctl(control, SIOCGIFFLAGS, &request) == 0
                        && (request.ifr_flags |= IFF_UP, ::ioctl(control, SIOCSIFFLAGS, &request) == 0);
        if (control >= 0)
            ::close(control);
        return up || fail("loopback up");
    }

    bool replace(const char *systemFile, const QByteArray &content)
    {
        QFile file(m_folder.filePath(QString::fromLatin1(systemFile).section('/', -1)));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return fail(systemFile);
        file.close();
        if (::mount(QFile::encodeName(file.fileName()).constData(), systemFile, nullptr, MS_BIND, nullptr) != 0)
            return fail(systemFile);
        return true;
    }

    bool fail(const char *what)
    {
        m_error = std::string(what) + ": " + std::strerror(errno);
        return false;
    }

    // The answer to a question: for an A question the loopback address, for
    // any other no record.
    static QByteArray answerTo(const QByteArray &question)
    {
        qsizetype end = 12;
        while (end < question.size() && question.at(end) != 0)
            end += 1 + quint8(question.at(end));
        end += 5; // the root label, type and class
        if (question.size() < 12 || end > question.size())
            return {};
        QByteArray reply = question.left(end);
        const bool a = quint8(reply.at(end - 4)) == 0 && quint8(reply.at(end - 3)) == 1;
        reply[2] = char(0x81); // an answer to a recursive question
        reply[3] = char(0x80); // recursion available, no error
        reply[6] = 0;
        reply[7] = char(a ? 1 : 0);
        reply[8] = reply[9] = reply[10] = reply[11] = 0;
        if (a)
            reply += QByteArray::fromHex("c00c000100010000003c00047f000001");
        return reply;
    }

    void serve()
    {
        for (;;) {
            char buffer[512];
            sockaddr_in from{};
            socklen_t fromSize = sizeof from;
            const ssize_t size = ::recvfrom(m_socket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &fromSize);
            std::unique_lock lock(m_mutex);
            if (m_stopped)
                return;
            if (size <= 0)
                continue;
            m_asked = true;
            // Bounded, so that a port that waits for its lookup ends its
            // test with a failure rather than hanging it.
            m_changed.wait_for(lock, 10s, [this] { return m_release || m_stopped; });
            m_answered = true;
            const QByteArray reply = answerTo(QByteArray(buffer, size));
            ::sendto(m_socket, reply.constData(), size_t(reply.size()), 0, reinterpret_cast<const sockaddr *>(&from), fromSize);
        }
    }

    QTemporaryDir m_folder;
    int m_socket = -1;
    std::string m_error;
    std::thread m_server;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_release = false;
    bool m_stopped = false;
    std::atomic<bool> m_asked{false};
    std::atomic<bool> m_answered{false};
};

// How the port is let go while its lookup waits.
enum class Ending { Close, Reopen, Destroy };

struct EndingCase
{
    const char *name;
    Ending ending;
};

void PrintTo(const EndingCase &ending, std::ostream *out)
{
    *out << ending.name;
}

class MqttPortSlowLookup : public ::testing::TestWithParam<EndingCase>
{
protected:
    // The case itself, in a child process with user, mount and network
    // namespaces of its own (the resolver is replaced there only).
    void runInChild()
    {
        ChildProcess probe(QStringLiteral("unshare"), {"--user", "--map-root-user", "--mount", "--net", "true"});
        probe.setStandardOutput(ChildProcess::Channel::Discard);
        probe.setStandardError(ChildProcess::Channel::Discard);
        if (!probe.start() || !probe.waitForExit(10000) || probe.exitStatus() != 0)
            GTEST_SKIP() << "no user, mount and network namespaces here (unshare)";

        const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
        const QString filter = QStringLiteral("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name());
        ChildProcess child(QStringLiteral("unshare"), {"--user", "--map-root-user", "--mount", "--net",
                                                       QCoreApplication::applicationFilePath(), filter});
        child.setEnvironmentVariable(childVariable, "1");
        child.setStandardOutput(ChildProcess::Channel::Capture);
        child.setStandardError(ChildProcess::Channel::Capture);
        ASSERT_TRUE(child.start());
        ASSERT_TRUE(child.waitForExit(120000)) << child.output().toStdString();
        EXPECT_EQ(child.exitStatus(), 0) << child.output().toStdString();
        EXPECT_TRUE(child.output().contains("[  PASSED  ] 1 test")) << child.output().toStdString();
    }
};

TEST_P(MqttPortSlowLookup, LettingGoReturnsBeforeTheNameIsFound)
{
    if (!qEnvironmentVariableIsSet(childVariable)) {
        runInChild();
        return;
    }
    SlowNameServer names;
    ASSERT_TRUE(names.install()) << names.error();

    auto port = std::make_unique<MqttPort>();
    port->setHost(QString::fromLatin1(slowHost));
    port->setPort(1);
    port->setClientId(QStringLiteral("slow-lookup"));
    ASSERT_TRUE(port->open());
    ASSERT_TRUE(waitUntil([&] { return names.asked(); }));

    switch (GetParam().ending) {
    case Ending::Close:
        EXPECT_TRUE(port->close());
        break;
    case Ending::Reopen:
        EXPECT_TRUE(port->open());
        break;
    case Ending::Destroy:
        port.reset();
        break;
    }
    EXPECT_FALSE(names.answered()) << "letting go of the port waited for the name lookup";
    names.answer();
    port.reset();
}

INSTANTIATE_TEST_SUITE_P(Endings, MqttPortSlowLookup,
                         ::testing::Values(EndingCase{"Close", Ending::Close}, EndingCase{"Reopen", Ending::Reopen},
                                           EndingCase{"Destroy", Ending::Destroy}),
                         [](const ::testing::TestParamInfo<EndingCase> &info) { return info.param.name; });

} // namespace
