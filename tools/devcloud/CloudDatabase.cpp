/*
 * Keeps one SQLite connection per database object, registered with Qt SQL under a unique name, and
 * brings the file's schema up to schemaVersion by running the steps() lists in order inside one
 * transaction. open() and inMemory() build the object and call prepare(), which opens the
 * connection and then runs migrate(); only after that are exec(), value(), next() and the
 * Transaction guard used. Every statement goes through exec(), on the thread that made the object,
 * with its values bound. begin() and commit() share a depth counter, so nested Transaction objects
 * make one SQLite transaction.
 */
#include "devcloud/CloudDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>

#include <atomic>

namespace devcloud {

namespace {

Q_LOGGING_CATEGORY(lcDatabase, "devcloud.database")

// The steps from each version to the next: steps[n] turns version n into
// n + 1. Version 0 is the empty file.
const QList<QStringList> &steps()
{
    // steps().at(version) must exist for every version below schemaVersion, so this list holds
    // exactly schemaVersion entries. A change goes into a new entry with schemaVersion raised: a
    // file already past an entry never runs it again, so editing an older entry reaches only files
    // made afterwards.
    static const QList<QStringList> all{
        {
            "CREATE TABLE sequences (name TEXT PRIMARY KEY, next INTEGER NOT NULL)",
            // Accounts: the password only as the MD5 the client sends; figure
            // names a picture of the stand-in or is an outside address.
            "CREATE TABLE accounts (user_id INTEGER PRIMARY KEY, account TEXT NOT NULL, password_md5 TEXT NOT NULL,"
            " nickname TEXT NOT NULL, gender TEXT NOT NULL, phone TEXT NOT NULL, email TEXT NOT NULL,"
            " figure TEXT NOT NULL)",
            "CREATE TABLE third_binds (user_id INTEGER NOT NULL, type INTEGER NOT NULL, third_id TEXT NOT NULL,"
            " nickname TEXT NOT NULL, PRIMARY KEY (user_id, type))",
            "CREATE TABLE sessions (token TEXT PRIMARY KEY, user_id INTEGER NOT NULL)",
            "CREATE TABLE tickets (ticket TEXT PRIMARY KEY, user_id INTEGER NOT NULL)",
            "CREATE TABLE verify_codes (phone TEXT PRIMARY KEY, code TEXT NOT NULL)",
            "CREATE TABLE code_times (phone TEXT NOT NULL, sent_ms INTEGER NOT NULL)",
            "CREATE TABLE push_tokens (token TEXT PRIMARY KEY, user_id INTEGER NOT NULL)",
            "CREATE TABLE app_ids (install_key TEXT PRIMARY KEY, app_id TEXT NOT NULL)",
            // Lists keep the order rows were added in (rowid).
            "CREATE TABLE devices (guid TEXT PRIMARY KEY, type TEXT NOT NULL, name TEXT NOT NULL,"
            " owner_id INTEGER NOT NULL)",
            "CREATE TABLE bindings (user_id INTEGER NOT NULL, guid TEXT NOT NULL, deleted INTEGER NOT NULL,"
            " PRIMARY KEY (user_id, guid))",
            "CREATE TABLE share_codes (code TEXT PRIMARY KEY, guid TEXT NOT NULL)",
            // An own mode's record is the service's JSON object.
            "CREATE TABLE own_modes (code INTEGER PRIMARY KEY, owner_id INTEGER NOT NULL,"
            " device_type TEXT NOT NULL, record TEXT NOT NULL)",
            "CREATE TABLE marks (mark INTEGER NOT NULL, user_id INTEGER NOT NULL, code INTEGER NOT NULL,"
            " PRIMARY KEY (mark, user_id, code))",
            "CREATE TABLE chat_messages (user_id TEXT NOT NULL, post_time INTEGER NOT NULL,"
            " user_type INTEGER NOT NULL, message TEXT NOT NULL)",
            "CREATE INDEX chat_by_user ON chat_messages (user_id, post_time)",
            "CREATE TABLE service_requests (user_id TEXT NOT NULL, device_guid TEXT NOT NULL, type INTEGER NOT NULL,"
            " remarks TEXT NOT NULL)",
            "CREATE TABLE pictures (name TEXT PRIMARY KEY, content_type TEXT NOT NULL, bytes BLOB NOT NULL)",
        },
        {
            // What each simulated kettle keeps while switched off.
            "CREATE TABLE kettle_settings (guid TEXT PRIMARY KEY, default_mode INTEGER NOT NULL,"
            " keep_warm_temp INTEGER NOT NULL, light INTEGER NOT NULL, key_sound INTEGER NOT NULL,"
            " prompt_sound INTEGER NOT NULL)",
        },
    };
    return all;
}

QString newConnectionName()
{
    // Qt SQL registers connections process-wide by name, and adding a name already in use replaces
    // that connection, so each object takes its own name from a counter that is safe to use from
    // any thread.
    static std::atomic<int> count{0};
    return QStringLiteral("devcloud-%1").arg(count++);
}

} // namespace

CloudDatabase::CloudDatabase(const QString &connectionName)
    : m_connection(connectionName), m_thread(QThread::currentThread())
{
}

CloudDatabase::~CloudDatabase()
{
    // A stand-in left for the process's exit (a global of a test) outlives
    // Qt SQL's own globals: the connection then goes with the process.
    if (!QCoreApplication::instance())
        return;
    // Passing false returns the registered connection without opening it; the temporary handle
    // ends with this statement, before removeDatabase.
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
}

std::unique_ptr<CloudDatabase> CloudDatabase::inMemory()
{
    std::unique_ptr<CloudDatabase> database(new CloudDatabase(newConnectionName()));
    QString error;
    // Each ":memory:" connection has its own private database; failing to make one ends the
    // process, so this never returns null.
    if (!database->prepare(QStringLiteral(":memory:"), &error))
        qFatal("devcloud: no database in memory: %s", qPrintable(error));
    return database;
}

std::unique_ptr<CloudDatabase> CloudDatabase::open(const QString &folder, bool reset, QString *error)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot make the data folder %1").arg(folder);
        return nullptr;
    }
    const QString path = QDir(folder).filePath(QLatin1String(fileName));
    if (reset) {
        // The main file goes together with its WAL, shared-memory and rollback journal files, so
        // no leftover journal is applied to the fresh file; a missing file is skipped, one that
        // cannot be removed stops the open.
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
            if (QFile::exists(path + suffix) && !QFile::remove(path + suffix)) {
                *error = QStringLiteral("cannot remove %1").arg(path + suffix);
                return nullptr;
            }
        }
    }
    std::unique_ptr<CloudDatabase> database(new CloudDatabase(newConnectionName()));
    // prepare fills error itself; the unique_ptr frees the half-made object.
    if (!database->prepare(path, error))
        return nullptr;
    return database;
}

