#pragma once

class QCoreApplication;

// Qt's own words (a text field's menu, the file chooser, the buttons of its
// dialogs) in the application's language, Chinese, from the translations
// the system keeps for Qt (Debian: qt6-translations-l10n).
class ToolkitTranslation
{
public:
    // Installs them once into application; answers whether they are
    // installed. Logs how to install them when the system has none.
    static bool install(QCoreApplication &application);
};
