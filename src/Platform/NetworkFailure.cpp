/*
 * A network failure, from a Qt transport error or an HTTP status, is sorted into one of four
 * kinds, and each kind gets a translatable message.
 */
#include "Platform/NetworkFailure.h"

#include <QCoreApplication>

NetworkFailure::Kind NetworkFailure::ofTransport(QNetworkReply::NetworkError error)
{
    switch (error) {
    // The transfer time-out aborts the reply (Qt reports it as cancelled);
    // the application's own cancels end no request with an error.
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::ProxyTimeoutError:
        return Kind::TimedOut;
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::ContentGoneError:
        return Kind::Refused;
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::UnknownContentError:
        return Kind::ServiceError;
    // Any error not listed, such as a refused connection or an unknown host, counts as no network.
    default:
        return Kind::NoNetwork;
    }
}

NetworkFailure::Kind NetworkFailure::ofStatus(int statusCode)
{
    // Any status from 400 to 499 means the request was refused; every other status, 302 or 503
    // alike, is a service error.
    return statusCode >= 400 && statusCode <= 499 ? Kind::Refused : Kind::ServiceError;
}

QString NetworkFailure::text(Kind kind)
{
    switch (kind) {
    case Kind::NoNetwork:
        // Translation files match these messages by the context "NetworkFailure".
        return QCoreApplication::translate("NetworkFailure", "网络连接失败，请检查网络后再试");
    case Kind::TimedOut:
        return QCoreApplication::translate("NetworkFailure", "网络请求超时，请稍后再试");
    case Kind::ServiceError:
        return QCoreApplication::translate("NetworkFailure", "服务暂时不可用，请稍后再试");
    case Kind::Refused:
        return QCoreApplication::translate("NetworkFailure", "服务拒绝了这个请求");
    }
    // Reached only for a value outside the enum.
    return {};
}
