/*
 * Builds the services on the temporary folder's path and starts them at once.
 */
#include "support/TestServices.h"

TestServices::TestServices(KettleLink::Environment kettleEnvironment)
    : m_services(m_path, std::move(kettleEnvironment))
{
    m_services.start();
}
