/*
 * Checks a cookie store kept in a file: cookies set through one store are read back by a new store
 * over the same path, with the expired one dropped and the session one kept. The file must be
 * private to the user, deletions must reach it too, and a missing or unreadable file must give an
 * empty store.
 */
#include "Platform/CookieStore.h"

#include <QDateTime>
#include <QFileInfo>
#include <QNetworkCookie>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(CookieStore, KeepsItsCookiesInItsFileForTheNextStore)
{
    QTemporaryDir folder;
    // The sub folder does not exist yet, so the store must create it.
    const QString path = folder.filePath("sub/cookies");
    const QUrl service("http://127.0.0.1:8080/rest/");
    {
        CookieStore store(path);
        QNetworkCookie session("JSESSIONID", "abc");
        QNetworkCookie lasting("remember", "me");
        lasting.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(1));
        QNetworkCookie expired("old", "gone");
        expired.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(-1));
        store.setCookiesFromUrl({session, lasting, expired}, service);
    }
    ASSERT_TRUE(QFileInfo::exists(path));
    // Only the user may read the file: the cookies carry the login.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

    CookieStore reopened(path);
    QStringList names;
    for (const QNetworkCookie &cookie : reopened.cookiesForUrl(QUrl("http://127.0.0.1:8080/rest/api/x")))
        names.append(QString::fromLatin1(cookie.name() + "=" + cookie.value()));
    names.sort();
    EXPECT_EQ(names, (QStringList{"JSESSIONID=abc", "remember=me"}));
    // Cookies stay with their host.
    EXPECT_TRUE(reopened.cookiesForUrl(QUrl("http://other.example/rest/")).isEmpty());

    // A deletion is kept too.
    reopened.deleteCookie(reopened.cookiesForUrl(service).first());
    // Two cookies were stored and one deleted, so a fresh store over the file holds one.
    EXPECT_EQ(CookieStore(path).allCookies().size(), 1);
}

TEST(CookieStore, AMissingOrBrokenFileGivesAnEmptyStore)
{
    QTemporaryDir folder;
    EXPECT_TRUE(CookieStore(folder.filePath("none")).allCookies().isEmpty());
    QFile broken(folder.filePath("broken"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Control bytes, text and a blank line that make no cookie; loading them must give nothing
    // rather than fail.
    broken.write("\x01\x02 not a cookie line\n\n");
    broken.close();
    EXPECT_TRUE(CookieStore(folder.filePath("broken")).allCookies().isEmpty());
}
