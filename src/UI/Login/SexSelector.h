#pragma once

#include "UI/Kit/CKSegmentHelper.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractButton;

// The two sex buttons of the profile screens as one radio group "sex" (tag
// 10 "男", tag 20 "女"), each showing "sex_uncheck" or, selected,
// "sex_check". The selection is the screen's state: a tap announces the sex
// tapped; the screen selects it (or keeps the old one) itself.
class SexSelector : public QObject
{
    Q_OBJECT
public:
    static const QString kMale;   // "男"
    static const QString kFemale; // "女"

    SexSelector(QAbstractButton *male, QAbstractButton *female, QObject *parent = nullptr);

    // "女" selects the female button, anything else the male one.
    void select(const QString &sex);
    QString selectedSex() const;

signals:
    void tapped(const QString &sex);

private:
    QPointer<QAbstractButton> m_male;
    QPointer<QAbstractButton> m_female;
    CKSegmentHelper m_segHelper;
};
