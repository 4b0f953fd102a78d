#pragma once

class Calendar;
class CommonScenes;
class CustomMode1ViewController;
class CustomMode2ViewController;
class ModeAlertViewController;
class ModeInfoViewController;
class SearchModeViewController;
class TimePickerViewController;

// The screens that the work mode catalogue's screens open, each new and owned
// by the caller, made with the services it uses. Start-up implements it.
class ModeScenes
{
public:
    virtual ~ModeScenes() = default;

    // The shared screens (pickers, one field, the web page).
    virtual CommonScenes &common() = 0;

    // One mode's detail, to mark it or start it on the current kettle.
    virtual ModeInfoViewController *modeInfo() = 0;
    // The catalogue searched by name, browsing or picking like the list it was opened from.
    virtual SearchModeViewController *searchMode() = 0;
    // The editor of an own heating mode (every model but the soak-and-stew one).
    virtual CustomMode1ViewController *customMode1() = 0;
    // The editor of an own soak-and-stew mode, in three stages.
    virtual CustomMode2ViewController *customMode2() = 0;
    // The sheet asking whether to edit or delete an own mode.
    virtual ModeAlertViewController *modeAlert() = 0;
    // The time of day an appointment has the work done by; "today" is calendar's, the one the detail
    // counts the appointment by (not owned; outlives the picker).
    virtual TimePickerViewController *finishTimePicker(const Calendar &calendar) = 0;
};
