#pragma once

class SwipeableCell;

// Hears a swipeable row's buttons and its opening and closing, so that a
// list keeps at most one row open.
class SwipeableCellDelegate
{
public:
    virtual ~SwipeableCellDelegate() = default;
    virtual void buttonDeleteAction(SwipeableCell *cell) = 0;
    virtual void buttonEditAction(SwipeableCell *cell) = 0;
    virtual void cellDidOpen(SwipeableCell *cell) = 0;
    virtual void cellDidClose(SwipeableCell *cell) = 0;
};
