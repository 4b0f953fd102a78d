#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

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

    // Ends a registration: removes it from where it was registered.
    using Registration = std::function<void()>;

    // Keeps the registration under the name; a registration kept there before
    // is ended.
    void keep(const QString &name, Registration registration);
    bool contains(const QString &name) const;
    // Ends the registration kept under the name and drops its entry.
    void end(const QString &name);
    bool isEmpty() const;

private:
    explicit CustomDictionary(QObject *object);

    QHash<QString, Registration> mMutableDictionary;
};
