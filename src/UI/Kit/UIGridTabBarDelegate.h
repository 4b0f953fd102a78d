#pragma once

class UIGridTabBar;

// Hears which item of a grid tab bar was chosen.
class UIGridTabBarDelegate
{
public:
    virtual ~UIGridTabBarDelegate() = default;
    virtual void gridTabBarDidSelectIndex(UIGridTabBar *bar, unsigned index)
    {
        (void)bar;
        (void)index;
    }
};
