#pragma once

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QString>

// The named-message registrations of one listening object, kept as a child
// of it. Destroying it (with its object, or on purpose) ends every
// registration it keeps.
class CustomDictionary : public QObject
{
    Q_OBJECT

public:
    // The object's dictionary, or null when it has none.
    static CustomDictionary *of(QObject *object);
    static CustomDictionary *make(QObject *object);
    ~CustomDictionary() override;

    // Keeps the registration under the name; a registration kept there before
    // is ended.
    void keep(const QString &name, const QMetaObject::Connection &registration);
    bool contains(const QString &name) const;
    // Ends the registration kept under the name and drops its entry.
    void end(const QString &name);
    bool isEmpty() const;

private:
    explicit CustomDictionary(QObject *object);

    QHash<QString, QMetaObject::Connection> mMutableDictionary;
};
