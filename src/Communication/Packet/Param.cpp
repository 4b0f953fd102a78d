/*
 * Maps a parameter's type name to its kind once, at construction or in setType. A parameter gets
 * its own copy of the shared attributes only when a setter changes one, so the other copies keep
 * the old values.
 */
#include "Communication/Packet/Param.h"

namespace {

Param::Kind kindOfType(const QString &type)
{
    // The comparison is case-sensitive, so "Int" or "uint8" yields Unknown.
    static const std::pair<const QString *, Param::Kind> kinds[] = {
        {&INT_TYPE, Param::Kind::Int},       {&UINT_TYPE, Param::Kind::UInt},
        {&SHORT_TYPE, Param::Kind::Short},   {&USHORT_TYPE, Param::Kind::UShort},
        {&LONG_TYPE, Param::Kind::Long},     {&ULONG_TYPE, Param::Kind::ULong},
        {&FLOAT_TYPE, Param::Kind::Float},   {&DOUBLE_TYPE, Param::Kind::Double},
        {&BYTE_TYPE, Param::Kind::Byte},     {&STRING_TYPE, Param::Kind::String},
    };
    for (const auto &[name, kind] : kinds) {
        if (type == *name)
            return kind;
    }
    return Param::Kind::Unknown;
}

} // namespace

Param::Param()
{
    // Every default-constructed parameter shares this one empty set of attributes.
    static const auto empty = std::make_shared<const Info>();
    m_info = empty;
}

Param::Param(const QString &key, const QString &name, const QString &type, quint64 length)
    : m_info(std::make_shared<const Info>(Info{key, name, type, kindOfType(type), length}))
{
}

Param::Info &Param::ownInfo()
{
    // Each call copies, even when no other parameter shares the attributes. The copy is held as
    // non-const so that it can be written through the returned reference.
    auto own = std::make_shared<Info>(*m_info);
    m_info = own;
    return *own;
}

void Param::setKey(const QString &key)
{
    ownInfo().key = key;
}

void Param::setName(const QString &name)
{
    ownInfo().name = name;
}

void Param::setType(const QString &type)
{
    Info &info = ownInfo();
    info.type = type;
    // The kind is recomputed together with the type, so the two never disagree.
    info.kind = kindOfType(type);
}

void Param::setLength(quint64 length)
{
    ownInfo().length = length;
}
