#pragma once

#include <QList>

class ImageView;
class QBoxLayout;
class QListWidget;
class ViewController;
class KettleType;

// How the mode lists (selection and search) look in their two uses. Browsing
// runs the screen under a see-through bar over the kettle model's
// background, the rows half-white; picking keeps the opaque bar and the plain
// background.
class ModeListAppearance
{
public:
    // Called as the screen comes into view: the bar's look, the content's
    // distance from the top (the bar's height when the screen runs under it)
    // and the background picture.
    static void apply(ViewController *screen, bool browsing, const KettleType *type, ImageView *background,
                      QBoxLayout *content);
    // The rows' background in this use.
    static void styleList(QListWidget *list, bool browsing);
};
