#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

class Param;

// A codec of packet parameters: one parameter to the bytes it occupies in a
// payload, and one parameter read back from a payload at an offset.
class ParamConverterDelegate
{
public:
    virtual ~ParamConverterDelegate() = default;

    // The parameter's bytes; empty when its value cannot be written.
    QByteArray paramValueToData(const Param &param) const
    {
        QByteArray data;
        appendParamValueToData(param, data);
        return data;
    }
    // Appends the parameter's bytes to a payload being built. False, with
    // nothing appended, when the value cannot be written as described (a
    // number outside its type's range would be cut to another number).
    virtual bool appendParamValueToData(const Param &param, QByteArray &data) const = 0;
    // Reads the parameter at the offset of the whole payload into its value
    // and returns the number of bytes it occupies; none, with the value left
    // as it was, when the payload holds fewer bytes than that from the offset.
    virtual std::optional<quint64> dataToParamValueFromDataStartIndex(Param &param, QByteArrayView data,
                                                                      quint64 startIndex) const = 0;
    // The number of bytes a parameter of this type and length occupies as
    // described (saturating instead of overflowing).
    virtual quint64 paramDataSize(const Param &param) const = 0;
};
