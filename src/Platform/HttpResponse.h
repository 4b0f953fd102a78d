#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

// The HTTP side of a finished request: what a caller of the plain POST needs
// beyond the decoded reply (the status and the headers, e.g. Set-Cookie).
struct HttpResponse
{
    QUrl url;
    int statusCode = 0; // 0: no HTTP answer came
    QList<QPair<QByteArray, QByteArray>> headers;

    // The first header of that name (case-insensitive), or a null array.
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
};
