#pragma once

#include "support/BundledProtocols.h"

#include <gtest/gtest.h>

#include <optional>

// BundledProtocols for a whole test program, for test files whose packets
// (the LAN text packets among them) are built in plain tests:
//   ::testing::AddGlobalTestEnvironment(new BundledProtocolsEnvironment);
class BundledProtocolsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;

private:
    std::optional<BundledProtocols> m_protocols;
};
