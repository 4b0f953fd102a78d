#pragma once

#include <QString>

class ViewController;

// Opening a page the service names (goods, banners, tips, the product's
// site) in the web page screen, pushed on the presenter's navigation stack.
// Addresses come from the network: only http and https ones are opened;
// anything else (none, file:, javascript:, ...) is refused with a message.
class WebPage
{
public:
    static bool isOpenable(const QString &address);
    static void open(ViewController *presenter, const QString &title, const QString &address);
};
