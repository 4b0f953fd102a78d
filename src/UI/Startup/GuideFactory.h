#pragma once

#include "UI/Guide/GuideScenes.h"

class SceneRegistry;

// The scene of "Guide": the first launch's pages.
class GuideFactory : public GuideScenes
{
public:
    explicit GuideFactory(SceneRegistry &registry);

    ViewController *login() override;
    ViewController *registerUser() override;
    CommonScenes &common() override;

private:
    SceneRegistry &m_registry;
};
