/*
 * Checks the table-driven CRC-16/MODBUS code, reached through DataMabrel::mabrel_crc16 and the
 * free crc16 function, against known values and against a bit-at-a-time reference built here,
 * including inputs too long for a 16-bit length.
 */
#include "Utils/CRC/CRC16.h"
#include "Utils/Categories/DataMabrel.h"

#include <gtest/gtest.h>

namespace {

// Bit-at-a-time CRC-16/MODBUS, independent of the table-driven code.
quint16 bitwiseModbus(const QByteArray &data)
{
    // Start value; the empty case expects it back unchanged.
    quint16 crc = 0xFFFF;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

QByteArray pattern(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        data[i] = char((i * 131 + 7) % 251);
    return data;
}

TEST(CRC16Test, KnownValues)
{
    struct Case {
        QByteArray data;
        quint16 crc;
    };
    const Case cases[] = {
        {"123456789", 0x4B37},
        {"", 0xFFFF},
        {QByteArray(1, '\0'), 0x40BF},
        {QByteArray::fromHex("0103000000 01"), 0x0A84},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DataMabrel::mabrel_crc16(c.data), c.crc) << c.data.toHex().constData();
        EXPECT_EQ(crc16(reinterpret_cast<const quint8 *>(c.data.constData()), std::size_t(c.data.size())),
                  c.crc);
    }
}

TEST(CRC16Test, TablesHoldTheLowAndHighBytesOfEachEntry)
{
    // Entry 1 of the MODBUS table is 0xC0C1, entry 255 is 0x4040.
    EXPECT_EQ(c_crc_htalbe[1], 0xC1);
    EXPECT_EQ(c_crc_ltalbe[1], 0xC0);
    EXPECT_EQ(c_crc_htalbe[255], 0x40);
    EXPECT_EQ(c_crc_ltalbe[255], 0x40);
}

TEST(CRC16Test, CoversDataBeyondSixteenBitLengths)
{
    for (const qsizetype size : {qsizetype(1000), qsizetype(65535), qsizetype(65536), qsizetype(70001)}) {
        const QByteArray data = pattern(size);
        EXPECT_EQ(DataMabrel::mabrel_crc16(data), bitwiseModbus(data)) << size;
    }
    // Bytes past 65,535 change the result: nothing is cut off.
    const QByteArray data = pattern(70001);
    // 70001 taken modulo 65536 is 4465, so a length cut to 16 bits would make these two CRCs
    // equal.
    EXPECT_NE(DataMabrel::mabrel_crc16(data), DataMabrel::mabrel_crc16(data.first(70001 - 65536)));
}

} // namespace
