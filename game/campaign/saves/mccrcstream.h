// Memory-card files of a fixed length ending in a CRC word: the data, zero bytes up to the
// chosen size less four, then the CRC-32 of everything before it as a little-endian word.
#pragma once

#include "host/memcardstream.h"

#include <cstdint>

class ZMCOutputStreamPadCRC : public ZMCOutputStream {
public:
    ZMCOutputStreamPadCRC(int port, int slot, const char* name) : ZMCOutputStream(port, slot, name) {}
    void Write(const void* data, unsigned long size) override;
    // Zero bytes until size - 4 bytes are written in all, then the CRC word.
    void Pad(int32_t size);

    uint32_t m_uCRC = 0;
};

class ZMCCheckFileCRC : public ZMCInputStream {
public:
    ZMCCheckFileCRC(int port, int slot, const char* name);
    long Read(void* buffer, unsigned long size) override;
    // 0 valid, 1 damaged, 2 unreadable.
    int IsValid();

    uint32_t m_uCRC = 0;
    int32_t m_lFileSize = -1;
};
