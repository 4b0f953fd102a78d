#pragma once

class UIScrollTabBar;

// Hears which tab of a scroll tab bar was chosen; both bars' delegates may
// leave it out.
class UIScrollTabBarDelegate
{
public:
    virtual ~UIScrollTabBarDelegate() = default;
    virtual void scrollTabBarDidSelectIndex(UIScrollTabBar *bar, unsigned index)
    {
        (void)bar;
        (void)index;
    }
};
