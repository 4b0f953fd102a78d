#pragma once

#include "Platform/Calendar.h"
#include "Platform/Signal.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ModeTag;
class WorkMode;
using WorkModePtr = std::shared_ptr<WorkMode>;

// One work mode (a recipe) of one kettle model: the heating programme a
// start or a "preferred mode" command hands to the kettle, what the
// catalogue shows about it, and the user's two marks on it.
//
// The catalogue keeps one shared object per mode and kettle model; its marks
// change in place, so every holder sees them. A start or an edit works on a
// partialCopy(), never on the catalogue's object: there is no C++ copy, so a
// copy is always the documented partial one. Modes are equal when their
// codes are (an absent code equals nothing but itself).
//
// "Optional" numbers are absent when the service left them out, and absent
// values are left out of requests. Main thread only.
class WorkMode : public std::enable_shared_from_this<WorkMode>
{
    struct Token
    {
    };

public:
    // Numbers the service may leave out (times, temperatures).
    using Number = std::optional<double>;

    // A new mode with the defaults: code and the optional numbers 0,
    // absOrderTime "--:--", no marks. Always shared: marks find their mode
    // through it.
    static WorkModePtr create();
    explicit WorkMode(Token);
    WorkMode(const WorkMode &) = delete;
    WorkMode &operator=(const WorkMode &) = delete;

    // The copy a start or an editor works on: the programme and identity
    // (code, name and pinyin, small and large icon, tags, kettle model,
    // type, default order time, every programme number and flag, the
    // appointment's absOrderTime and relaOrderTime). The medium icon, the
    // descriptions, the marks, buyUrl and orderTime keep their defaults.
    WorkModePtr partialCopy() const;
    // Takes what partialCopy carries from other, but the code and
    // isAddMaterial.
    void updateWithWorkMode(const WorkMode &other);

    bool isEqual(const WorkMode &other) const;
    size_t hash() const;
    // Carries the tag: belongTags holds the tag's ide.
    bool isBelongTag(const ModeTag &tag) const;

    // Sets the appointment to the next time of day of date that is still to
    // come by calendar: today at date's hour and minute (seconds ignored),
    // or the next calendar day when that moment has passed. absOrderTime
    // becomes "HH:mm", relaOrderTime the minutes from now until then.
    void setOrderTime(const QDateTime &date, const Calendar &calendar = Calendar::system());

    // Mark or unmark the mode on the service for the signed-in user: true
    // when the service accepted ("rc" 0), and then the flag is set; false
    // leaves it. A transport failure fails the signal. Cold.
    Signal<bool> rac_setFavorite(bool favorite);
    Signal<bool> rac_setCommon(bool common);

    // The label of stewWorkPower (0, 1 or 2), or none.
    std::optional<QString> stewWorkPowerString() const;

    std::optional<qint64> code() const { return m_code; }
    void setCode(std::optional<qint64> code) { m_code = code; }
    std::optional<QString> name() const { return m_name; }
    void setName(const std::optional<QString> &name);
    // The name's pinyin initials, worked out when asked: only a search needs
    // them, and the transliteration they take holds megabytes of rules.
    std::optional<QString> pinyin() const;

    std::optional<QString> smallIconUrl() const { return m_smallIconUrl; }
    void setSmallIconUrl(const std::optional<QString> &url) { m_smallIconUrl = url; }
    std::optional<QString> medialIconUrl() const { return m_medialIconUrl; }
    void setMedialIconUrl(const std::optional<QString> &url) { m_medialIconUrl = url; }
    std::optional<QString> largeIconUrl() const { return m_largeIconUrl; }
    void setLargeIconUrl(const std::optional<QString> &url) { m_largeIconUrl = url; }
    // The icons at those addresses, fetched at each call while the calling
    // thread waits (ImageMabrel::mabrel_imageFromUrl: never the windows'
    // thread); null when there is none. Screens load icons through the
    // image loader instead.
    QImage smallIcon() const;
    QImage medialIcon() const;
    QImage largeIcon() const;

