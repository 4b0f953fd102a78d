/*
 * Keeps the bundled protocols from the test program's start to its end.
 */
#include "support/BundledProtocolsEnvironment.h"

void BundledProtocolsEnvironment::SetUp()
{
    m_protocols.emplace();
}

void BundledProtocolsEnvironment::TearDown()
{
    m_protocols.reset();
}
