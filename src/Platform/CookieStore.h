#pragma once

#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QString>

// The process-wide cookie store: a cookie jar that keeps its cookies in a
// file, written after every change and read when the store is made, so
// cookies outlive the client and the process. Expired cookies are dropped.
class CookieStore : public QNetworkCookieJar
{
public:
    explicit CookieStore(const QString &filePath, QObject *parent = nullptr);

    // "cookies" in the application's data folder.
    static QString defaultFilePath();

    QString filePath() const { return m_filePath; }
    using QNetworkCookieJar::allCookies;

    bool setCookiesFromUrl(const QList<QNetworkCookie> &cookieList, const QUrl &url) override;
    bool insertCookie(const QNetworkCookie &cookie) override;
    bool updateCookie(const QNetworkCookie &cookie) override;
    bool deleteCookie(const QNetworkCookie &cookie) override;

private:
    void load();
    void save() const;
    // Saves after a change; answers changed.
    bool savedIf(bool changed) const;

    QString m_filePath;
};
