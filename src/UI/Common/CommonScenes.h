#pragma once

class CostTimePickerViewController;
class SingleInputViewController;
class TextPickerViewController;
class TimePickerViewController;
class WebViewController;

// The shared screens, made for a feature's screen that opens one: each new,
// owned by the caller.
class CommonScenes
{
public:
    virtual ~CommonScenes() = default;

    virtual TextPickerViewController *textPicker() = 0;
    virtual TimePickerViewController *timePicker() = 0;
    virtual CostTimePickerViewController *costTimePicker() = 0;
    virtual SingleInputViewController *singleInput() = 0;
    virtual WebViewController *webPage() = 0;
};
