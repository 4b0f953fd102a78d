#include "Platform/CookieStore.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QNetworkCookie>
#include <QSaveFile>
#include <QStandardPaths>

CookieStore::CookieStore(const QString &filePath, QObject *parent) : QNetworkCookieJar(parent), m_filePath(filePath)
{
    load();
}

QString CookieStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/cookies");
}

bool CookieStore::setCookiesFromUrl(const QList<QNetworkCookie> &cookieList, const QUrl &url)
{
    return savedIf(QNetworkCookieJar::setCookiesFromUrl(cookieList, url));
}

bool CookieStore::insertCookie(const QNetworkCookie &cookie)
{
    return savedIf(QNetworkCookieJar::insertCookie(cookie));
}

bool CookieStore::updateCookie(const QNetworkCookie &cookie)
{
    return savedIf(QNetworkCookieJar::updateCookie(cookie));
}

bool CookieStore::deleteCookie(const QNetworkCookie &cookie)
{
    return savedIf(QNetworkCookieJar::deleteCookie(cookie));
}

bool CookieStore::savedIf(bool changed) const
{
    if (changed)
        save();
    return changed;
}

void CookieStore::load()
{
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<QNetworkCookie> cookies;
    // One cookie a line, in the form of a Set-Cookie header with its domain.
    while (!file.atEnd()) {
        for (const QNetworkCookie &cookie : QNetworkCookie::parseCookies(file.readLine().trimmed())) {
            if (cookie.isSessionCookie() || cookie.expirationDate() > now)
                cookies.append(cookie);
        }
    }
    setAllCookies(cookies);
}

void CookieStore::save() const
{
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    // Written whole to a temporary file and then renamed: a crash leaves the
    // old store, never half of one. Only the user may read it: the cookies
    // carry the login.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    for (const QNetworkCookie &cookie : allCookies())
        file.write(cookie.toRawForm(QNetworkCookie::Full) + '\n');
    file.commit();
}
