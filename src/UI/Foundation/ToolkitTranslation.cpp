/*
 * Loads Qt's own Chinese catalogue from Qt's translations folder into a QTranslator that the
 * application owns. The translator carries the catalogue's name as its object name, which is how
 * later calls see that it is already installed.
 */
#include "UI/Foundation/ToolkitTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {
// "qt" gathers Qt's modules' catalogues (qtbase, qtmultimedia, ...) and
// loads them with itself.
const QString kCatalogue = QStringLiteral("qt_zh_CN");
} // namespace

bool ToolkitTranslation::install(QCoreApplication &application)
{
    // A translator found under the catalogue's name means an earlier call installed it.
    if (application.findChild<QTranslator *>(kCatalogue, Qt::FindDirectChildrenOnly))
        return true;
    auto *translator = new QTranslator(&application);
    translator->setObjectName(kCatalogue);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(kCatalogue, folder) || !QCoreApplication::installTranslator(translator)) {
        qWarning("Qt's Chinese translations are missing from %s (Debian: qt6-translations-l10n): menus and dialogs "
                 "Qt draws itself speak English",
                 qPrintable(folder));
        // Deleting the failed translator keeps findChild from seeing it, so a later call tries
        // again.
        delete translator;
        return false;
    }
    return true;
}
