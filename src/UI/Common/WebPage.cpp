/*
 * Checks an address and pushes a web page screen for it onto the presenter's navigation stack.
 */
#include "UI/Common/WebPage.h"

#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Common/WebViewController.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"

#include <QCoreApplication>

bool WebPage::isOpenable(const QString &address)
{
    // A blank or all-space address is accepted (it opens a blank page); any other address must
    // give a non-empty http or https URL with a host, so "javascript:x" is refused.
    return address.trimmed().isEmpty() || !WebViewController::pageUrlForString(address).isEmpty();
}

void WebPage::open(ViewController *presenter, const std::function<WebViewController *()> &makePage,
                   const QString &title, const QString &address)
{
    if (!isOpenable(address)) {
        UIAlertViewEx::show(QCoreApplication::translate("WebPage", "无法打开这个网页"));
        return;
    }
    NavigationController *navigation = presenter ? presenter->navigationController() : nullptr;
    // Without a navigation stack, nothing happens and makePage is never called.
    if (!navigation)
        return;
    WebViewController *page = makePage();
    page->navigationItem()->setTitle(title);
    // The raw address is passed on; the screen checks it again when it loads.
    page->setUrlString(address);
    navigation->pushViewController(page, true);
}
