/*
 * Searches every descendant of root, as findChildren lists them, for the first whose integer "tag"
 * property equals tag.
 */
#include "UI/Kit/ViewTag.h"

#include <QVariant>
#include <QWidget>

QWidget *ViewTag::viewWithTag(const QWidget *root, int tag)
{
    if (!root)
        return nullptr;
    for (QWidget *child : root->findChildren<QWidget *>()) {
        const QVariant value = child->property("tag");
        if (value.isValid() && value.toInt() == tag)
            return child;
    }
    return nullptr;
}
