#pragma once

#include <QString>
#include <QVariant>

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
// "byte" lengths it counts bytes. Copies share the value, as values do.
class Param
{
public:
    // The type name read once into a tag, so that the codec does not compare
    // texts for every parameter of every packet.
    enum class Kind { Int, UInt, Short, UShort, Long, ULong, Float, Double, Byte, String, Unknown };

    Param() = default;
    Param(const QString &key, const QString &name, const QString &type, quint64 length);

    QString key() const { return m_key; }
    void setKey(const QString &key) { m_key = key; }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString type() const { return m_type; }
    void setType(const QString &type);
    Kind kind() const { return m_kind; }
    quint64 length() const { return m_length; }
    void setLength(quint64 length) { m_length = length; }
    const QVariant &value() const { return m_value; }
    void setValue(const QVariant &value) { m_value = value; }

private:
    QString m_key;
    QString m_name;
    QString m_type;
    Kind m_kind = Kind::Unknown;
    quint64 m_length = 0;
    QVariant m_value;
};
