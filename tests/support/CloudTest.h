#pragma once

#include "devcloud/DevCloud.h"
#include "support/SignalRecorder.h"
#include "support/TestServices.h"

#include <gtest/gtest.h>

#include <QString>

// Base of test suites that talk to the REST stand-in. Each test gets a
// stand-in of its own (its demo state as seeded) on a free loopback port,
// the application's REST base address (KETTLE_REST_BASE_URL) pointing at it,
// and the application's services of its own (TestServices: a fresh data
// cache, nobody signed in, the registry not started), built after the
// address is set; both go when the test ends. The process gets a private
// data folder (cookies).
class CloudTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    TestServices &services() { return *m_services; }
    // What the services' kettles work in (scheduler, application state); a
    // suite puts in its own.
    virtual KettleLink::Environment kettleEnvironment() { return {}; }

    static devcloud::DevCloud &cloud();

    // Subscribes and runs the event loop until the signal has ended.
    template<class T>
    static SignalRecorder<T> run(const Signal<T> &signal)
    {
        SignalRecorder<T> recorder(signal);
        EXPECT_TRUE(recorder.waitForEnd());
        return recorder;
    }

private:
    std::unique_ptr<TestServices> m_services;
};

// Points the process's data folder (XDG_DATA_HOME) at a temporary folder,
// once per process, before anything has read it; answers the folder.
QString useTemporaryDataFolder();
