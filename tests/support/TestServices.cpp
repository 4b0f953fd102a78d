#include "support/TestServices.h"

TestServices::TestServices()
{
    m_services.start();
}
