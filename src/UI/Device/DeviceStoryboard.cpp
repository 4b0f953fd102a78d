#include "UI/Device/DeviceStoryboard.h"

#include "Service/Kettle.h"
#include "Service/User.h"
#include "Service/UserManager.h"
#include "UI/Device/AddKettleViewController.h"
#include "UI/Startup/SceneRegistry.h"

ViewController *DeviceStoryboard::instantiate(const char *identifier)
{
    return SceneRegistry::instantiateViewControllerWithIdentifierForStoryboardName(QLatin1String(identifier),
                                                                                  QStringLiteral("Device"));
}

void DeviceStoryboard::pushAddNewKettle(ViewController *from, const QString &guid)
{
    auto kettle = std::make_shared<Kettle>();
    kettle->setGuid(guid);
    if (const std::shared_ptr<User> user = UserManager::defaultInstance().currentUser()) {
        kettle->setOwnerId(user->userId());
        kettle->setOwnerName(user->detailName());
    }
    auto *add = scene<AddKettleViewController>("AddKettleViewController");
    add->setKettle(kettle);
    from->push(add);
}
