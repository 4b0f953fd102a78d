#pragma once

#include "Communication/Packet/ProtocolDescs.h"
#include "Platform/Installed.h"

// The protocol descriptions of the bundle, loaded and installed for the life
// of the object (a test, a suite, a benchmark), as start-up installs them for
// the application. Packets built meanwhile find their descriptions here.
class BundledProtocols
{
public:
    BundledProtocols();

    ProtocolDescs &descs() { return *m_descs; }

private:
    InstalledService<ProtocolDescs> m_descs;
};
