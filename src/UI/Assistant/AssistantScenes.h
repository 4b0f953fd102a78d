#pragma once

class AfterSaleViewController;
class CommonScenes;
class CouponsViewController;
class ShareViewController;

// The screens that the after-sales, store, coupons, sharing and about screens
// open, each new and owned by the caller, made with the services it uses.
// Start-up implements it.
class AssistantScenes
{
public:
    virtual ~AssistantScenes() = default;

    // The shared screens (pickers, one field, the web page).
    virtual CommonScenes &common() = 0;

    // The service request form the chat opens.
    virtual AfterSaleViewController *afterSale() = 0;
    // One goods' coupon, from the store's coupon button.
    virtual CouponsViewController *coupons() = 0;
    // Recommending the application to friends, from the about screen.
    virtual ShareViewController *share() = 0;
};
