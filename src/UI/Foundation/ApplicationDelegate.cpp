#include "UI/Foundation/ApplicationDelegate.h"

#include "Platform/Installed.h"

// Returns whichever delegate start-up installed through Installed.
ApplicationDelegate &ApplicationDelegate::sharedDelegate()
{
    return Installed<ApplicationDelegate>::instance();
}
