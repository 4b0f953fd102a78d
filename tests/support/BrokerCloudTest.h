#pragma once

#include "support/CloudTest.h"
#include "support/MosquittoBroker.h"

#include <memory>

// A REST stand-in suite that also runs a broker of its own, with the
// application's broker settings pointing at it (the kettle registry's
// device channel connects there).
class BrokerCloudTest : public CloudTest
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    static MosquittoBroker &broker();
};
