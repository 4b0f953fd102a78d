#pragma once

#include "devcloud/EndpointFamily.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QUrl>

namespace devcloud {

class DevCloud;

// Pictures served under "/rest/pic/<name>": the demo pictures, any picture
// a test adds, and the pictures users upload (kept in the database).
// Replies of other families carry the pictures' full addresses.
class PictureEndpoints : public EndpointFamily
{
public:
    explicit PictureEndpoints(DevCloud &cloud);

    // Serves bytes as name from now on; answers the picture's address.
    QUrl add(const QString &name, const QByteArray &bytes, const QByteArray &contentType = "image/png");
    // The same, kept in the database: served again after a restart.
    QUrl keep(const QString &name, const QByteArray &bytes, const QByteArray &contentType);
    // The address of a picture (served or not).
    QUrl url(const QString &name) const;

    // A PNG picture of one colour, for demo data and tests.
    static QByteArray makePng(const QColor &colour, int width = 64, int height = 64);
    // The start picture of the launch screen: a full-screen PNG (640 x 1136).
    static QByteArray makeStartPicture();

private:
    // Serves the picture of that name from the database.
    void serveKept(const QString &name);

    DevCloud &m_cloud;
};

} // namespace devcloud
