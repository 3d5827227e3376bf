// CRC-32 framed byte streams. The content is cut into frames of
//   CRC (4) | 16,384 data bytes | length (4)
// with little-endian numbers; the CRC is zlib's crc32 over the data bytes continued over the
// length field. Every frame but the last holds 16,384 content bytes; the last one holds fewer
// (0 when the content is a multiple of 16,384) and zero padding.
#pragma once

#include "engine/foundation/bytestream.h"

class ZCRCOutputStream : public IOutputStream {
public:
    static constexpr unsigned kBlock = 16384;

    explicit ZCRCOutputStream(IOutputStream& target);
    // Writes the last frame (always, even when it holds nothing).
    ~ZCRCOutputStream() override;
    ZCRCOutputStream(const ZCRCOutputStream&) = delete;
    ZCRCOutputStream& operator=(const ZCRCOutputStream&) = delete;

    void Write(const void* src, unsigned long n) override;

private:
    void WriteFrame();

    IOutputStream* m_pTarget;
    unsigned m_lCount = 0;   // bytes in the current block
    unsigned m_lTotal = 0;   // bytes written in all
    unsigned m_lCRC = 0;
    unsigned m_lLength = 0;
    unsigned char m_aBlock[kBlock];
};

// Read delivers the content; -1 for a frame that is cut short, fails its CRC or states a
// length above 16,384 (and for every read after that); 0 once the last frame is used up.
class ZCRCInputStream : public IInputStream {
public:
    static constexpr unsigned kBlock = 16384;

    explicit ZCRCInputStream(IInputStream& source);

    long Read(void* dst, unsigned long n) override;

private:
    bool ReadFrame();

    IInputStream* m_pSource;
    unsigned m_lPosition = kBlock;
    unsigned m_lCRC = 0;
    unsigned m_lLength = 0;
    unsigned char m_aBlock[kBlock];
    unsigned char m_bLastBlock = 0;
    unsigned char m_bEnd = 0;
    unsigned char m_bDamaged = 0;
};
