#pragma once

#include <QSqlQuery>
#include <QString>
#include <QThread>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace devcloud {

// Where the stand-in keeps what its users change (accounts, kettles, shares,
// own modes, marks, chat, uploaded pictures, the simulated kettles'
// settings): an SQLite database, in memory
// or in a data folder that outlives the process. The schema carries its
// version (SQLite's user_version); an older one is brought up to date, a
// newer one (written by a later stand-in) or a foreign file is refused.
//
// One connection, used on the thread that made the database: the stand-in's
// server answers every request on that thread. Statements take their values
// as bound parameters only, never spliced into the text.
class CloudDatabase
{
public:
    // The version this stand-in writes.
    static constexpr int schemaVersion = 2;
    // The database file inside a data folder.
    static constexpr const char *fileName = "devcloud.sqlite";

    // A database in memory, gone with the object.
    static std::unique_ptr<CloudDatabase> inMemory();
    // The database of a data folder (made when missing). reset: start from
    // an empty one. None, with the reason in error, when the folder or file
    // cannot be used.
    static std::unique_ptr<CloudDatabase> open(const QString &folder, bool reset, QString *error);

    ~CloudDatabase();
    CloudDatabase(const CloudDatabase &) = delete;
    CloudDatabase &operator=(const CloudDatabase &) = delete;

    // The schema was made just now: the endpoint families seed their demo
    // data (once in the life of a data folder).
    bool isNew() const { return m_new; }

    // Runs one statement with values bound to its "?" in order (a null text
    // as the empty one). A failed statement is logged and answers an
    // inactive query (no rows).
    QSqlQuery exec(const QString &sql, const QVariantList &values = {}) const;
    // The first column of the first row, or an invalid variant.
    QVariant value(const QString &sql, const QVariantList &values = {}) const;
    // The next number of a named sequence that starts at first; a number is
    // never handed out twice, also across restarts.
    qint64 next(const QString &sequence, qint64 first) const;

    // What is written while one lives is one transaction (seeding: one disk
    // sync, not hundreds); within another one, part of that.
    class Transaction
    {
    public:
        explicit Transaction(const CloudDatabase &database) : m_database(database) { m_database.begin(); }
        ~Transaction() { m_database.commit(); }
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;

    private:
        const CloudDatabase &m_database;
    };

private:
    explicit CloudDatabase(const QString &connectionName);
    bool prepare(const QString &path, QString *error);
    bool migrate(QString *error);
    void begin() const;
    void commit() const;

    QString m_connection;
    QThread *m_thread;
    bool m_new = false;
    mutable int m_depth = 0; // of nested transactions
};

} // namespace devcloud
