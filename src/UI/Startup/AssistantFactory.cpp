/*
 * Registers the six "Assistant" scenes with the registry and returns the typed ones other screens
 * ask for. Each registration is a lambda that captures the factory and asks ScreenServices for the
 * services only when the screen is made, so a screen gets whatever the services answer at that
 * moment. Screens handed *this reach common() and the other accessors through it. Each accessor
 * goes back through the registry by name, so the screen it returns also carries its identifier as
 * object name.
 */
#include "UI/Startup/AssistantFactory.h"

#include "Platform/SocialClient.h"
#include "Service/ChatMessageManager.h"
#include "Service/KettleManager.h"
#include "Service/SaleManager.h"
#include "UI/Assistant/AboutViewController.h"
#include "UI/Assistant/AfterSaleViewController.h"
#include "UI/Assistant/CouponsViewController.h"
#include "UI/Assistant/FeedbackViewController.h"
#include "UI/Assistant/MallViewController.h"
#include "UI/Assistant/ShareViewController.h"
#include "UI/Startup/SceneRegistry.h"
#include "UI/Startup/ScreenServices.h"

AssistantFactory::AssistantFactory(SceneRegistry &registry, ScreenServices &services)
    : m_registry(registry), m_services(services)
{
    // Feedback, after-sales, store and about receive the factory; coupons and sharing receive only
    // services.
    registry.addScene("Assistant", "FeedbackViewController",
                      [this] { return new FeedbackViewController(m_services.chat(), m_services.images(), *this); });
    registry.addScene("Assistant", "AfterSaleViewController",
                      [this] { return new AfterSaleViewController(m_services.chat(), m_services.kettles(), *this); });
    registry.addScene("Assistant", "CouponsViewController", [this] {
        return new CouponsViewController(m_services.sale(), m_services.social(), m_services.qrCodes());
    });
    registry.addScene("Assistant", "MallViewController",
                      [this] { return new MallViewController(m_services.sale(), m_services.images(), *this); });
    registry.addScene("Assistant", "AboutViewController", [this] { return new AboutViewController(*this); });
    registry.addScene("Assistant", "ShareViewController",
                      [this] { return new ShareViewController(m_services.social()); });
}

CommonScenes &AssistantFactory::common()
{
    return m_registry.common();
}

AfterSaleViewController *AssistantFactory::afterSale()
{
    return m_registry.instantiate<AfterSaleViewController>("AfterSaleViewController", "Assistant");
}

CouponsViewController *AssistantFactory::coupons()
{
    return m_registry.instantiate<CouponsViewController>("CouponsViewController", "Assistant");
}

ShareViewController *AssistantFactory::share()
{
    return m_registry.instantiate<ShareViewController>("ShareViewController", "Assistant");
}
