/*
 * Keeps a running CRC-32 over the bytes written or read, so that a card file can carry its
 * checksum and be tested against it later. The writer takes its data through Write and is then
 * closed off by one call of Pad. IsValid needs a freshly opened stream and runs once, because it
 * moves both the read position and m_uCRC.
 */
#include "game/campaign/saves/mccrcstream.h"

#include "host/memcard.h"

#include <zlib.h>

#include <cstring>

void ZMCOutputStreamPadCRC::Write(const void* data, unsigned long size)
{
    ZMCOutputStream::Write(data, size);
    // zlib's crc32 returns its start value for a null buffer, so an empty write without data would
    // reset the running sum.
    if (size)
        m_uCRC = uint32_t(crc32(m_uCRC, static_cast<const Bytef*>(data), uInt(size)));
}

void ZMCOutputStreamPadCRC::Pad(int32_t size)
{
    static const unsigned char kZeros[4096] = {};
    // For a size of 8192 with 100 bytes written, 8088 zeros are missing and go out as 4096 and
    // 3992.
    int64_t missing = int64_t(size) - 4 - m_lWritten;
    while (missing > 0 && !m_bFailed) {
        const unsigned long n = missing > 4096 ? 4096ul : static_cast<unsigned long>(missing);
        Write(kZeros, n);
        missing -= int64_t(n);
    }
    const unsigned char word[4] = {uint8_t(m_uCRC), uint8_t(m_uCRC >> 8), uint8_t(m_uCRC >> 16), uint8_t(m_uCRC >> 24)};
    ZMCOutputStream::Write(word, 4);
}

ZMCCheckFileCRC::ZMCCheckFileCRC(int port, int slot, const char* name) : ZMCInputStream(port, slot, name)
{
    if (m_bFailed)
        return;
    unsigned char entry[64] = {};
    sceMcGetDir(port, slot, name, 0, 1, entry);
    int command = 0;
    int result = 0;
    sceMcSync(0, &command, &result);
    // Without a directory entry m_lFileSize stays -1, which IsValid reports as 2.
    if (result >= 1)
        std::memcpy(&m_lFileSize, entry + 16, 4);
}

long ZMCCheckFileCRC::Read(void* buffer, unsigned long size)
{
    const long n = ZMCInputStream::Read(buffer, size);
    if (!m_bFailed && n > 0)
        m_uCRC = uint32_t(crc32(m_uCRC, static_cast<const Bytef*>(buffer), uInt(n)));
    return n;
}

int ZMCCheckFileCRC::IsValid()
{
    const auto failure = [this] { return m_lLastError == -3 ? 1 : 2; };
    if (m_bFailed)
        return failure();
    if (m_lFileSize < 0)
        return 2;
    // A file too short for its CRC word is damaged, not a read of negative length.
    if (m_lFileSize < 4)
        return 1;
    unsigned char piece[4096];
    int32_t left = m_lFileSize - 4;
    while (left > 0) {
        const int32_t n = left > 4096 ? 4096 : left;
        Read(piece, unsigned(n));
        if (m_bFailed)
            return failure();
        left -= n;
    }
    unsigned char word[4];
    // The base Read keeps the stored word out of m_uCRC, which must cover only the bytes before
    // it.
    ZMCInputStream::Read(word, 4);
    if (m_bFailed)
        return failure();
    const uint32_t stored = uint32_t(word[0]) | uint32_t(word[1]) << 8 | uint32_t(word[2]) << 16 | uint32_t(word[3]) << 24;
    return stored == m_uCRC ? 0 : 1;
}
