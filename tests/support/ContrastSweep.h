#pragma once

#include <QString>

class QWidget;

// The contrast sweep, run on every picture the gallery takes: every text a
// user reads in window (each visible label, button title and text field's
// text or placeholder) is measured over its whole box against what the
// window draws behind it there, the worst pixel counting; so are the marks
// that must stand out (a kettle's connection icon, a progress track over
// its whole length, a switch's edges). The text is told from what is behind
// it by drawing the place twice, with the text and without it. Each text
// under 4.5:1 and each mark under 3:1 fails the test, named with the
// picture. Texts drawn by the web engine cannot be measured: the pictures
// that show a web page are listed in the sweep, and a page anywhere else
// fails it.
void sweepContrast(QWidget *window, const QString &picture);
