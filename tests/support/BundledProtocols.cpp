/*
 * Loads the bundle's protocol descriptions into the installed service when built.
 */
#include "support/BundledProtocols.h"

BundledProtocols::BundledProtocols()
{
    m_descs->createProtocolDescWithFile(QStringLiteral("ProtocolDescs"));
}
