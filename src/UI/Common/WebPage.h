#pragma once

#include <QString>

#include <functional>

class ViewController;
class WebViewController;

// Opening a page the service names (goods, banners, tips, the product's
// site) in the web page screen, pushed on the presenter's navigation stack.
// Addresses come from the network: only http and https ones are loaded; an
// item without one (a tip with no article) opens the screen on a blank page,
// and any other address (file:, javascript:, ...) is refused with a message.
class WebPage
{
public:
    static bool isOpenable(const QString &address);
    // makePage makes the web page screen; it is called only for an address
    // that opens (or none) and a presenter on a navigation stack.
    static void open(ViewController *presenter, const std::function<WebViewController *()> &makePage,
                     const QString &title, const QString &address);
};
