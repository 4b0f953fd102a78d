#pragma once

#include "Platform/Installed.h"
#include "Platform/Subject.h"
#include "Platform/Unit.h"
#include "Service/WorkModeManager.h"
#include "support/CloudTest.h"

#include <QStringList>

#include <memory>
#include <optional>

// Tests of the work-mode catalogue against the REST stand-in. Each test gets
// a catalogue of its own, installed, not yet started, whose collaborators
// the test drives: the kettle types the registry has met, the registry's
// hot subject of new types, and the signed-in user (the stand-in's demo
// user 1000 at first). Every announcement of a loaded library is recorded.
class ModeCatalogueCloud : public CloudTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    WorkModeManager &catalogue() { return *m_catalogue; }
    // Starts the catalogue with the types the registry has met.
    void start(const QStringList &knownTypes = {});
    // The registry meets a type.
    void addKettleType(const QString &type) { m_kettleTypeAdded.sendNext(type); }
    // Another user signs in (none: signs out), and the catalogue is told.
    void signIn(std::optional<qint64> userId);
    static QVariant signedInUser();

    // The model codes announced so far, in order.
    QStringList announced() const { return m_announced->values(); }
    // Runs the event loop until type has been announced count times in all.
    bool waitForAnnouncement(const QString &type, qsizetype count = 1) const;
    // Runs the event loop until count requests reached path.
    bool waitForRequests(const QString &path, qsizetype count) const;

    // The requests of one whole load, in the order the catalogue sends them.
    static const QStringList loadPaths;

    std::function<QStringList()> m_knownTypes;

private:
    Subject<QString> m_kettleTypeAdded;
    Subject<Unit> m_userChanged;
    std::unique_ptr<WorkModeManager> m_catalogue;
    std::unique_ptr<Installation<WorkModeManager>> m_installation;
    std::unique_ptr<SignalRecorder<QString>> m_announced;
};