    // The ides of the tags the mode carries.
    QList<qint64> belongTags() const { return m_belongTags; }
    void setBelongTags(const QList<qint64> &tags) { m_belongTags = tags; }
    // The model code of the kettle type.
    std::optional<QString> belongKettleType() const { return m_belongKettleType; }
    void setBelongKettleType(const std::optional<QString> &type) { m_belongKettleType = type; }
    // The service's category; customType marks the user's own modes.
    static constexpr qint64 customType = 3;
    qint64 type() const { return m_type; }
    void setType(qint64 type) { m_type = type; }
    std::optional<QString> defaultOrderTime() const { return m_defaultOrderTime; }
    void setDefaultOrderTime(const std::optional<QString> &time) { m_defaultOrderTime = time; }
    std::optional<QString> comments() const { return m_comments; }
    void setComments(const std::optional<QString> &comments) { m_comments = comments; }
    // HTML.
    std::optional<QString> detailComments() const { return m_detailComments; }
    void setDetailComments(const std::optional<QString> &comments) { m_detailComments = comments; }
    bool isFavorite() const { return m_isFavorite; }
    void setIsFavorite(bool favorite) { m_isFavorite = favorite; }
    bool isCommon() const { return m_isCommon; }
    void setIsCommon(bool common) { m_isCommon = common; }
    // Empty or none: nothing to buy.
    std::optional<QString> buyUrl() const { return m_buyUrl; }
    void setBuyUrl(const std::optional<QString> &url) { m_buyUrl = url; }

    // The programme. Times in minutes, temperatures in degrees Celsius;
    // purifyTime, stewWorkTime and stewStopTime travel unchanged between the
    // service, the editors and the kettle.
    Number soakTime() const { return m_soakTime; }
    void setSoakTime(Number value) { m_soakTime = value; }
    Number soakTemp() const { return m_soakTemp; }
    void setSoakTemp(Number value) { m_soakTemp = value; }
    bool isBoil() const { return m_isBoil; }
    void setIsBoil(bool value) { m_isBoil = value; }
    qint64 boilPower() const { return m_boilPower; }
    void setBoilPower(qint64 value) { m_boilPower = value; }
    Number purifyTime() const { return m_purifyTime; }
    void setPurifyTime(Number value) { m_purifyTime = value; }
    Number dechlTime() const { return m_dechlTime; }
    void setDechlTime(Number value) { m_dechlTime = value; }
    bool isAddMaterial() const { return m_isAddMaterial; }
    void setIsAddMaterial(bool value) { m_isAddMaterial = value; }
    Number stewTime() const { return m_stewTime; }
    void setStewTime(Number value) { m_stewTime = value; }
    Number stewWorkTime() const { return m_stewWorkTime; }
    void setStewWorkTime(Number value) { m_stewWorkTime = value; }
    Number stewStopTime() const { return m_stewStopTime; }
    void setStewStopTime(Number value) { m_stewStopTime = value; }
    // 0, 1 or 2.
    qint64 stewWorkPower() const { return m_stewWorkPower; }
    void setStewWorkPower(qint64 value) { m_stewWorkPower = value; }
    bool isKeepWarm() const { return m_isKeepWarm; }
    void setIsKeepWarm(bool value) { m_isKeepWarm = value; }
    Number keepWarmTime() const { return m_keepWarmTime; }
    void setKeepWarmTime(Number value) { m_keepWarmTime = value; }
    Number targetTemp() const { return m_targetTemp; }
    void setTargetTemp(Number value) { m_targetTemp = value; }

    // The appointment: "HH:mm", or "--:--" for none.
    inline static const QString noOrderTime = QStringLiteral("--:--");
    QString absOrderTime() const { return m_absOrderTime; }
    void setAbsOrderTime(const QString &time) { m_absOrderTime = time; }
    // Minutes from the appointment's setting until it.
    Number relaOrderTime() const { return m_relaOrderTime; }
    void setRelaOrderTime(Number minutes) { m_relaOrderTime = minutes; }
    // The date last given to setOrderTime.
    std::optional<QDateTime> orderTime() const { return m_orderTime; }

private:
    Signal<bool> mark(const QString &path, bool value, bool WorkMode::*flag);

    std::optional<qint64> m_code = 0;
    std::optional<QString> m_name;
    std::optional<QString> m_smallIconUrl;
    std::optional<QString> m_medialIconUrl;
    std::optional<QString> m_largeIconUrl;
    QList<qint64> m_belongTags;
    std::optional<QString> m_belongKettleType;
    qint64 m_type = 0;
    std::optional<QString> m_defaultOrderTime;
    std::optional<QString> m_comments;
    std::optional<QString> m_detailComments;
    bool m_isFavorite = false;
    bool m_isCommon = false;
    std::optional<QString> m_buyUrl;
    Number m_soakTime = 0;
    Number m_soakTemp = 0;
    bool m_isBoil = false;
    qint64 m_boilPower = 0;
    Number m_purifyTime = 0;
    Number m_dechlTime = 0;
    bool m_isAddMaterial = false;
    Number m_stewTime = 0;
    Number m_stewWorkTime = 0;
    Number m_stewStopTime = 0;
    qint64 m_stewWorkPower = 0;
    bool m_isKeepWarm = false;
    Number m_keepWarmTime = 0;
    Number m_targetTemp = 0;
    QString m_absOrderTime = noOrderTime;
    Number m_relaOrderTime = 0;
    std::optional<QDateTime> m_orderTime;
};
