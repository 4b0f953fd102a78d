#pragma once

#include "Platform/Signal.h"
#include "Platform/Unit.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>

#include <optional>

// The "rc" envelope of the REST service's replies and the ways operations
// reduce a reply to their one value. A reply is a JSON object whose integer
// "rc" (0: success; a reply without "rc" reads as 0) stands beside the
// payload keys. Transport failures never reach a reduction: they fail the
// signal before it.
class RestReply
{
public:
    // The code of a reply whose "rc" is there but is no integer (null, a
    // word, a boolean, a fraction, an object): a garbled reply must never
    // read as success, and a code of its own keeps it apart from the
    // service's codes.
    static constexpr qint64 GarbledRc = -1001;
    // What a user reads for GarbledRc.
    static QString garbledRcText();

    // The reply's "rc": 0 when missing, GarbledRc when not an integer.
    static qint64 rc(const QJsonObject &reply);

    // A JSON number or numeric text as a 64-bit integer (ids, counts,
    // millisecond times); none for anything else, never a silent 0.
    static std::optional<qint64> integer(const QJsonValue &value);
    // A time on the wire (milliseconds since 1970 UTC) as a date in whole
    // seconds; none when the value is not an integer.
    static std::optional<QDateTime> date(const QJsonValue &milliseconds);

    // true when "rc" is 0.
    static Signal<bool> successFlag(const Signal<QJsonObject> &replies);
    // The "rc" itself.
    static Signal<qint64> code(const Signal<QJsonObject> &replies);
    // The payload field key on "rc" 0; an undefined value ("nothing") otherwise.
    static Signal<QJsonValue> field(const Signal<QJsonObject> &replies, const QString &key);
    // true when "rc" equals tested.
    static Signal<bool> codeTested(const Signal<QJsonObject> &replies, qint64 tested);
    // The reply on "rc" 0; an error (domain, "rc" as code, description)
    // otherwise, with garbledRcText for GarbledRc.
    static Signal<QJsonObject> failOnRc(const Signal<QJsonObject> &replies, const QString &domain,
                                        const QString &description);
    // An empty value, whatever the reply says.
    static Signal<Unit> ignored(const Signal<QJsonObject> &replies);
};
