#include "support/CloudTest.h"

#include "support/CacheFolder.h"

#include <QTemporaryDir>

#include <memory>

namespace {
std::unique_ptr<devcloud::DevCloud> runningCloud;
}

QString useTemporaryDataFolder()
{
    static QTemporaryDir folder;
    // The lambda runs only on the first call, so the variable is set once, before anything reads
    // it.
    static const bool set = [] {
        qputenv("XDG_DATA_HOME", folder.path().toUtf8());
        return true;
    }();
    Q_UNUSED(set);
    return folder.path();
}

void CloudTest::SetUpTestSuite()
{
    useTemporaryDataFolder();
    CacheFolder::useTemporaryCacheHome();
}

void CloudTest::TearDownTestSuite() {}

void CloudTest::SetUp()
{
    runningCloud = std::make_unique<devcloud::DevCloud>();
    // A zero answer from listen() fails the test and stops its setup here.
    ASSERT_NE(runningCloud->listen(), 0) << "the REST stand-in could not listen on a loopback port";
    qputenv("KETTLE_REST_BASE_URL", runningCloud->baseUrl().toString().toUtf8());
    // Built after the address is set: the services' clients take it now.
    m_services = std::make_unique<TestServices>(kettleEnvironment());
}

void CloudTest::TearDown()
{
    m_services.reset();
    qunsetenv("KETTLE_REST_BASE_URL");
    runningCloud.reset();
}

devcloud::DevCloud &CloudTest::cloud()
{
    return *runningCloud;
}
