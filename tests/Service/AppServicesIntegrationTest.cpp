#include "Service/AppServices.h"
#include "support/AccountCloud.h"
#include "support/EventLoop.h"

#include <QSet>

namespace {

// The services as start-up composes them: the mode catalogue follows the
// registry's kettle types and the signed-in user without anyone wiring it.
class AppServicesTest : public AccountCloud
{
};

TEST_F(AppServicesTest, TheCatalogueLoadsEveryModelTheRegistryLists)
{
    SignalRecorder<QString> loaded(services().modes().sigModeLibraryLoaded().signal());
    signIn();
    const auto list = run(services().kettles().rac_readAllKettle());
    ASSERT_FALSE(list.error().has_value());

    QSet<QString> listed;
    for (const KettlePtr &kettle : list.values().value(0))
        listed.insert(kettle->type()->name());
    ASSERT_FALSE(listed.isEmpty());

    EXPECT_TRUE(waitUntil([&] {
        const QList<QString> values = loaded.values();
        return QSet<QString>(values.begin(), values.end()) == listed;
    }));
    for (const QString &type : listed)
        EXPECT_FALSE(services().modes().publicModesOfKettleType(type).value_or(QList<WorkModePtr>()).isEmpty())
            << type.toStdString();
}

} // namespace
