#pragma once

#include "Service/Kettle.h"
#include "Service/WorkMode.h"
#include "UI/Foundation/AppWindow.h"
#include "devcloud/SimulatedKettle.h"
#include "support/BrokerCloudTest.h"

#include <QString>

#include <memory>

class NavigationController;
class SelectModeViewController;
class SwipeableCell;
class TestServices;
class ViewController;

// Tests of the mode screens against the REST stand-in (and a broker for
// the kettles' commands): the stand-in's demo user signed in, kettles
// added to the registry with their models' catalogues read, and a window
// holding a navigation stack.
class ModeScreenCloud : public BrokerCloudTest
{
public:
    // Signs the demo user (1000) in through the account service.
    static void signInDemoUser();
    // A kettle of guid added to the services' registry, made current, once
    // its model's catalogue (library and marks) has been read.
    static KettlePtr addKettle(TestServices &services, const QString &guid);
    // The catalogue's mode of code for the kettle's model.
    static WorkModePtr modeOf(const KettlePtr &kettle, qint64 code);
    // Clicks the mode selection's tab of that title.
    static void chooseTab(SelectModeViewController *screen, const QString &title);
    // The mode selection's mode row at row; null for none or the create row.
    static SwipeableCell *cellAt(const SelectModeViewController *screen, int row);

    // Demo kettles of the models with and without favourites.
    static const QString soupKettleGuid;   // 3433H
    static const QString kettleGuid;       // 3461H

protected:
    void SetUp() override;
    // A simulated kettle of guid on the broker, with the registry's device
    // channel open, once the kettle answers.
    devcloud::SimulatedKettle &simulate(const KettlePtr &kettle);

    void TearDown() override;

    // Shows root at the bottom of a new navigation stack in the window.
    NavigationController *show(ViewController *root);
    ViewController *topScreen() const;

    std::unique_ptr<devcloud::SimulatedKettle> sim;
    std::unique_ptr<AppWindow> window;
    NavigationController *navigation = nullptr;
};
