/*
 * Ties the male and female buttons into one CKSegmentHelper group, whose change block sets each
 * button's checked state. A click only emits tapped with the sex tapped; the owner must call
 * select to move the group. selectedSex reads the group, not the buttons.
 */
#include "UI/Login/SexSelector.h"

#include "UI/Foundation/BundleImage.h"

#include <QAbstractButton>
#include <QIcon>

namespace {
const QString kGroup = QStringLiteral("sex");
}

const QString SexSelector::kMale = QStringLiteral("男");
const QString SexSelector::kFemale = QStringLiteral("女");

SexSelector::SexSelector(QAbstractButton *male, QAbstractButton *female, QObject *parent)
    : QObject(parent), m_male(male), m_female(female)
{
    QIcon icon;
    icon.addPixmap(BundleImage::imageNamed(QStringLiteral("sex_uncheck")), QIcon::Normal, QIcon::Off);
    icon.addPixmap(BundleImage::imageNamed(QStringLiteral("sex_check")), QIcon::Normal, QIcon::On);
    for (QAbstractButton *button : {male, female}) {
        button->setIcon(icon);
        button->setCheckable(true);
        m_segHelper.addItemForGroupNameWithChangedBlock(button, kGroup, [](QObject *item, bool selected) {
            static_cast<QAbstractButton *>(item)->setChecked(selected);
        });
        // A click toggles a checkable button by itself; resetting it from the group undoes that,
        // so the checked state changes only through select.
        connect(button, &QAbstractButton::clicked, this, [this, button] {
            // The click toggled the button; the group's state decides.
            button->setChecked(CKSegmentHelper::isItemSelected(button));
            emit tapped(button == m_female ? kFemale : kMale);
        });
    }
}

void SexSelector::select(const QString &sex)
{
    // Any string other than kFemale, an empty one included, selects the male button.
    m_segHelper.selectItemForGroupName(sex == kFemale ? m_female.data() : m_male.data(), kGroup);
}

QString SexSelector::selectedSex() const
{
    // If the female button is gone (the QPointer is null) or not selected, the answer is kMale.
    return m_female && CKSegmentHelper::isItemSelected(m_female) ? kFemale : kMale;
}
