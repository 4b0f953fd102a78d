#include "Utils/Categories/ImageMabrel.h"

#include "support/BlockingCall.h"
#include "support/EventLoop.h"
#include "support/ScopedEnvironment.h"
#include "support/SignalRecorder.h"

#include <QBuffer>
#include <QDir>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>

namespace {

QByteArray pngOf(const QColor &color)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The blocking form as it is meant to be called, off the windows' thread;
// the main thread meanwhile runs its event loop, which serves the pictures.
QImage imageFromUrl(const QString &url)
{
    std::future<QImage> image = std::async(std::launch::async, [url] { return ImageMabrel::mabrel_imageFromUrl(url); });
    EXPECT_TRUE(waitUntil([&] { return image.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 60000));
    return image.get();
}

// A picture server on a loopback port that counts the requests per path.
class ImageMabrelIntegrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid());
        m_environment.set("XDG_DATA_HOME", m_data.path().toUtf8());
        m_server.route(QStringLiteral("/<arg>/<arg>"), [this](const QString &folder, const QString &file) {
            const QString path = folder + u'/' + file;
            ++m_hits[path];
            if (file == QLatin1String("broken.png"))
                return QHttpServerResponse("image/png", QByteArray("not a picture"));
            return QHttpServerResponse("image/png", pngOf(folder == QLatin1String("red") ? Qt::red : Qt::blue));
        });
        m_port = m_server.listen(QHostAddress::LocalHost, 0);
        ASSERT_NE(m_port, 0);
    }

    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(path);
    }

    int files() const { return int(QDir(ImageMabrel::documentsDirectory()).entryList(QDir::Files).size()); }

    ScopedEnvironment m_environment;
    QTemporaryDir m_data;
    QHttpServer m_server;
    quint16 m_port = 0;
    QHash<QString, int> m_hits;
};

