#pragma once

#include <QString>
#include <QStringList>
#include <QtMessageHandler>

// Records the Qt log lines of one category while it exists (from any thread),
// and still passes every line on to the previous handler.
class LogCapture
{
public:
    // The category that records the lines of every category.
    static inline const QString everyCategory = QStringLiteral("*");

    explicit LogCapture(const QString &category);
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const;
    bool contains(const QString &text) const;

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);
};
