#pragma once

#include <QString>

// One banner picture of the store.
class MallImage
{
public:
    QString imageUrl() const { return m_imageUrl; }
    void setImageUrl(const QString &imageUrl) { m_imageUrl = imageUrl; }
    // The page opened when the banner is tapped.
    QString webUrl() const { return m_webUrl; }
    void setWebUrl(const QString &webUrl) { m_webUrl = webUrl; }

private:
    QString m_imageUrl;
    QString m_webUrl;
};
