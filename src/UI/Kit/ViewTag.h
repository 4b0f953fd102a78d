#pragma once

class QWidget;

// Cells tell their parts apart by an integer "tag" property (set in their
// Designer forms), as the phone platform's views do.
class ViewTag
{
public:
    // The first descendant of root whose tag is tag, or none.
    static QWidget *viewWithTag(const QWidget *root, int tag);
};
