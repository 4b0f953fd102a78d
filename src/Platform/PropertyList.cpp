/*
 * Parses property-list bytes with libplist and then walks the node tree recursively into Qt
 * variants. Each libplist allocation is held by a unique_ptr with a matching deleter, so every
 * early return releases it. An unsupported node type, oversized data or nesting beyond maxDepth
 * fails the whole conversion, and fromData reports that as an invalid QVariant.
 */
#include "Platform/PropertyList.h"

#include <QDateTime>
#include <QFile>

#include <plist/plist.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>

namespace {

// Deleter that frees an entire plist tree through its root.
struct PlistFree
{
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// Deleter for the strings and buffers the libplist getters hand over to the caller.
struct CFree
{
    void operator()(char *text) const { std::free(text); }
};
using CText = std::unique_ptr<char, CFree>;

// Seconds from 1970-01-01 to the property-list epoch 2001-01-01 (UTC).
constexpr qint64 plistEpochOffset = 978307200;

// Failure is returned as nullopt rather than an invalid QVariant, so a failed child is never
// mistaken for a value. The root is depth 0 and each array or dictionary level adds one, so a
// value at depth 65 fails the tree.
std::optional<QVariant> convert(plist_t node, int depth)
{
    if (depth > PropertyList::maxDepth)
        return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return QVariant(value != 0);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // Values above the qint64 range keep their bits and read as negative: 2^64-1 becomes -1.
        return QVariant(static_cast<qint64>(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return QVariant(value);
    }
    case PLIST_STRING: {
        char *raw = nullptr;
        plist_get_string_val(node, &raw);
        const CText text(raw);
        return QVariant(QString::fromUtf8(text.get()));
    }
    case PLIST_DATA: {
        char *raw = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &raw, &length);
        const CText bytes(raw);
        // Guards the narrowing to qsizetype, where a larger length would turn negative.
        if (length > uint64_t(std::numeric_limits<qsizetype>::max()))
            return std::nullopt;
        return QVariant(QByteArray(bytes.get(), qsizetype(length)));
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        // Example: 0 seconds and 500000 microseconds give (978307200 + 0) * 1000 + 500 =
        // 978307200500 ms, half a second after 2001-01-01 UTC. Parts smaller than a millisecond
        // are truncated.
        const qint64 ms = (plistEpochOffset + seconds) * 1000 + microseconds / 1000;
        return QVariant(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return QVariant(static_cast<quint64>(value));
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t size = plist_array_get_size(node);
        for (uint32_t i = 0; i < size; ++i) {
            // One failed item fails the whole array, not just its own slot.
            const auto item = convert(plist_array_get_item(node, i), depth + 1);
            if (!item)
                return std::nullopt;
            list.append(*item);
        }
        return QVariant(list);
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        for (;;) {
            char *rawKey = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iter, &rawKey, &value);
            // The key is wrapped before the end check so that it is released on every step,
            // including the last.
            const CText key(rawKey);
            if (value == nullptr)
                break;
            const auto item = convert(value, depth + 1);
            if (!item) {
                // The iterator is released on this early return as well as after the loop.
                std::free(iter);
                return std::nullopt;
            }
            // QVariantMap::insert replaces an existing key, so with a repeated key the later value
            // is kept.
            map.insert(QString::fromUtf8(key.get()), *item);
        }
        std::free(iter);
        return QVariant(map);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

QVariant PropertyList::fromData(const QByteArray &data)
{
    // Empty input never reaches libplist, and the size must fit the 32-bit length that
    // plist_from_memory takes.
    if (data.isEmpty() || data.size() > qsizetype(std::numeric_limits<uint32_t>::max()))
        return QVariant();
    plist_t raw = nullptr;
    plist_from_memory(data.constData(), static_cast<uint32_t>(data.size()), &raw);
    const PlistPtr root(raw);
    // The parser's return code is not read; a null root alone marks a failure.
    if (!root)
        return QVariant();
    return convert(root.get(), 0).value_or(QVariant());
}

QVariant PropertyList::fromFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives the same invalid QVariant as unparsable bytes.
    if (!file.open(QIODevice::ReadOnly))
        return QVariant();
    return fromData(file.readAll());
}
