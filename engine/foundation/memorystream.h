// Memory byte streams: ZMemoryOutputStream collects bytes in linked 16,352-byte blocks (so a
// writer can put its trailer in front of the data); ZMemoryInputStream reads from a caller's
// buffer. Both serve as plain streams and as byte-order aware streams.
#pragma once

#include "engine/foundation/bytestream.h"

class ZMemoryOutputStream : public ZOutputStreamBase, public IOutputStream {
public:
    static constexpr unsigned kBlockData = 16352;

    ZMemoryOutputStream();
    ~ZMemoryOutputStream() override;
    ZMemoryOutputStream(const ZMemoryOutputStream&) = delete;
    ZMemoryOutputStream& operator=(const ZMemoryOutputStream&) = delete;

    void WriteRaw(const char* src, unsigned n) override;
    void WriteChangeEndianness(const char* src, unsigned n, unsigned mask) override;
    void Write(const void* src, unsigned long n) override;
    // Writes every block's content in order to `out`.
    void CopyTo(ZOutputStream& out) const;

private:
    struct SBlock {
        SBlock* m_pNext;
        char m_aData[kBlockData];
    };

    void LinkBlock();

    SBlock* m_pFirst;
    SBlock* m_pLast;
    unsigned m_lUsed = 0;   // bytes used in the last block
};

class ZMemoryInputStream : public ZInputStreamBase, public IInputStream {
public:
    ZMemoryInputStream(const void* data, unsigned size);

    unsigned ReadRaw(char* dst, unsigned n) override;
    unsigned ReadChangeEndianness(char* dst, unsigned n, unsigned mask) override;
    long Read(void* dst, unsigned long n) override;

private:
    const char* m_pData;
    unsigned m_lSize;
    unsigned m_lPosition = 0;
};
