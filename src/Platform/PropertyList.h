#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// Reads XML and binary property lists into a QVariant tree: dictionaries
// become QVariantMap, arrays QVariantList, strings QString, integers qint64
// (unsigned values above the signed range keep their bits), reals double,
// booleans bool, data QByteArray, dates QDateTime (UTC) and UIDs quint64.
class PropertyList
{
public:
    // The tree, or an invalid QVariant when the bytes are no property list or
    // nest deeper than maxDepth.
    static QVariant fromData(const QByteArray &data);
    // Reads a file (":/..." for the bundle); invalid when it cannot be read.
    static QVariant fromFile(const QString &path);

    static constexpr int maxDepth = 64;
};
