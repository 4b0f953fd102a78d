#pragma once

#include "Platform/Disposable.h"
#include "Platform/HttpClient.h"
#include "Platform/Signal.h"
#include "Platform/Subject.h"
#include "Platform/Unit.h"
#include "Service/ModeTag.h"
#include "Service/ModeTagGroup.h"
#include "Service/WorkMode.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class KettleManager;
class UserManager;

// The work-mode catalogue: for every kettle model the registry has met, the
// mode tag groups and tags, the public mode library, the signed-in user's own
// (custom) modes and the user's favourite and common marks on those modes.
// A model's catalogue is read once when the registry first reports the
// model; lookups answer at once from memory; own modes are added, changed
// and deleted here. When the signed-in user changes, the own modes and marks
// of the previous user are dropped and read again for the new one.
//
// Built by start-up with its collaborators; start() subscribes. Main thread
// only: requests start there and replies arrive there.
class WorkModeManager
{
public:
    struct Collaborators
    {
        // Bound to the service's base address + "api/mode/".
        HttpClient client;
        // Hot: the model code of each kettle type as the registry meets it.
        Signal<QString> kettleTypeAdded = Signal<QString>::never();
        // The model codes the registry has met before start().
        std::function<QStringList()> knownKettleTypes = [] { return QStringList(); };
        // Hot: a value whenever the signed-in user may have changed; the
        // user's id is read from RestRequest::currentUserId().
        Signal<Unit> currentUserChanged = Signal<Unit>::never();
    };
    // What start-up hands over: the registry's types and the account
    // service's user.
    static Collaborators collaboratorsOf(KettleManager &registry, UserManager &accounts);

    explicit WorkModeManager(Collaborators collaborators);
    ~WorkModeManager();
    WorkModeManager(const WorkModeManager &) = delete;
    WorkModeManager &operator=(const WorkModeManager &) = delete;

    // The installed catalogue.
    static WorkModeManager &defaultInstance();

    // Follows the registry's types (those met so far are loaded at once)
    // and the signed-in user.
    void start();

    // The model code of each model whose catalogue and both mark lists have
    // been read.
    Subject<QString> sigModeLibraryLoaded() const;

    // --- loading: each sends true when the service accepted ("rc" 0) and
    // stores what it read; a transport failure fails the signal. Cold.
    // The whole load of a model: tag groups, tags, public and own modes at
    // once, then (only if all four were accepted) both mark lists, then the
    // announcement. True only if all six were accepted.
    Signal<bool> rac_readInitialModesByKettleType(const QString &type);
    Signal<bool> rac_readModeTagGroupsByKettleType(const QString &type);
    Signal<bool> rac_readModeTagsByKettleType(const QString &type);
    Signal<bool> rac_readPublicModeLibrayByKettleType(const QString &type);
    Signal<bool> rac_readPrivateModeLibrayByKettleType(const QString &type);
    enum Mark { FavoriteMark = 0, CommonMark = 1 };
    // Sets the mark on every held mode the list names; never clears one.
    Signal<bool> rac_readModesWithMarkAndKettleType(Mark mark, const QString &type);
    // Reads the service's full record of the mode into the mode, in place.
    Signal<bool> rac_readParamsOfWorkMode(const WorkModePtr &mode);

    // --- own modes: true when the service accepted; a refusal changes
    // nothing in memory. Cold.
    // The mode gets the code the service gave, joins its model's own modes
    // (when they were read) and is read back from the service.
    Signal<bool> rac_addPrivateMode(const WorkModePtr &mode);
    // mode: an edited copy. The catalogue's mode of that code is read back
    // from the service; the copy does not enter the catalogue.
    Signal<bool> rac_updatePrivateMode(const WorkModePtr &mode);
    // The own mode of equal code leaves its model's list.
    Signal<bool> rac_deletePrivateMode(const WorkModePtr &mode);

    // --- lookups, at once from memory ---
    std::optional<QList<ModeTagGroup>> modeTagGroupsOfKettleType(const QString &type) const;
    // The model's tags of group, in stored order.
    QList<ModeTag> modeTagsOfKettleTypeInTagGroups(const QString &type, const ModeTagGroup &group) const;
    std::optional<QList<WorkModePtr>> publicModesOfKettleType(const QString &type) const;
    std::optional<QList<WorkModePtr>> privateModesOfKettleType(const QString &type) const;
    // The public modes carrying tag, in library order (own modes are not searched).
    QList<WorkModePtr> modesWithTagOfKettleType(const ModeTag &tag, const QString &type) const;
    // The public mode of code, else the own mode of code, else null.
    WorkModePtr modeByCodeOfKettleType(std::optional<qint64> code, const QString &type) const;
    // Marked modes: the public ones in library order, then the own ones.
    QList<WorkModePtr> favoriteModesOfKettleType(const QString &type) const;
    QList<WorkModePtr> commonModesOfKettleType(const QString &type) const;

    // Sets every attribute the service's mode object carries; an absent key
    // empties the attribute (levels and flags become 0 and false). Marks
    // and the appointment are not touched.
    static void parseModeDictToMode(const QJsonObject &dict, WorkMode &mode);

private:
    struct Library;
    struct RunningLoad
    {
        quint64 id = 0;
        bool whole = false; // the whole load, not only the user's part
        Disposable subscription;
    };

    void observeKettleTypeAdded();
    void observeCurrentUserChanged();
    void kettleTypeAdded(const QString &type);
    void currentUserChanged();
    // Starts (or restarts) a load of type and keeps its subscription.
    void load(const QString &type, bool whole);
    // The user's part of a load: own modes, then both mark lists, then the announcement.
    Signal<bool> readUserModesByKettleType(const QString &type);
    Signal<bool> readMarksAndAnnounce(const QString &type);
    // GET path with parameters; on "rc" 0 store(reply); true when accepted.
    Signal<bool> read(const QString &path, const QVariantMap &parameters,
                      std::function<void(Library &, const QJsonObject &)> store) const;
    static Signal<bool> readParams(const HttpClient &client, const WorkModePtr &mode);
    // "userId" (when signed in) and "deviceType".
    static QVariantMap userAndTypeParameters(const QString &type);
    // The programme's keys shared by adding and changing an own mode.
    static QVariantMap programmeParameters(const WorkMode &mode);

    Collaborators m_collaborators;
    // Shared with the replies in flight, which hold it weakly.
    std::shared_ptr<Library> m_library;
    // The models followed, in the order met.
    QStringList m_kettleTypes;
    // Whose own modes and marks the catalogue holds (invalid: nobody's).
    QVariant m_userId;
    QHash<QString, RunningLoad> m_loads;
    quint64 m_nextLoadId = 0;
    Disposable m_kettleTypeSubscription;
    Disposable m_userSubscription;
};
