#pragma once

#include <QtGlobal>

#include <cstddef>

extern const quint8 c_crc_htalbe[256];
extern const quint8 c_crc_ltalbe[256];

// CRC-16/MODBUS: initial value 0xFFFF, input and output reflected, no final
// XOR. The length is a full size, so any amount of data is covered.
quint16 crc16(const quint8 *bytes, std::size_t length);
