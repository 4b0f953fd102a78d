/*
 * Declares the "Mode" factory, which implements ModeScenes over a registry and services held by
 * reference. finishTimePicker takes the calendar the picker counts by, and each call returns a new
 * screen.
 */
#pragma once

#include "UI/Mode/ModeScenes.h"

class SceneRegistry;
class ScreenServices;

// The scenes of "Mode": the catalogue of work modes and own modes.
class ModeFactory : public ModeScenes
{
public:
    ModeFactory(SceneRegistry &registry, ScreenServices &services);

    CommonScenes &common() override;
    ModeInfoViewController *modeInfo() override;
    SearchModeViewController *searchMode() override;
    CustomMode1ViewController *customMode1() override;
    CustomMode2ViewController *customMode2() override;
    ModeAlertViewController *modeAlert() override;
    TimePickerViewController *finishTimePicker(const Calendar &calendar) override;

private:
    SceneRegistry &m_registry;
    ScreenServices &m_services;
};
