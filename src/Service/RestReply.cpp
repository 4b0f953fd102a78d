/*
 * Reads the service's "rc" code and payload values out of reply objects. rc and integer turn JSON
 * values into 64-bit codes and ids, and date builds on integer. The signal helpers map each reply
 * through rc to a flag, the code, a field, an error or an empty value.
 */
#include "Service/RestReply.h"

#include <QCoreApplication>
#include <QVariant>

#include <cmath>

QString RestReply::garbledRcText()
{
    return QCoreApplication::translate("RestReply", "服务器的回复无法识别");
}

qint64 RestReply::rc(const QJsonObject &reply)
{
    const QJsonValue code = reply.value(QStringLiteral("rc"));
    // Only a missing key counts as success; "rc": null is present, is neither a number nor text,
    // and falls to GarbledRc below.
    if (code.isUndefined())
        return 0;
    return integer(code).value_or(GarbledRc);
}

std::optional<qint64> RestReply::integer(const QJsonValue &value)
{
    if (value.isDouble()) {
        // Integers in the JSON text are kept exactly as 64-bit numbers; a
        // number written with a fraction or exponent is taken when whole.
        const QVariant number = value.toVariant();
        if (number.typeId() == QMetaType::LongLong)
            return number.toLongLong();
        const double real = number.toDouble();
        // The bound keeps the cast within the qint64 range: 3.0 gives 3, while 2.5 or 1e19 give
        // none.
        if (std::trunc(real) == real && std::abs(real) < 9.2e18)
            return qint64(real);
        return std::nullopt;
    }
    if (value.isString()) {
        bool ok = false;
        // Text such as " 42 " gives 42 after trimming; "4x" fails to parse and gives none.
        const qint64 parsed = value.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(parsed) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<QDateTime> RestReply::date(const QJsonValue &milliseconds)
{
    const std::optional<qint64> value = integer(milliseconds);
    if (!value)
        return std::nullopt;
    // Integer division drops the milliseconds, so 1500 becomes 1 second after 1970.
    return QDateTime::fromSecsSinceEpoch(*value / 1000);
}

Signal<bool> RestReply::successFlag(const Signal<QJsonObject> &replies)
{
    return codeTested(replies, 0);
}

Signal<qint64> RestReply::code(const Signal<QJsonObject> &replies)
{
    return replies.map([](const QJsonObject &reply) { return rc(reply); });
}

Signal<QJsonValue> RestReply::field(const Signal<QJsonObject> &replies, const QString &key)
{
    return replies.map([key](const QJsonObject &reply) {
        return rc(reply) == 0 ? reply.value(key) : QJsonValue(QJsonValue::Undefined);
    });
}

Signal<bool> RestReply::codeTested(const Signal<QJsonObject> &replies, qint64 tested)
{
    return replies.map([tested](const QJsonObject &reply) { return rc(reply) == tested; });
}

Signal<QJsonObject> RestReply::failOnRc(const Signal<QJsonObject> &replies, const QString &domain,
                                        const QString &description)
{
    return replies.flattenMap([domain, description](const QJsonObject &reply) {
        const qint64 code = rc(reply);
        if (code == 0)
            return Signal<QJsonObject>::value(reply);
        // The service's own code travels in the error; only GarbledRc swaps the caller's
        // description for the fixed text.
        return Signal<QJsonObject>::error(Error{domain, code, code == GarbledRc ? garbledRcText() : description});
    });
}

Signal<Unit> RestReply::ignored(const Signal<QJsonObject> &replies)
{
    return replies.map([](const QJsonObject &) { return Unit{}; });
}
