#include "Utils/Categories/ImageMabrel.h"

#include "Platform/AppSettings.h"
#include "Utils/Categories/DataMabrel.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImageWriter>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace {

QByteArray encoded(const QImage &image, const QByteArray &format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    return writer.write(image) ? bytes : QByteArray();
}

// Downloads the address on the calling thread, waiting at most the time-out.
std::optional<QByteArray> download(const QUrl &url, int timeoutMs)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    const bool ok = reply->error() == QNetworkReply::NoError;
    const QByteArray bytes = ok ? reply->readAll() : QByteArray();
    delete reply;
    return ok ? std::optional(bytes) : std::nullopt;
}

} // namespace

QImage ImageMabrel::mabrel_imageWithColor(const QColor &color)
{
    QImage image(1, 1, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

QImage ImageMabrel::mabrel_resizeImagetoSize(const QImage &image, int width, int height)
{
    return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::optional<QString> ImageMabrel::mabrel_base64EncodedString(const QImage &image, const QByteArray &format)
{
    QByteArray bytes = encoded(image, format, -1);
    if (bytes.isEmpty())
        bytes = encoded(image, "JPEG", 100);
    if (bytes.isEmpty())
        return std::nullopt;
    return DataMabrel::mabrel_base64EncodedString(bytes);
}

QString ImageMabrel::documentsDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/Documents");
}

QImage ImageMabrel::mabrel_imageFromUrl(const QString &url)
{
    const QUrl address(url);
    if (!address.isValid() || (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")))
        return {};

    // The whole address names the file, so no two addresses share one and no
    // part of an address can name a folder.
    const QString name = QString::fromLatin1(
        QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex());
    const QString path = documentsDirectory() + u'/' + name;
    if (QFile::exists(path))
        return QImage(path);

    const auto bytes = download(address, AppSettings::intValue(QStringLiteral("IMAGE_DOWNLOAD_TIMEOUT_MS"), 15000));
    if (!bytes)
        return {};
    const QImage image = QImage::fromData(*bytes);
    if (image.isNull())
        return {};
    QDir().mkpath(documentsDirectory());
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(*bytes);
        file.commit();
    }
    return image;
}

QImage ImageMabrel::mabrel_circleImageWithParam(const QImage &image, qreal inset)
{
    QImage result(image.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ellipse = QRectF(result.rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath clip;
    clip.addEllipse(ellipse);
    painter.setClipPath(clip);
    painter.drawImage(0, 0, image);
    painter.setClipping(false);
    painter.setPen(QPen(Qt::red, 2));
    painter.drawEllipse(ellipse);
    painter.end();
    return result;
}
