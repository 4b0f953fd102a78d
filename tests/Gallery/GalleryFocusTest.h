#pragma once

class QWidget;

// Tabs once round the controls the keyboard reaches in window, as a keyboard
// user does, from wherever the focus is, and fails the test where the focus
// cannot be seen: at each stop the focused control, drawn before and after
// it takes the focus, must change somewhere by 3:1 or more (a ring, a
// caret, a selection; never a hue alone), and the focus must rest on a
// control a user sees: shown, in the window, not covered by something
// else, and not on an overlay (an alert, a sheet) that holds a control of
// its own. With a layer (an
// overlay, a popover), Tab must never lead out of it. The focus and the
// scroll areas' positions are put back afterwards, so that the screen goes
// on as it was.
void walkFocus(QWidget *window, const QWidget *layer = nullptr);

// Whether the focus has settled where the screen puts it: not on an
// overlay with controls of its own, which holds it only while it comes (a
// sheet gives it to its first action once in place).
bool focusSettled(const QWidget *window);

// What lies on top of window and holds the keyboard while it is shown: an
// overlay with controls of its own (an alert, a sheet) or a popover list;
// null when the screen itself is on top.
const QWidget *topLayer(const QWidget *window);
