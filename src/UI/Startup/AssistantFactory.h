#pragma once

#include "UI/Assistant/AssistantScenes.h"

class SceneRegistry;
class ScreenServices;

// The scenes of "Assistant": the after-sales chat and service request, store, coupons, sharing the application and about.
class AssistantFactory : public AssistantScenes
{
public:
    AssistantFactory(SceneRegistry &registry, ScreenServices &services);

    CommonScenes &common() override;
    AfterSaleViewController *afterSale() override;
    CouponsViewController *coupons() override;
    ShareViewController *share() override;

private:
    SceneRegistry &m_registry;
    ScreenServices &m_services;
};
