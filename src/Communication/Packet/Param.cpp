#include "Communication/Packet/Param.h"

Param::Param(const QString &key, const QString &name, const QString &type, quint64 length)
    : m_key(key), m_name(name), m_length(length)
{
    setType(type);
}

void Param::setType(const QString &type)
{
    static const std::pair<const QString *, Kind> kinds[] = {
        {&INT_TYPE, Kind::Int},       {&UINT_TYPE, Kind::UInt},     {&SHORT_TYPE, Kind::Short},
        {&USHORT_TYPE, Kind::UShort}, {&LONG_TYPE, Kind::Long},     {&ULONG_TYPE, Kind::ULong},
        {&FLOAT_TYPE, Kind::Float},   {&DOUBLE_TYPE, Kind::Double}, {&BYTE_TYPE, Kind::Byte},
        {&STRING_TYPE, Kind::String},
    };
    m_type = type;
    m_kind = Kind::Unknown;
    for (const auto &[name, kind] : kinds) {
        if (type == *name)
            m_kind = kind;
    }
}
