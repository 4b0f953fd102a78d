#pragma once

#include "Communication/Packet/Converter/ParamConverterDelegate.h"

#include <QVariantList>

class QVariant;

// The codec of the binary cloud payload's parameters. Scalars are written
// little-endian with the widths of DataConverter.
//
// Encoding: "string" writes the value's text padded with NULs to the length
// (no value: only NULs; a longer text whole; a non-ASCII text nothing);
// numeric types write every element of the value (a list, or the one value)
// and zeros up to the length; "byte" of length 1 writes one byte, other
// lengths write the byte data padded with 0x00; an unknown type writes
// nothing. Numbers are converted to the parameter's type, integers truncated
// towards zero; an integer that then lies outside the type's range (300 for
// a byte, -1 for an unsigned type) is refused rather than cut.
//
// Decoding: "string" gives the text with its NULs (none when a byte is not
// ASCII); numeric types give a number for length 1, otherwise a list; "byte"
// gives a number for length 1, otherwise byte data; an unknown type leaves
// the value and occupies nothing.
class ParamConverter : public ParamConverterDelegate
{
public:
    bool appendParamValueToData(const Param &param, QByteArray &data) const override;
    std::optional<quint64> dataToParamValueFromDataStartIndex(Param &param, QByteArrayView data,
                                                              quint64 startIndex) const override;
    quint64 paramDataSize(const Param &param) const override;

    // The value itself when it is a list, otherwise a one-element list, or an
    // empty list when there is no value.
    static QVariantList getParamValueArray(const Param &param);
};
