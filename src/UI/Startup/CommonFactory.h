#pragma once

#include "UI/Common/CommonScenes.h"

class SceneRegistry;

// The scenes of "Common": the shared input screens (wheels for the bottom sheet, one field) and the web page.
class CommonFactory : public CommonScenes
{
public:
    explicit CommonFactory(SceneRegistry &registry);

    TextPickerViewController *textPicker() override;
    TimePickerViewController *timePicker() override;
    CostTimePickerViewController *costTimePicker() override;
    SingleInputViewController *singleInput() override;
    WebViewController *webPage() override;

private:
    SceneRegistry &m_registry;
};
