#include "Utils/Categories/ImageMabrel.h"

#include <QBuffer>
#include <QDir>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

// A picture server on a loopback port that counts the requests per path.
class ImageMabrelIntegrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid());
        qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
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

    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }

    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(path);
    }

    int files() const { return int(QDir(ImageMabrel::documentsDirectory()).entryList(QDir::Files).size()); }

    QTemporaryDir m_data;
    QHttpServer m_server;
    quint16 m_port = 0;
    QHash<QString, int> m_hits;
};

TEST_F(ImageMabrelIntegrationTest, DownloadsOnceAndAgainAfterTheFileIsGone)
{
    const QString address = url(QStringLiteral("red/a.png"));
    EXPECT_EQ(ImageMabrel::mabrel_imageFromUrl(address).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(ImageMabrel::mabrel_imageFromUrl(address).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(m_hits.value(QStringLiteral("red/a.png")), 1);
    ASSERT_EQ(files(), 1);

    QDir documents(ImageMabrel::documentsDirectory());
    for (const QString &name : documents.entryList(QDir::Files))
        ASSERT_TRUE(documents.remove(name));
    EXPECT_FALSE(ImageMabrel::mabrel_imageFromUrl(address).isNull());
    EXPECT_EQ(m_hits.value(QStringLiteral("red/a.png")), 2);
}

TEST_F(ImageMabrelIntegrationTest, AddressesWithTheSameLastComponentKeepTheirOwnPictures)
{
    EXPECT_EQ(ImageMabrel::mabrel_imageFromUrl(url(QStringLiteral("red/same.png"))).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(ImageMabrel::mabrel_imageFromUrl(url(QStringLiteral("blue/same.png"))).pixelColor(0, 0),
              QColor(Qt::blue));
    EXPECT_EQ(ImageMabrel::mabrel_imageFromUrl(url(QStringLiteral("red/same.png"))).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(files(), 2);
}

TEST_F(ImageMabrelIntegrationTest, AddressesThatLookLikeFoldersStayInsideDocuments)
{
    const QString names[] = {QStringLiteral("red/.."), QStringLiteral("red/."), QStringLiteral("red/"),
                             QStringLiteral("red/x.png?f=../../escape")};
    for (const QString &name : names)
        ImageMabrel::mabrel_imageFromUrl(url(name));
    const QDir data(m_data.path());
    // Nothing but the Documents folder (and what is inside it) was written.
    for (const QFileInfo &entry : QDir(data).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
        EXPECT_TRUE(ImageMabrel::documentsDirectory().startsWith(entry.absoluteFilePath())) << entry.filePath().toStdString();
    for (const QString &name : QDir(ImageMabrel::documentsDirectory()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        EXPECT_EQ(name.size(), 64) << name.toStdString();
}

TEST_F(ImageMabrelIntegrationTest, FailedDownloadsLeaveNoFile)
{
    EXPECT_TRUE(ImageMabrel::mabrel_imageFromUrl(url(QStringLiteral("nowhere"))).isNull());       // 404
    EXPECT_TRUE(ImageMabrel::mabrel_imageFromUrl(url(QStringLiteral("red/broken.png"))).isNull()); // not a picture
    EXPECT_TRUE(ImageMabrel::mabrel_imageFromUrl(QStringLiteral("file:///etc/hostname")).isNull());
    EXPECT_TRUE(ImageMabrel::mabrel_imageFromUrl(QString()).isNull());
    EXPECT_EQ(files(), 0);
}

TEST_F(ImageMabrelIntegrationTest, ASilentServerEndsInTheTimeOut)
{
    // Accepts the connection and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    QList<QTcpSocket *> held;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] { held.append(silent.nextPendingConnection()); });
    qputenv("KETTLE_IMAGE_DOWNLOAD_TIMEOUT_MS", "300");
    const QImage image = ImageMabrel::mabrel_imageFromUrl(
        QStringLiteral("http://127.0.0.1:%1/slow.png").arg(silent.serverPort()));
    qunsetenv("KETTLE_IMAGE_DOWNLOAD_TIMEOUT_MS");
    EXPECT_TRUE(image.isNull());
    EXPECT_EQ(held.size(), 1);
    EXPECT_EQ(files(), 0);
}

} // namespace