TEST_F(ImageMabrelIntegrationTest, DownloadsOnceAndAgainAfterTheFileIsGone)
{
    const QString address = url(QStringLiteral("red/a.png"));
    EXPECT_EQ(imageFromUrl(address).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(imageFromUrl(address).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(m_hits.value(QStringLiteral("red/a.png")), 1);
    ASSERT_EQ(files(), 1);

    QDir documents(ImageMabrel::documentsDirectory());
    for (const QString &name : documents.entryList(QDir::Files))
        ASSERT_TRUE(documents.remove(name));
    EXPECT_FALSE(imageFromUrl(address).isNull());
    EXPECT_EQ(m_hits.value(QStringLiteral("red/a.png")), 2);
}

TEST_F(ImageMabrelIntegrationTest, AddressesWithTheSameLastComponentKeepTheirOwnPictures)
{
    EXPECT_EQ(imageFromUrl(url(QStringLiteral("red/same.png"))).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(imageFromUrl(url(QStringLiteral("blue/same.png"))).pixelColor(0, 0),
              QColor(Qt::blue));
    EXPECT_EQ(imageFromUrl(url(QStringLiteral("red/same.png"))).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(files(), 2);
}

TEST_F(ImageMabrelIntegrationTest, AddressesThatLookLikeFoldersStayInsideDocuments)
{
    const QString names[] = {QStringLiteral("red/.."), QStringLiteral("red/."), QStringLiteral("red/"),
                             QStringLiteral("red/x.png?f=../../escape")};
    for (const QString &name : names)
        imageFromUrl(url(name));
    const QDir data(m_data.path());
    // Nothing but the Documents folder (and what is inside it) was written.
    for (const QFileInfo &entry : QDir(data).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
        EXPECT_TRUE(ImageMabrel::documentsDirectory().startsWith(entry.absoluteFilePath())) << entry.filePath().toStdString();
    for (const QString &name : QDir(ImageMabrel::documentsDirectory()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        EXPECT_EQ(name.size(), 64) << name.toStdString();
}

TEST_F(ImageMabrelIntegrationTest, FailedDownloadsLeaveNoFile)
{
    EXPECT_TRUE(imageFromUrl(url(QStringLiteral("nowhere"))).isNull());       // 404
    EXPECT_TRUE(imageFromUrl(url(QStringLiteral("red/broken.png"))).isNull()); // not a picture
    EXPECT_TRUE(imageFromUrl(QStringLiteral("file:///etc/hostname")).isNull());
    EXPECT_TRUE(imageFromUrl(QString()).isNull());
    EXPECT_EQ(files(), 0);
}

TEST_F(ImageMabrelIntegrationTest, ASilentServerEndsInTheTimeOut)
{
    // Accepts the connection and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    QList<QTcpSocket *> held;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] { held.append(silent.nextPendingConnection()); });
    m_environment.set("KETTLE_IMAGE_DOWNLOAD_TIMEOUT_MS", "300");
    const QImage image = imageFromUrl(
        QStringLiteral("http://127.0.0.1:%1/slow.png").arg(silent.serverPort()));
    EXPECT_TRUE(image.isNull());
    // The connection may be reported to the server after the download gave up.
    EXPECT_TRUE(waitUntil([&] { return held.size() == 1; })) << held.size();
    EXPECT_EQ(files(), 0);
}

// A picture no larger than the setting is kept; a larger one is refused,
// whether the server announces its length or only closes after the body.
TEST_F(ImageMabrelIntegrationTest, PicturesLargerThanTheSettingAreRefused)
{
    // A PNG padded to a known size (decoders stop at its end chunk).
    QByteArray picture = pngOf(Qt::red);
    picture.append(QByteArray(4096, '\0'));
    m_server.route(QStringLiteral("/padded.png"), [&] { return QHttpServerResponse("image/png", picture); });

    // Sends the bytes without a length and closes.
    QTcpServer unannounced;
    ASSERT_TRUE(unannounced.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&unannounced, &QTcpServer::newConnection, [&] {
        QTcpSocket *socket = unannounced.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &picture] {
            socket->readAll();
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n" + picture);
            socket->disconnectFromHost();
        });
    });

    struct Case
    {
        const char *name;
        qsizetype limit;
        bool kept;
    };
    const Case cases[] = {{"at the limit", picture.size(), true}, {"one byte over", picture.size() - 1, false}};
    const QString addresses[] = {url(QStringLiteral("padded.png")),
                                 QStringLiteral("http://127.0.0.1:%1/unannounced/padded.png").arg(unannounced.serverPort())};
    for (const Case &c : cases) {
        m_environment.set("KETTLE_IMAGE_DOWNLOAD_MAX_BYTES", QByteArray::number(c.limit));
        for (const QString &address : addresses) {
            QDir documents(ImageMabrel::documentsDirectory());
            for (const QString &name : documents.entryList(QDir::Files))
                documents.remove(name);
            EXPECT_EQ(!imageFromUrl(address).isNull(), c.kept) << c.name << " " << qPrintable(address);
            EXPECT_EQ(files(), c.kept ? 1 : 0) << c.name << " " << qPrintable(address);
        }
    }
}

// The calling thread waits without running its event loop: a timer due at
// once does not fire inside the call (the old nested event loop ran it, and
// every timer, posted call and reply of the main thread with it).
TEST_F(ImageMabrelIntegrationTest, TheDownloadRunsNothingElseOfTheCallingThread)
{
    const QString address = url(QStringLiteral("red/wait.png"));
    QImage image;
    EXPECT_FALSE(timerFiresDuringOnAThread([&] { image = ImageMabrel::mabrel_imageFromUrl(address); }));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red));
#ifdef QT_NO_DEBUG // debug builds stop a blocking call on the windows' thread
    // On the main thread, whose server then cannot answer: the download ends
    // in its time-out, and still no timer of the main thread fired inside.
    m_environment.set("KETTLE_IMAGE_DOWNLOAD_TIMEOUT_MS", "200");
    EXPECT_FALSE(timerFiresDuring([&] { ImageMabrel::mabrel_imageFromUrl(url(QStringLiteral("red/main.png"))); }));
#endif
}

TEST_F(ImageMabrelIntegrationTest, TheAsynchronousFormAnswersOnTheMainThread)
{
    SignalRecorder<QImage> found(ImageMabrel::rac_imageFromUrl(url(QStringLiteral("blue/async.png"))));
    SignalRecorder<QImage> missing(ImageMabrel::rac_imageFromUrl(url(QStringLiteral("nowhere"))));
    ASSERT_TRUE(found.waitForEnd());
    ASSERT_TRUE(missing.waitForEnd());
    for (const auto *recorder : {&found, &missing}) {
        EXPECT_TRUE(recorder->completed());
        EXPECT_TRUE(recorder->allOnMainThread());
        EXPECT_EQ(recorder->values().size(), 1);
    }
    EXPECT_EQ(found.values().value(0).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_TRUE(missing.values().value(0).isNull());
    // The second time from the file.
    SignalRecorder<QImage> again(ImageMabrel::rac_imageFromUrl(url(QStringLiteral("blue/async.png"))));
    ASSERT_TRUE(again.waitForEnd());
    EXPECT_EQ(again.values().value(0).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(m_hits.value(QStringLiteral("blue/async.png")), 1);
}

#ifndef QT_NO_DEBUG
TEST(ImageMabrelDeathTest, BlockingOnTheWindowsThreadIsAProgrammingError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(ImageMabrel::mabrel_imageFromUrl(QStringLiteral("http://127.0.0.1:9/x.png")), "use rac_imageFromUrl");
}
#endif

} // namespace
