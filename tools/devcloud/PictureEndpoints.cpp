#include "devcloud/PictureEndpoints.h"

#include "devcloud/CloudDatabase.h"
#include "devcloud/DevCloud.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace devcloud {

namespace {

const QString kPrefix = QStringLiteral("pic/");

// The demo pictures: the five kettle models, an avatar, banners, goods and a
// mode icon. Other families refer to them by name.
const QList<QPair<QString, QColor>> kDemoPictures = {
    {QStringLiteral("kettle-D1.png"), QColor(0xE5, 0x73, 0x73)},
    {QStringLiteral("kettle-D2.png"), QColor(0x64, 0xB5, 0xF6)},
    {QStringLiteral("kettle-D3.png"), QColor(0x81, 0xC7, 0x84)},
    {QStringLiteral("kettle-D4.png"), QColor(0xFF, 0xB7, 0x4D)},
    {QStringLiteral("kettle-D5.png"), QColor(0xBA, 0x68, 0xC8)},
    {QStringLiteral("avatar.png"), QColor(0x90, 0xA4, 0xAE)},
    {QStringLiteral("banner-1.png"), QColor(0x4D, 0xB6, 0xAC)},
    {QStringLiteral("banner-2.png"), QColor(0xF0, 0x62, 0x92)},
    {QStringLiteral("goods-1.png"), QColor(0xA1, 0x88, 0x7F)},
    {QStringLiteral("mode.png"), QColor(0xFF, 0xD5, 0x4F)},
};

} // namespace

PictureEndpoints::PictureEndpoints(DevCloud &cloud) : m_cloud(cloud)
{
    for (const auto &[name, colour] : kDemoPictures)
        add(name, makePng(colour));
    add(QStringLiteral("start.png"), makeStartPicture());
    QSqlQuery kept = cloud.database().exec(QStringLiteral("SELECT name FROM pictures"));
    while (kept.next())
        serveKept(kept.value(0).toString());
}

QUrl PictureEndpoints::add(const QString &name, const QByteArray &bytes, const QByteArray &contentType)
{
    m_cloud.addRoute("GET", kPrefix + name,
                     [bytes, contentType](const CloudRequest &) { return CloudReply{200, contentType, bytes, {}}; });
    return url(name);
}

QUrl PictureEndpoints::keep(const QString &name, const QByteArray &bytes, const QByteArray &contentType)
{
    m_cloud.database().exec(QStringLiteral("INSERT OR REPLACE INTO pictures (name, content_type, bytes) VALUES (?, ?, ?)"),
                            {name, QString::fromLatin1(contentType), bytes});
    serveKept(name);
    return url(name);
}

void PictureEndpoints::serveKept(const QString &name)
{
    const CloudDatabase &database = m_cloud.database();
    m_cloud.addRoute("GET", kPrefix + name, [&database, name](const CloudRequest &) {
        QSqlQuery row = database.exec(QStringLiteral("SELECT content_type, bytes FROM pictures WHERE name = ?"), {name});
        if (!row.next())
            return CloudReply{404, "text/plain", "no such picture", {}};
        return CloudReply{200, row.value(0).toString().toLatin1(), row.value(1).toByteArray(), {}};
    });
}

QUrl PictureEndpoints::url(const QString &name) const
{
    return m_cloud.baseUrl().resolved(QUrl(kPrefix + name));
}

QByteArray PictureEndpoints::makePng(const QColor &colour, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace devcloud

namespace devcloud {

QByteArray PictureEndpoints::makeStartPicture()
{
    QImage image(640, 1136, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0, QColor(0x79, 0x86, 0xCB));
    sky.setColorAt(1, QColor(0x2C, 0x3E, 0x8C));
    painter.fillRect(image.rect(), sky);
    // Rising bubbles: the service's seasonal start picture.
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 14; ++i) {
        const int radius = 14 + (i * 37) % 60;
        painter.setBrush(QColor(255, 255, 255, 40 + (i * 23) % 60));
        painter.drawEllipse(QPoint((i * 151) % 640, 1100 - (i * 83) % 1000), radius, radius);
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace devcloud
