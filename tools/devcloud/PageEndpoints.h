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
// page. Two of them only forward to a goods page: forward/at-once.html as it
// loads, forward/after-load.html half a second after it has loaded. The families add their pages when they are made.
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
        // A page of the stand-in that this one moves itself on to by script,
        // as the service's pages may (a short link, an advert that leads to
        // its goods); none when empty.
        QString forwardPage = {};
        // When: so many milliseconds after the page has loaded; 0: at once,
        // while it loads.
        int forwardAfter = 0;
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
