// The few kinds of network failure a screen can show, each in Chinese.
#include "Platform/NetworkFailure.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

using Kind = NetworkFailure::Kind;

// Each kind's text must contain a Han character and no Latin letter. Four kinds must give four
// distinct texts, so no two kinds share one.
TEST(NetworkFailure, EachKindHasItsOwnChineseText)
{
    QSet<QString> texts;
    for (const Kind kind : {Kind::NoNetwork, Kind::TimedOut, Kind::ServiceError, Kind::Refused}) {
        const QString text = NetworkFailure::text(kind);
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\p{Han}"))));
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))));
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), 4);
}

// Connection, host and network failures are NoNetwork; TimeoutError and OperationCanceledError are
// TimedOut; content and authentication errors are Refused; server and protocol failures are
// ServiceError.
TEST(NetworkFailure, RepliesFallIntoTheirKinds)
{
    const struct
    {
        QNetworkReply::NetworkError error;
        Kind kind;
    } transports[] = {
        {QNetworkReply::ConnectionRefusedError, Kind::NoNetwork},
        {QNetworkReply::HostNotFoundError, Kind::NoNetwork},
        {QNetworkReply::RemoteHostClosedError, Kind::NoNetwork},
        {QNetworkReply::TemporaryNetworkFailureError, Kind::NoNetwork},
        {QNetworkReply::TimeoutError, Kind::TimedOut},
        {QNetworkReply::OperationCanceledError, Kind::TimedOut},
        {QNetworkReply::ContentNotFoundError, Kind::Refused},
        {QNetworkReply::AuthenticationRequiredError, Kind::Refused},
        {QNetworkReply::InternalServerError, Kind::ServiceError},
        {QNetworkReply::ProtocolFailure, Kind::ServiceError},
    };
    // The enum value is printed as a number to name the failing row.
    for (const auto &row : transports)
        EXPECT_EQ(NetworkFailure::ofTransport(row.error), row.kind) << int(row.error);

    // Statuses 400 through 499 are Refused; 300 and the 5xx statuses are ServiceError.
    const struct
    {
        int status;
        Kind kind;
    } statuses[] = {
        {300, Kind::ServiceError}, {400, Kind::Refused}, {401, Kind::Refused}, {404, Kind::Refused},
        {499, Kind::Refused},      {500, Kind::ServiceError}, {503, Kind::ServiceError},
    };
    for (const auto &row : statuses)
        EXPECT_EQ(NetworkFailure::ofStatus(row.status), row.kind) << row.status;
}

} // namespace
