#include "support/BrokerCloudTest.h"

#include "support/CacheFolder.h"

#include "support/ScopedEnvironment.h"

namespace {
std::unique_ptr<MosquittoBroker> runningBroker;
// The application's broker settings, pointing at it while the suite runs.
std::unique_ptr<ScopedEnvironment> brokerSettings;
}

void BrokerCloudTest::SetUpTestSuite()
{
    // Setting the cache home is idempotent, so the base class's own call repeats nothing.
    CacheFolder::useTemporaryCacheHome();
    ASSERT_NO_FATAL_FAILURE(CloudTest::SetUpTestSuite());
    runningBroker = std::make_unique<MosquittoBroker>();
    ASSERT_TRUE(runningBroker->start());
    brokerSettings = std::make_unique<ScopedEnvironment>();
    runningBroker->useForApplication(*brokerSettings);
}

void BrokerCloudTest::TearDownTestSuite()
{
    // The settings go before the broker they point at.
    brokerSettings.reset();
    runningBroker.reset();
    CloudTest::TearDownTestSuite();
}

MosquittoBroker &BrokerCloudTest::broker()
{
    return *runningBroker;
}
