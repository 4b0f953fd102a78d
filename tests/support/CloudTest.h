#pragma once

#include "devcloud/DevCloud.h"
#include "support/SignalRecorder.h"

#include <gtest/gtest.h>

#include <QString>

// Base of test suites that talk to the REST stand-in: starts one DevCloud per
// suite on a free loopback port, points the application's REST base address
// (KETTLE_REST_BASE_URL) at it, forgets the requests of earlier tests and
// gives the process private data and cache folders (cookies, data cache).
class CloudTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static devcloud::DevCloud &cloud();

    // Subscribes and runs the event loop until the signal has ended.
    template<class T>
    static SignalRecorder<T> run(const Signal<T> &signal)
    {
        SignalRecorder<T> recorder(signal);
        EXPECT_TRUE(recorder.waitForEnd());
        return recorder;
    }
};

// Points the process's data folder (XDG_DATA_HOME) at a temporary folder,
// once per process, before anything has read it; answers the folder.
QString useTemporaryDataFolder();
