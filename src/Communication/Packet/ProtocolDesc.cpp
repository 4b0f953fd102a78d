/*
 * Builds a protocol description from a property-list tree: its text attributes, a parameter codec
 * chosen by class name, and packet descriptions. The packet descriptions are kept both in file
 * order and in a hash by command code. Lookups by code use the hash, and lookups by packet key
 * scan the list. Everything is filled in by the constructor and only read afterwards.
 */
#include "Communication/Packet/ProtocolDesc.h"

#include "Communication/Packet/Converter/ParamConverter.h"
#include "Platform/PropertyList.h"
#include "Utils/CKKit/CKCategory/AutoConvertValue.h"

#include <functional>

namespace {

// Codec classes by name: the property list names the class to use.
std::shared_ptr<const ParamConverterDelegate> createParamConverter(const QString &className)
{
    using Factory = std::function<std::shared_ptr<const ParamConverterDelegate>()>;
    // Only "ParamConverter" is known; any other name, including an empty one, gives null.
    static const std::pair<QString, Factory> factories[] = {
        {QStringLiteral("ParamConverter"), [] { return std::make_shared<const ParamConverter>(); }},
    };
    for (const auto &[name, factory] : factories) {
        if (name == className)
            return factory();
    }
    return nullptr;
}

// A text entry, or a null text when the entry is missing or not text.
QString textValue(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    // Only a string entry counts. A cmd written as the integer 12 yields a null text, so that
    // description gets no command code and cannot be found by code.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

Param paramFromTree(const QVariantMap &tree)
{
    const qint64 length = integerValue(tree.value(QStringLiteral("length")));
    // A length that is not above zero is stored as 0.
    return Param(textValue(tree, QStringLiteral("key")), textValue(tree, QStringLiteral("name")),
                 textValue(tree, QStringLiteral("type")), length > 0 ? quint64(length) : 0);
}

std::shared_ptr<const PacketDesc> packetDescFromTree(const QVariantMap &tree)
{
    auto desc = std::make_shared<PacketDesc>();
    desc->setKey(textValue(tree, QStringLiteral("key")));
    desc->setName(textValue(tree, QStringLiteral("name")));
    desc->setCmd(textValue(tree, QStringLiteral("cmd")));
    // A missing params entry converts to an empty list, which gives a description with no
    // parameters.
    const QVariantList params = tree.value(QStringLiteral("params")).toList();
    for (const QVariant &param : params)
        desc->addParam(paramFromTree(param.toMap()));
    return desc;
}

// The first description whose attribute equals the text; a missing
// attribute matches nothing.
std::shared_ptr<const PacketDesc> firstPacketDescWith(const QList<std::shared_ptr<const PacketDesc>> &descs,
                                                      const QString &(PacketDesc::*attribute)() const, const QString &text)
{
    for (const auto &desc : descs) {
        // Calls the given getter, key() or cmd(), on the description through the member pointer.
        const QString &value = (*desc.*attribute)();
        // The null check keeps a null search text from matching descriptions that lack the
        // attribute.
        if (!value.isNull() && value == text)
            return desc;
    }
    return nullptr;
}

} // namespace

ProtocolDesc::ProtocolDesc(const QString &file)
    : ProtocolDesc(PropertyList::fromFile(QStringLiteral(":/%1.plist").arg(file)).toMap())
{
}

ProtocolDesc::ProtocolDesc(const QVariantMap &tree)
    : m_key(textValue(tree, QStringLiteral("key"))),
      m_name(textValue(tree, QStringLiteral("name"))),
      m_paramConverterClass(textValue(tree, QStringLiteral("paramConverter"))),
      m_paramConverter(createParamConverter(m_paramConverterClass))
{
    const QVariantList packetDescs = tree.value(QStringLiteral("packetDescs")).toList();
    for (const QVariant &packetDesc : packetDescs) {
        auto desc = packetDescFromTree(packetDesc.toMap());
        // The first description of a code is the one found by it.
        if (!desc->cmd().isNull() && !m_packetDescsByCmd.contains(desc->cmd()))
            m_packetDescsByCmd.insert(desc->cmd(), desc);
        // Every description goes into the list, so one shadowed in the hash by an earlier code can
        // still be found by key. With two descriptions of cmd "12", both stay listed and the hash
        // holds the first.
        m_packetDescs.append(std::move(desc));
    }
}

std::shared_ptr<const ParamConverterDelegate> ProtocolDesc::dataConverter() const
{
    // When the stored codec is null, it creates one again from the same class name.
    return m_paramConverter ? m_paramConverter : createParamConverter(m_paramConverterClass);
}

std::shared_ptr<const PacketDesc> ProtocolDesc::packetDescForCmdCode(const QString &cmd) const
{
    // By index: every packet built and every packet read looks its code up.
    return m_packetDescsByCmd.value(cmd);
}

std::shared_ptr<const PacketDesc> ProtocolDesc::packetForKey(const QString &key) const
{
    // This is a linear scan in file order, so the first of duplicate keys wins.
    return firstPacketDescWith(m_packetDescs, &PacketDesc::key, key);
}
