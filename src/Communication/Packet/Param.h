#pragma once

#include <QString>
#include <QVariant>

#include <memory>

// The type names of packet parameters, compared by text.
inline const QString INT_TYPE = QStringLiteral("int");
inline const QString UINT_TYPE = QStringLiteral("uint");
inline const QString SHORT_TYPE = QStringLiteral("short");
inline const QString USHORT_TYPE = QStringLiteral("ushort");
inline const QString LONG_TYPE = QStringLiteral("long");
inline const QString ULONG_TYPE = QStringLiteral("ulong");
inline const QString FLOAT_TYPE = QStringLiteral("float");
inline const QString DOUBLE_TYPE = QStringLiteral("double");
inline const QString BYTE_TYPE = QStringLiteral("byte");
inline const QString STRING_TYPE = QStringLiteral("string");

// One packet parameter: its name in the protocol, a label, its type name and
// length, and its value (invalid until set). For the numeric types and for
// "byte" of length 1 the length counts elements, for "string" and other
// "byte" lengths it counts bytes.
//
// Copies share the value, as values do, and the four descriptive attributes,
// which a packet never changes: copying a description's parameters into every
// packet then costs one reference each.
class Param
{
public:
    // The type name read once into a tag, so that the codec does not compare
    // texts for every parameter of every packet.
    enum class Kind { Int, UInt, Short, UShort, Long, ULong, Float, Double, Byte, String, Unknown };

    Param();
    Param(const QString &key, const QString &name, const QString &type, quint64 length);

    const QString &key() const { return m_info->key; }
    void setKey(const QString &key);
    const QString &name() const { return m_info->name; }
    void setName(const QString &name);
    const QString &type() const { return m_info->type; }
    void setType(const QString &type);
    Kind kind() const { return m_info->kind; }
    quint64 length() const { return m_info->length; }
    void setLength(quint64 length);
    const QVariant &value() const { return m_value; }
    void setValue(QVariant value) { m_value = std::move(value); }

private:
    struct Info
    {
        QString key;
        QString name;
        QString type;
        Kind kind = Kind::Unknown;
        quint64 length = 0;
    };

    // A copy of the attributes for this parameter alone, to change.
    Info &ownInfo();

    std::shared_ptr<const Info> m_info;
    QVariant m_value;
};
