/*
 * Serves pictures on GET routes under "pic/" from two sources. add keeps the bytes in memory
 * inside the route itself; the constructor uses it for every file in the resource directory. keep
 * and serveKept use rows of the database's pictures table, which the route reads again on every
 * request. After the resources, the constructor registers a route for every name already in the
 * table, so pictures kept in an earlier run are served again. url only builds an address and does
 * not check that a route exists.
 */
#include "devcloud/PictureEndpoints.h"

#include "devcloud/CloudDatabase.h"
#include "devcloud/DevCloud.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

namespace devcloud {

namespace {

const QString kPicturePrefix = QStringLiteral("pic/");

} // namespace

PictureEndpoints::PictureEndpoints(DevCloud &cloud) : m_cloud(cloud)
{
    // Built into the library from tools/devcloud/pictures.
    const QDir drawn(QStringLiteral(":/devcloud/pictures"));
    for (const QString &name : drawn.entryList(QDir::Files)) {
        QFile file(drawn.filePath(name));
        // A resource file that fails to open is skipped without a route.
        if (file.open(QIODevice::ReadOnly))
            add(name, file.readAll());
    }
    // Only the names are read here; each route fetches its bytes when a request arrives.
    QSqlQuery kept = cloud.database().exec(QStringLiteral("SELECT name FROM pictures"));
    while (kept.next())
        serveKept(kept.value(0).toString());
}

QUrl PictureEndpoints::add(const QString &name, const QByteArray &bytes, const QByteArray &contentType)
{
    // The bytes and content type are captured by value, so they live in the route's memory and
    // never reach the database.
    m_cloud.addRoute("GET", kPicturePrefix + name,
                     [bytes, contentType](const CloudRequest &) { return CloudReply{200, contentType, bytes, {}}; });
    return url(name);
}

QUrl PictureEndpoints::keep(const QString &name, const QByteArray &bytes, const QByteArray &contentType)
{
    // INSERT OR REPLACE makes a repeated name overwrite its row. Since the route reads the row on
    // each request, the new bytes are served at once.
    m_cloud.database().exec(QStringLiteral("INSERT OR REPLACE INTO pictures (name, content_type, bytes) VALUES (?, ?, ?)"),
                            {name, QString::fromLatin1(contentType), bytes});
    serveKept(name);
    return url(name);
}

void PictureEndpoints::serveKept(const QString &name)
{
    const CloudDatabase &database = m_cloud.database();
    // The database is captured by reference, so the route relies on the cloud's database outliving
    // it.
    m_cloud.addRoute("GET", kPicturePrefix + name, [&database, name](const CloudRequest &) {
        QSqlQuery row = database.exec(QStringLiteral("SELECT content_type, bytes FROM pictures WHERE name = ?"), {name});
        // If the row has gone since the route was added, the route answers 404.
        if (!row.next())
            return CloudReply{404, "text/plain", "no such picture", {}};
        return CloudReply{200, row.value(0).toString().toLatin1(), row.value(1).toByteArray(), {}};
    });
}

QUrl PictureEndpoints::url(const QString &name) const
{
    return m_cloud.baseUrl().resolved(QUrl(kPicturePrefix + name));
}

QByteArray PictureEndpoints::makePng(const QColor &colour, int width, int height)
{
    // Format_RGB32 has no alpha, so any transparency in the colour is dropped. The PNG is then
    // encoded into memory through QBuffer.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace devcloud
