#pragma once

#include "Platform/HttpClient.h"
#include "Platform/Signal.h"
#include "Service/KettleType.h"
#include "Service/Tips.h"

#include <QDateTime>
#include <QList>

#include <functional>

// Reads the tips feed, filtered by the kettle models of the user's kettle
// list. A refused read ("rc" not 0) is no error: the lists send an empty
// array and the new-tips check sends false; transport failures fail the
// signal with the HTTP client's error. Main thread only.
class TipsManager
{
public:
    // The kettle types whose names go out as "deviceTypes": start-up gives
    // those the kettle registry has met.
    using KettleTypesSource = std::function<QList<KettleTypePtr>()>;

    explicit TipsManager(KettleTypesSource kettleTypes);
    TipsManager(const TipsManager &) = delete;
    TipsManager &operator=(const TipsManager &) = delete;

    // The installed service (see Platform/Installed.h).
    static TipsManager &defaultInstance();

    void setKettleTypesSource(KettleTypesSource source) { m_kettleTypes = std::move(source); }

    // Up to maxCount tips published before date, newest first as the
    // service orders them.
    Signal<QList<Tips>> rac_readTipsBeforeDateMaxCount(const QDateTime &date, quint64 maxCount) const;
    Signal<QList<Tips>> rac_readTipsAfterDate(const QDateTime &date) const;
    Signal<bool> rac_hasNewTipsAfterDate(const QDateTime &date) const;

private:
    QVariantMap parameters(const QDateTime &date, const QString &deviceTypes) const;
    QString deviceTypes() const;
    Signal<QList<Tips>> readTips(const QString &path, const QVariantMap &parameters) const;

    HttpClient m_client;
    KettleTypesSource m_kettleTypes;
};
