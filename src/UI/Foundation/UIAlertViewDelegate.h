#pragma once

class UIAlertView;

// Told which button of an alert was tapped: 0 the cancel button, 1 the other.
// The alert's tag() and its userinfo attachment (AlertViewUserinfo) tell the
// alerts of one delegate apart. The implementer is a QObject (UIAlertViewEx's
// delegate forms take nothing else).
class UIAlertViewDelegate
{
public:
    virtual ~UIAlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(UIAlertView *alertView, int buttonIndex) = 0;
};
