#pragma once

#include "devcloud/EndpointFamily.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace devcloud {

class DevCloud;
struct CloudRequest;

// "api/tip/...": the tips feed. Demo tips of several kettle models, each
// with a publication time, a picture and most with a page of their own; a read names the models it wants in
// "deviceTypes" (all models when it is empty).
class TipEndpoints : public EndpointFamily
{
public:
    explicit TipEndpoints(DevCloud &cloud);

private:
    struct Tip
    {
        qint64 id;
        QString deviceType;
        qint64 publishDate; // milliseconds since 1970
        QString title;
        QString summary;
        QString imageName; // a picture of the stand-in
        QString page;      // a page of the stand-in; none when empty
    };

    // The tips of the request's models, newest first.
    QList<Tip> tipsFor(const CloudRequest &request) const;

    QList<Tip> m_tips;
};

} // namespace devcloud
