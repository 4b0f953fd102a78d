/*
 * Checks that QrCodesLoader finds the QR plugin built with the program. It also checks that a
 * missing path or a file that is not a shared library makes load return null and log exactly one
 * warning that starts with the fixed text naming what is lost.
 */
#include "Utils/QREncode/QrCodesLoader.h"

#include "support/LogCapture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(QrCodesLoaderTest, LoadsTheBuildsPlugin)
{
    EXPECT_NE(QrCodesLoader::instance(), nullptr);
}

// Without its plugin the program goes on and says what is lost, first.
TEST(QrCodesLoaderTest, WarnsWhenThePluginCannotBeLoaded)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The file has the plugin's own name but holds plain text, so loading fails on its contents,
    // not on its absence.
    const QString notALibrary = folder.filePath(QStringLiteral("libqrcodeplugin.so"));
    QFile file(notALibrary);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a shared library\n");
    file.close();

    // The first path sits in a folder that was never created and the second exists but is no
    // library; both must give the same single warning.
    for (const QString &plugin : {folder.filePath(QStringLiteral("missing/libqrcodeplugin.so")), notALibrary}) {
        const LogCapture log{LogCapture::everyCategory};
        EXPECT_EQ(QrCodesLoader::load(plugin), nullptr) << plugin.toStdString();
        const QStringList warnings = log.lines().filter(QStringLiteral("QR codes can be neither read nor drawn: "));
        ASSERT_EQ(warnings.size(), 1) << log.lines().join(u'\n').toStdString();
        EXPECT_TRUE(warnings.first().startsWith(QStringLiteral("QR codes can be neither read nor drawn: ")))
            << warnings.first().toStdString();
    }
}

} // namespace
