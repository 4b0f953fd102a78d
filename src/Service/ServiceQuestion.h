#pragma once

#include <QString>

// One question type of the after-sales service request: the number the
// service knows it by ("type") and the label the question picker offers.
class ServiceQuestion
{
public:
    ServiceQuestion(qint64 aid, const QString &name) : m_aid(aid), m_name(name) {}

    qint64 aid() const { return m_aid; }
    QString name() const { return m_name; }

private:
    qint64 m_aid;
    QString m_name;
};
