#pragma once

#include <QList>
#include <QVariant>

#include <optional>
#include <type_traits>

// Bounds- and null-safe list operations. An index out of range or a missing
// object never fails: reads give a missing object, changes leave the list as
// it was and say so by returning false (or no list for the range removals).
//
// "Missing" is an invalid QVariant for variant lists and a null pointer for
// lists of pointers; other element types are always present.

template<typename T>
bool ckIsPresent(const T &object)
{
    if constexpr (std::is_same_v<T, QVariant>)
        return object.isValid();
    else if constexpr (requires { object == nullptr; })
        return object != nullptr;
    else
        return true;
}

// The object at the index, or a missing object (a default-constructed one:
// an invalid QVariant, a null pointer) when the index is not below the count.
template<typename T>
T safetyObjectAtIndex(const QList<T> &list, qsizetype index)
{
    return index >= 0 && index < list.size() ? list.at(index) : T();
}

// The receiver's objects followed by the other list's; none when the other
// list is missing.
template<typename T>
std::optional<QList<T>> safetyArrayByAddingObjectsFromArray(const QList<T> &list,
                                                            const std::optional<QList<T>> &other)
{
    if (!other)
        return std::nullopt;
    return list + *other;
}

// A list holding the object, or an empty list when the object is missing.
template<typename T>
QList<T> safetyArrayWithObject(const T &object)
{
    return ckIsPresent(object) ? QList<T>{object} : QList<T>();
}

template<typename T>
bool safetyAddObject(QList<T> &list, const T &object)
{
    if (!ckIsPresent(object))
        return false;
    list.append(object);
    return true;
}

template<typename T>
bool safetyAddObjectsFromArray(QList<T> &list, const std::optional<QList<T>> &other)
{
    if (!other)
        return false;
    list.append(*other);
    return true;
}

// Inserts a present object at the index, or appends it when the index is not
// below the count.
template<typename T>
bool safetyInsertObjectAtIndex(QList<T> &list, const T &object, qsizetype index)
{
    if (!ckIsPresent(object) || index < 0)
        return false;
    list.insert(qMin(index, list.size()), object);
    return true;
}

template<typename T>
bool safetyReplaceObjectAtIndexWithObject(QList<T> &list, qsizetype index, const T &object)
{
    if (!ckIsPresent(object) || index < 0 || index >= list.size())
        return false;
    list.replace(index, object);
    return true;
}

template<typename T>
bool safetyExchangeObjectAtIndexWithObjectAtIndex(QList<T> &list, qsizetype first, qsizetype second)
{
    if (first < 0 || second < 0 || first >= list.size() || second >= list.size())
        return false;
    list.swapItemsAt(first, second);
    return true;
}

template<typename T>
bool safetyRemoveObjectAtIndex(QList<T> &list, qsizetype index)
{
    if (index < 0 || index >= list.size())
        return false;
    list.removeAt(index);
    return true;
}

// Removes every occurrence of a present object.
template<typename T>
bool safetyRemoveObject(QList<T> &list, const T &object)
{
    return ckIsPresent(object) && list.removeAll(object) > 0;
}

// Removes the range when it lies wholly within the list and returns the
// removed objects in order (empty for an empty range); otherwise changes
// nothing and returns none.
template<typename T>
std::optional<QList<T>> safetyRemoveObjectsInRange(QList<T> &list, qsizetype location, qsizetype length)
{
    if (location < 0 || length < 0 || location > list.size() || length > list.size() - location)
        return std::nullopt;
    QList<T> removed = list.mid(location, length);
    list.remove(location, length);
    return removed;
}

// From the index to the end: an index equal to the count removes nothing and
// gives an empty list, an index above it gives none.
template<typename T>
std::optional<QList<T>> safetyRemoveObjectsFromIndex(QList<T> &list, qsizetype index)
{
    return safetyRemoveObjectsInRange(list, index, list.size() - index);
}

// Positions 0 to the index inclusive.
template<typename T>
std::optional<QList<T>> safetyRemoveObjectsBeforeIndex(QList<T> &list, qsizetype index)
{
    if (index < 0)
        return std::nullopt;
    return safetyRemoveObjectsInRange(list, 0, index + 1);
}
