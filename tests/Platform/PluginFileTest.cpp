#include "Platform/PluginFile.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Installed or copied, a program looks beside itself and in the installed
// layout only: a build folder that happens to remain is no part of it.
TEST(PluginFileTest, AProgramOutsideTheBuildFolderLooksOnlyWhereItLies)
{
    struct Case
    {
        const char *program;
        QStringList folders;
    };
    const Case cases[] = {
        {"/opt/kettle/bin/kettle", {"/opt/kettle/bin", "/opt/kettle/lib/kettle/plugins"}},
        {"/home/u/kettle/kettle", {"/home/u/kettle", "/home/u/lib/kettle/plugins"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PluginFile::folders(QString::fromUtf8(c.program)), c.folders) << c.program;
}

// The test binaries lie inside the build folder, beside none of the
// plugins: they find the build's.
TEST(PluginFileTest, AProgramOfTheBuildFolderFindsTheBuildsPlugins)
{
    const QString program = PluginFile::programPath();
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    const QStringList folders = PluginFile::folders(program);
    ASSERT_EQ(folders.size(), 3) << folders.join(u' ').toStdString();
    const QString plugin = PluginFile::locate(QStringLiteral("mosquittoplugin"));
    EXPECT_EQ(QFileInfo(plugin).absolutePath(), folders.last());
    EXPECT_TRUE(QFileInfo::exists(plugin));
    // Found nowhere: the first place looked, for the loader's error to name.
    EXPECT_EQ(PluginFile::locate(QStringLiteral("nosuchplugin")),
              QDir(folders.first()).filePath(QStringLiteral("libnosuchplugin.so")));
}

} // namespace
