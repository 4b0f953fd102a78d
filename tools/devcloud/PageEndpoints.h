#pragma once

#include "devcloud/EndpointFamily.h"

#include <QString>
#include <QStringList>
#include <QUrl>

namespace devcloud {

class DevCloud;

// The web pages the stand-in's replies link to (tips, goods, banners, buy
// pages) and the product's site (site/index.html), served under "/rest/page/<name>": small Chinese HTML pages with a
// title, a picture of the stand-in, a few paragraphs and a link to another
// page. The families add their pages when they are made.
class PageEndpoints : public EndpointFamily
{
public:
    struct Page
    {
        QString title;
        QString picture; // a picture of the stand-in; none when empty
        QStringList paragraphs;
        QString linkText; // a button to another page of the stand-in
        QString linkPage;
    };

    explicit PageEndpoints(DevCloud &cloud);

    // Serves the page as name from now on.
    void add(const QString &name, const Page &page);
    // The address of a page (served or not).
    QUrl url(const QString &name) const;

private:
    // The page as HTML; addresses carry the port, known once the stand-in listens.
    QByteArray html(const Page &page) const;

    DevCloud &m_cloud;
};

} // namespace devcloud
