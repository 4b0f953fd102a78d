#include "support/BrokerCloudTest.h"

#include "support/CacheFolder.h"

namespace {
std::unique_ptr<MosquittoBroker> runningBroker;
}

void BrokerCloudTest::SetUpTestSuite()
{
    CacheFolder::useTemporaryCacheHome();
    ASSERT_NO_FATAL_FAILURE(CloudTest::SetUpTestSuite());
    runningBroker = std::make_unique<MosquittoBroker>();
    ASSERT_TRUE(runningBroker->start());
    runningBroker->useForApplication();
}

void BrokerCloudTest::TearDownTestSuite()
{
    runningBroker.reset();
    CloudTest::TearDownTestSuite();
}

MosquittoBroker &BrokerCloudTest::broker()
{
    return *runningBroker;
}
