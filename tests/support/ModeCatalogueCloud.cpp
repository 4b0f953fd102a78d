/*
 * Builds a fresh WorkModeManager for each test, whose collaborators the test drives: a REST client
 * on api/mode/, subjects for new kettle types and user changes, a callback for the known types,
 * and a process-wide user id that the current-user source reads. SetUp installs the catalogue and
 * records its library-loaded announcements. start fixes the known types and starts it, and signIn
 * changes the user and tells the catalogue. TearDown undoes SetUp in reverse order.
 */
#include "support/ModeCatalogueCloud.h"

#include "Service/RestRequest.h"
#include "devcloud/DeviceEndpoints.h"
#include "support/EventLoop.h"

namespace {

// Read by the process's user id source, which outlives every test.
QVariant currentUser;

} // namespace

const QStringList ModeCatalogueCloud::loadPaths{
    "api/mode/taggroup/get", "api/mode/tag/get",     "api/mode/public/get",
    "api/mode/private/get",  "api/mode/collect/get", "api/mode/common-use/get",
};

void ModeCatalogueCloud::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(CloudTest::SetUp());
    currentUser = devcloud::DeviceEndpoints::demoUser;
    RestRequest::setCurrentUserIdSource([] { return currentUser; });
    WorkModeManager::Collaborators collaborators;
    collaborators.client = RestRequest::client(QStringLiteral("api/mode/"));
    collaborators.kettleTypeAdded = m_kettleTypeAdded.signal();
    // m_knownTypes is read at call time, so a test may set it before start; left unset, it answers
    // an empty list.
    collaborators.knownKettleTypes = [this] { return m_knownTypes ? m_knownTypes() : QStringList(); };
    collaborators.currentUserChanged = m_userChanged.signal();
    m_catalogue = std::make_unique<WorkModeManager>(std::move(collaborators));
    m_installation = std::make_unique<Installation<WorkModeManager>>(*m_catalogue);
    m_announced = std::make_unique<SignalRecorder<QString>>(m_catalogue->sigModeLibraryLoaded().signal());
}

void ModeCatalogueCloud::TearDown()
{
    // Torn down in reverse order of SetUp: the recorder's subscription first, then the
    // installation before the catalogue it was made from.
    m_announced->subscription().dispose();
    m_announced.reset();
    m_installation.reset();
    m_catalogue.reset();
    RestRequest::setCurrentUserIdSource({});
    currentUser = QVariant();
}

void ModeCatalogueCloud::start(const QStringList &knownTypes)
{
    // A function the test assigned itself is kept, and knownTypes is then ignored.
    if (!m_knownTypes)
        m_knownTypes = [knownTypes] { return knownTypes; };
    m_catalogue->start();
}

void ModeCatalogueCloud::signIn(std::optional<qint64> userId)
{
    // Signing out stores a null QVariant.
    currentUser = userId ? QVariant(*userId) : QVariant();
    m_userChanged.sendNext(Unit{});
}

QVariant ModeCatalogueCloud::signedInUser()
{
    return currentUser;
}

bool ModeCatalogueCloud::waitForAnnouncement(const QString &type, qsizetype count) const
{
    return waitUntil([this, type, count] { return m_announced->values().count(type) >= count; });
}

bool ModeCatalogueCloud::waitForRequests(const QString &path, qsizetype count) const
{
    return waitUntil([this, path, count] { return cloud().requestsTo(path).size() >= count; });
}
