#pragma once

#include "devcloud/CloudReply.h"
#include "devcloud/EndpointFamily.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace devcloud {

class DevCloud;
struct CloudRequest;

// "api/mode/...": the work-mode catalogue of every kettle model. Each model
// has tag groups of both kinds (type 1: shown as the mode screen's tabs,
// type 2: not), tags and public modes (the panel buttons' modes and recipes,
// with pictures and full programmes); the users' own modes, favourites and
// common modes are kept in the database, the demo users' seeded with it. Every code, public or own, fits the four
// bytes a start command carries it in.
class ModeEndpoints : public EndpointFamily
{
public:
    // Result codes of the mode operations.
    enum Rc {
        Ok = 0,
        NoCreator = 2001,    // no "userId"
        NoName = 2002,
        NoDeviceType = 2003,
        NoModeCode = 2004,
        NoMode = 2005,       // unknown, or not the user's own mode
        BadModeType = 2006,  // an own mode must stay of type 3
    };
    enum Mark { Favorite, Common };

    // The service's category of the user's own modes.
    static constexpr qint64 ownType = 3;
    // The code of the first seeded own mode: just past the signed 32-bit
    // range, so a client that keeps codes in a signed int shows it, and
    // still within the unsigned four bytes of the wire.
    static constexpr qint64 firstOwnCode = 0x80000001LL;

    explicit ModeEndpoints(DevCloud &cloud);

private:
    struct Mode
    {
        qint64 code = 0;
        qint64 ownerId = 0; // 0: a public mode
        // Every field of the reply; the icon fields hold picture names.
        QJsonObject record;
    };
    struct TagGroup
    {
        qint64 id;
        QString deviceType;
        QString name;
        QString description;
        qint64 type;
    };
    struct Tag
    {
        qint64 id;
        qint64 group;
        QString name;
        QString description;
    };

    void seed();
    void seedOwn();
    std::optional<Mode> find(qint64 code) const;
    void insertOwn(const Mode &mode);
    QJsonObject modeJson(const Mode &mode) const;
    // The modes of type owned by ownerId (0: the public ones), in order.
    QJsonArray modesOf(const QString &type, qint64 ownerId) const;

    CloudReply tagGroups(const QJsonObject &params) const;
    CloudReply tags(const QJsonObject &params) const;
    CloudReply publicModes(const QJsonObject &params) const;
    CloudReply privateModes(const QJsonObject &params) const;
    CloudReply params(const QJsonObject &params) const;
    CloudReply marked(Mark mark, const QJsonObject &params) const;
    CloudReply setMark(Mark mark, bool on, const QJsonObject &params);
    CloudReply addOwn(const QJsonObject &params);
    CloudReply updateOwn(const QJsonObject &params);
    CloudReply deleteOwn(const QJsonObject &params);

    DevCloud &m_cloud; // picture addresses carry the port, known once it listens
    QList<TagGroup> m_groups;
    QList<Tag> m_tags;
    QList<Mode> m_modes; // public modes in catalogue order
};

} // namespace devcloud