bool CloudDatabase::prepare(const QString &path, QString *error)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(path);
    // Another stand-in on the same folder waits for a write to finish.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        *error = QStringLiteral("cannot open %1: %2").arg(path, db.lastError().text());
        return false;
    }
    return migrate(error);
}

bool CloudDatabase::migrate(QString *error)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    QSqlQuery query(db);
    // The first read also tells a file that is no database at all.
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        *error = QStringLiteral("%1 is not a database: %2").arg(db.databaseName(), query.lastError().text());
        return false;
    }
    const int version = query.value(0).toInt();
    // A file whose schema is newer than schemaVersion is refused untouched rather than used with
    // tables this code does not know.
    if (version > schemaVersion) {
        *error = QStringLiteral("%1 was written by a newer stand-in (schema %2; this one knows up to %3):"
                                " use another data folder or start afresh with --reset")
                     .arg(db.databaseName())
                     .arg(version)
                     .arg(schemaVersion);
        return false;
    }
    // A user_version of 0 with any table present cannot be this code's file, because each
    // migration sets the version in the same transaction as its tables.
    if (version == 0 && value(QStringLiteral("SELECT count(*) FROM sqlite_master")).toInt() > 0) {
        *error = QStringLiteral("%1 holds tables of another program: use another data folder or start afresh"
                                " with --reset")
                     .arg(db.databaseName());
        return false;
    }
    // Already up to date: nothing runs and isNew() stays false.
    if (version == schemaVersion)
        return true;
    db.transaction();
    // Runs only the missing steps: a file at version 1 gets just steps[1], an empty one steps[0]
    // and then steps[1].
    for (int from = version; from < schemaVersion; ++from) {
        for (const QString &statement : steps().at(from)) {
            if (!query.exec(statement)) {
                *error = QStringLiteral("cannot bring %1 to schema %2: %3")
                             .arg(db.databaseName())
                             .arg(from + 1)
                             .arg(query.lastError().text());
                // The rollback undoes the statements already run, so the file keeps its old
                // version and its old tables.
                db.rollback();
                return false;
            }
        }
    }
    // PRAGMA takes no bound parameter; the number is ours.
    query.exec(QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion));
    // The version is written in the same transaction as the tables, so the file holds either the
    // old schema with the old version or the new schema with the new one.
    if (!db.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(db.databaseName(), db.lastError().text());
        return false;
    }
    // Only a file made from nothing counts as new: one brought up from version 1 keeps its data
    // and is not seeded again.
    m_new = version == 0;
    return true;
}

