// Libraries that only some screens need cost nothing until such a screen
// opens: start-up and the main screen map none of Qt WebEngine, Qt
// Multimedia, ZXing-C++ and libqrencode. The first page (a goods' page of the
// store) loads the engine, and its helper processes end once the page screen
// is gone; the QR code scanner (which asks for the cameras) loads Qt
// Multimedia.
//
// The checks read this process's own mappings: no journey that runs before
// this one in the binary opens a web page, plays a sound, opens a screen
// that asks for a camera or reads or draws a QR code (the libraries, once
// loaded, stay).
#include "Journey/JourneyTest.h"

#include "UI/Common/MallCell.h"
#include "UI/Assistant/MallViewController.h"
#include "UI/Device/ConfigExistKettleViewController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Kit/ViewTag.h"

#include <QDir>
#include <QPushButton>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

// Whether a library whose name starts so is mapped into this process.
bool mapped(const std::string &library)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("/" + library) != std::string::npos)
            return true;
    }
    return false;
}

bool webEngineMapped()
{
    return mapped("libQt6WebEngine");
}

bool multimediaMapped()
{
    return mapped("libQt6Multimedia");
}

bool qrCodesMapped()
{
    return mapped("libZXing") || mapped("libqrencode");
}

// The web engine's helper processes (QtWebEngineProcess) below this
// process, ended ones not yet reaped aside.
int engineProcesses()
{
    struct Process
    {
        pid_t parent;
        bool engine;
    };
    std::map<pid_t, Process> processes;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        std::ifstream stat("/proc/" + entry.toStdString() + "/stat");
        std::string line;
        std::getline(stat, line);
        // "pid (name) state parent ...": the name may hold spaces and brackets.
        const auto open = line.find('(');
        const auto close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 2 > line.size())
            continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        // The kernel keeps the first 15 bytes of the name.
        const bool engine = line.compare(open + 1, close - open - 1, "QtWebEngineProc") == 0;
        if (state != 'Z')
            processes[pid] = {parent, engine};
    }
    int count = 0;
    for (const auto &[pid, process] : processes) {
        if (!process.engine)
            continue;
        for (pid_t above = process.parent; above > 1;) {
            if (above == getpid()) {
                ++count;
                break;
            }
            const auto found = processes.find(above);
            above = found == processes.end() ? 0 : found->second.parent;
        }
    }
    return count;
}

class WebPage : public JourneyTest
{
};

TEST_F(WebPage, TheEngineLoadsWithTheFirstPageAndMultimediaWithTheScanner)
{
    EXPECT_FALSE(webEngineMapped()) << "at the launch screen";
    EXPECT_FALSE(multimediaMapped()) << "at the launch screen";
    EXPECT_FALSE(qrCodesMapped()) << "at the launch screen";
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    EXPECT_FALSE(webEngineMapped()) << "at the main screen";
    EXPECT_FALSE(multimediaMapped()) << "at the main screen";
    EXPECT_FALSE(qrCodesMapped()) << "at the main screen";
    EXPECT_EQ(engineProcesses(), 0);

    // A goods' page from the store.
    ASSERT_NO_FATAL_FAILURE(openSideMenuEntry(2, QStringLiteral("MallViewController")));
    auto *store = qobject_cast<MallViewController *>(screenOnTop());
    ASSERT_TRUE(waitUntil([&] { return !store->cells().isEmpty(); }));
    QWidget *details = ViewTag::viewWithTag(store->cells().first(), 40);
    ASSERT_NE(details, nullptr);
    click(details);
    ASSERT_TRUE(waitForScreen(QStringLiteral("WebViewController")));
    EXPECT_TRUE(waitUntil([] { return webEngineMapped(); }));
    EXPECT_TRUE(waitUntil([] { return engineProcesses() > 0; })) << "the page is drawn by the engine's processes";

    ASSERT_NO_FATAL_FAILURE(goBack(QStringLiteral("MallViewController")));
    EXPECT_TRUE(waitUntil([] { return engineProcesses() == 0; }, 15000)) << engineProcesses() << " still running";
    EXPECT_FALSE(multimediaMapped()) << "a web page needs no sounds and no cameras";
    ASSERT_NO_FATAL_FAILURE(goBack(QStringLiteral("MainViewController")));

    // The kettle list's add button, an existing kettle: the form maps
    // nothing more; its scan button opens the scanner, which asks for the
    // cameras.
    ASSERT_NO_FATAL_FAILURE(openSideMenuEntry(1, QStringLiteral("KettleListViewController")));
    click(screenOnTop()->navigationItem()->rightBarButtonItem());
    ASSERT_NO_FATAL_FAILURE(chooseInSheet(QStringLiteral("添加已有壶")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("ConfigExistKettleViewController")));
    EXPECT_FALSE(multimediaMapped()) << "at the form for an existing kettle";
    click(qobject_cast<ConfigExistKettleViewController *>(screenOnTop())->btnScan());
    ASSERT_TRUE(waitForScreen(QStringLiteral("ScanQrViewController")));
    // Loaded on the cameras' own thread, soon after.
    EXPECT_TRUE(waitUntil([] { return multimediaMapped(); }));
}

} // namespace
