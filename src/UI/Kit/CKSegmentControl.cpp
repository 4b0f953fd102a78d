/*
 * Builds one checkable button per item in a row without margins or spacing, and registers each one
 * in the helper's group "segments". The group's callback keeps each button's checked state and
 * font in line with the helper's state. A click goes through setSelectedSegmentIndex and emits
 * valueChanged only when the index really changes. selectedSegmentIndex reads the state back from
 * the helper's attachments on the buttons.
 */
#include "UI/Kit/CKSegmentControl.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {
// Every control has its own helper, so one group name serves all its segments.
const QString kSegmentGroup = QStringLiteral("segments");
}

CKSegmentControl::CKSegmentControl(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("segmentControl"));
    m_titleFont = font();
    m_titleFont.setPixelSize(14);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void CKSegmentControl::setItems(const QStringList &items)
{
    // The old buttons are deleted and the group emptied first, so a second setItems leaves no
    // stale segment selectable.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_helper.removeAllItemsForGroupName(kSegmentGroup);
    m_items = items;
    for (int index = 0; index < items.size(); ++index) {
        auto *button = new QPushButton(items.at(index), this);
        button->setObjectName(QStringLiteral("segment%1").arg(index));
        button->setAccessibleName(items.at(index));
        button->setCheckable(true);
        button->setProperty("segment", true);
        m_buttons.append(button);
        layout()->addWidget(button);
        // Only buttons are added to this helper, so the cast holds.
        m_helper.addItemForGroupNameWithChangedBlock(button, kSegmentGroup, [this](QObject *item, bool selected) {
            auto *changed = static_cast<QPushButton *>(item);
            changed->setChecked(selected);
            restyle(changed);
        });
        restyle(button);
        // index is captured by value, so each button reports its own position.
        connect(button, &QPushButton::clicked, this, [this, index] {
            const int before = selectedSegmentIndex();
            setSelectedSegmentIndex(index);
            // A click on the segment that is already selected (before == index) emits nothing.
            if (before != index)
                emit valueChanged(index);
        });
    }
}

void CKSegmentControl::setTitleFont(const QFont &font)
{
    m_titleFont = font;
    for (QPushButton *button : std::as_const(m_buttons))
        restyle(button);
}

int CKSegmentControl::selectedSegmentIndex() const
{
    // The first selected button in row order; with no items this is -1.
    for (int index = 0; index < m_buttons.size(); ++index) {
        if (CKSegmentHelper::isItemSelected(m_buttons.at(index)))
            return index;
    }
    return -1;
}

void CKSegmentControl::setSelectedSegmentIndex(int index)
{
    // value() gives nullptr for an index out of range, such as -1 or 5 with three items, and then
    // every segment is unselected.
    m_helper.selectItemForGroupName(m_buttons.value(index), kSegmentGroup);
    // A click toggles a checkable button: the group has the last word.
    for (QPushButton *button : std::as_const(m_buttons))
        button->setChecked(CKSegmentHelper::isItemSelected(button));
}

void CKSegmentControl::restyle(QPushButton *button) const
{
    // Only the font is set here; the colours come from the style sheet.
    button->setFont(m_titleFont);
}