QSqlQuery CloudDatabase::exec(const QString &sql, const QVariantList &values) const
{
    // The connection belongs to the thread that made the object, and a Qt SQL connection may only
    // be used on its own thread.
    Q_ASSERT(QThread::currentThread() == m_thread);
    QSqlQuery query(QSqlDatabase::database(m_connection));
    // Forward-only: rows are read once with next(), so Qt need not keep the earlier ones.
    query.setForwardOnly(true);
    // A statement that fails to prepare still gets its values but is not executed; the warning and
    // an inactive query follow.
    bool ok = query.prepare(sql);
    for (const QVariant &value : values) {
        // A null text is stored as the empty text: texts are never NULL here.
        const bool nullText = value.typeId() == QMetaType::QString && value.toString().isNull();
        // Text columns are declared NOT NULL, so a null QString such as an absent parameter is
        // stored as "" instead of failing the statement.
        query.addBindValue(nullText ? QVariant(QLatin1String("")) : value);
    }
    ok = ok && query.exec();
    if (!ok)
        qCWarning(lcDatabase) << "statement failed:" << sql << query.lastError().text();
    return query;
}

QVariant CloudDatabase::value(const QString &sql, const QVariantList &values) const
{
    QSqlQuery query = exec(sql, values);
    // No row and a failed statement both give an invalid QVariant, which reads as 0 or as empty
    // text through toInt or toString.
    return query.next() ? query.value(0) : QVariant();
}

qint64 CloudDatabase::next(const QString &sequence, qint64 first) const
{
    // INSERT OR IGNORE creates the row with first only once; later calls keep the stored value.
    // For example next("users", 1000) on a new file returns 1000 and stores 1001, and the
    // following call returns 1001.
    exec(QStringLiteral("INSERT OR IGNORE INTO sequences (name, next) VALUES (?, ?)"), {sequence, first});
    const qint64 number = value(QStringLiteral("SELECT next FROM sequences WHERE name = ?"), {sequence}).toLongLong();
    exec(QStringLiteral("UPDATE sequences SET next = ? WHERE name = ?"), {number + 1, sequence});
    return number;
}

void CloudDatabase::begin() const
{
    // Only the outermost begin opens an SQLite transaction; inner ones only raise the depth.
    if (m_depth++ == 0)
        QSqlDatabase::database(m_connection).transaction();
}

void CloudDatabase::commit() const
{
    // Only the call that brings the depth back to 0 commits: with two nested Transactions the
    // depth goes 1, 2, 1, 0, and the commit comes at the last step.
    if (--m_depth == 0 && !QSqlDatabase::database(m_connection).commit())
        qCWarning(lcDatabase) << "commit failed:" << QSqlDatabase::database(m_connection).lastError().text();
}

} // namespace devcloud
