/*
 * Builds small pictures for the interface and fetches pictures by address. A fetch goes through
 * load, which names a file in the Documents folder by the SHA-256 digest of the address. It reads
 * that file when it exists; otherwise it downloads under a time-out and a size cap and keeps the
 * bytes only when they decode. Both fetch methods run load on a new QThread: the blocking one
 * waits for it, and the signal one delivers its answer on the main thread.
 */
#include "Utils/Categories/ImageMabrel.h"

#include "Platform/AppSettings.h"
#include "Platform/WindowThread.h"
#include "Utils/Categories/DataMabrel.h"

#include <QBuffer>
#include <QCoreApplication>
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
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

// This encodes into memory, and an empty array is how callers learn that the writer failed; a
// quality of -1 leaves the writer's default.
QByteArray encoded(const QImage &image, const QByteArray &format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    return writer.write(image) ? bytes : QByteArray();
}

// Downloads the address. Runs on a thread that belongs to this one load, so
// the event loop that waits for the reply runs nothing but the download.
std::optional<QByteArray> download(const QUrl &url, int timeoutMs, qint64 maxBytes)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Redirects are followed, except those from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool tooLarge = false;
    // On time-out the reply is aborted, which finishes it with an error, so the wait below ends
    // with no data.
    QObject::connect(&timer, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
    // The announced length refuses a picture at once, the count of what
    // arrived one that comes without a length.
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                     [&](qint64 received, qint64 total) {
                         // tooLarge stops later progress reports from aborting again. With the
                         // default cap of 8 << 20 = 8,388,608 bytes, a server that announces
                         // 10,000,000 bytes is refused at the first report.
                         if (!tooLarge && (received > maxBytes || total > maxBytes)) {
                             tooLarge = true;
                             reply->abort();
                         }
                     });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    // The wait is entered only while the reply is still pending, since a reply that has already
    // finished will not emit finished again.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (tooLarge) {
        qWarning("ImageMabrel: a picture of more than %lld bytes was refused", maxBytes);
        return std::nullopt;
    }
    if (reply->error() != QNetworkReply::NoError)
        return std::nullopt;
    return reply->readAll();
}

// The picture of an address, from the Documents folder or downloaded; runs
// on a thread of its own (see download).
QImage load(const QString &url)
{
    const QUrl address(url);
    // Only http and https addresses load; any other scheme gives a null picture before any file or
    // network is touched.
    if (!address.isValid() || (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")))
        return {};

    // The whole address names the file, so no two addresses share one and no
    // part of an address can name a folder.
    const QString name = QString::fromLatin1(
        QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex());
    const QString path = ImageMabrel::documentsDirectory() + u'/' + name;
    // A cached file is read without any check of its age. If the file no longer decodes, the
    // result is a null picture and no new download is made.
    if (QFile::exists(path))
        return QImage(path);

    const auto bytes = download(address, AppSettings::intValue(QStringLiteral("IMAGE_DOWNLOAD_TIMEOUT_MS"), 15000),
                                AppSettings::intValue(QStringLiteral("IMAGE_DOWNLOAD_MAX_BYTES"), 8 << 20));
    if (!bytes)
        return {};
    const QImage image = QImage::fromData(*bytes);
    if (image.isNull())
        return {};
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves no partial file for a later call to find.
    QDir().mkpath(ImageMabrel::documentsDirectory());
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(*bytes);
        file.commit();
    }
    return image;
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
    Q_ASSERT_X(!WindowThread::isCurrent(), "ImageMabrel::mabrel_imageFromUrl",
               "a download on the windows' thread freezes them; use rac_imageFromUrl");
    QImage image;
    // QThread::wait blocks without running the calling thread's events.
    const std::unique_ptr<QThread> loader(QThread::create([&image, url] { image = load(url); }));
    loader->setObjectName(QStringLiteral("ImageMabrel download"));
    loader->start();
    loader->wait();
    return image;
}

Signal<QImage> ImageMabrel::rac_imageFromUrl(const QString &url)
{
    // Each subscription starts its own thread, and nothing stops that thread on disposal. The
    // thread keeps a copy of the subscriber until load returns.
    return Signal<QImage>([url](const Subscriber<QImage> &subscriber) {
               QThread *loader = QThread::create([url, subscriber] {
                   subscriber.sendNext(load(url));
                   subscriber.sendCompleted();
               });
               loader->setObjectName(QStringLiteral("ImageMabrel download"));
               // The main thread's event loop deletes the thread object once
               // it has ended, whichever thread subscribed.
               loader->moveToThread(QCoreApplication::instance()->thread());
               QObject::connect(loader, &QThread::finished, loader, &QObject::deleteLater);
               loader->start();
           })
        .deliverOn(Scheduler::mainThread());
}

QImage ImageMabrel::mabrel_circleImageWithParam(const QImage &image, qreal inset)
{
    // The picture is premultiplied ARGB filled with transparency, so everything outside the
    // ellipse stays clear.
    QImage result(image.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    // For example, a 100 x 100 image with inset 10 gives the rectangle (10, 10, 80, 80): a circle
    // 80 across, centred in the picture.
    const QRectF ellipse = QRectF(result.rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath clip;
    clip.addEllipse(ellipse);
    painter.setClipPath(clip);
    painter.drawImage(0, 0, image);
    // Clipping is turned off before the outline, since half of the 2-point pen lies outside the
    // ellipse and the clip would cut it away.
    painter.setClipping(false);
    painter.setPen(QPen(Qt::red, 2));
    painter.drawEllipse(ellipse);
    // The painter is ended before the result is returned, so the picture is no longer being
    // painted on.
    painter.end();
    return result;
}
