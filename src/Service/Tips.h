#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// One article of the tips feed: a short text with a picture and a web page.
class Tips
{
public:
    std::optional<qint64> aid() const { return m_aid; }
    void setAid(std::optional<qint64> aid) { m_aid = aid; }
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString summary() const { return m_summary; }
    void setSummary(const QString &summary) { m_summary = summary; }
    // The picture's address.
    QString imgUrl() const { return m_imgUrl; }
    void setImgUrl(const QString &imgUrl) { m_imgUrl = imgUrl; }
    // Publication, in whole seconds.
    std::optional<QDateTime> date() const { return m_date; }
    void setDate(const std::optional<QDateTime> &date) { m_date = date; }
    QString webUrl() const { return m_webUrl; }
    void setWebUrl(const QString &webUrl) { m_webUrl = webUrl; }

    // The article's page: webUrl, or the service's detail page of the id.
    QString detailUrl() const;

private:
    std::optional<qint64> m_aid;
    QString m_title;
    QString m_summary;
    QString m_imgUrl;
    std::optional<QDateTime> m_date;
    QString m_webUrl;
};
