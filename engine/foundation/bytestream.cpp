/*
 * Moves bytes between plain streams and the serializer's numbers through a fixed buffer, reversing
 * byte order on request. The base-class number calls pick the raw or the reversing virtual from
 * m_bReverse; both virtuals share one buffer and position, so they can be mixed freely. Buffered
 * output reaches the target when the buffer fills, before a large write, or on FlushBuffer, which
 * the destructor also calls, so the target must outlive the adaptor.
 */
#include "engine/foundation/bytestream.h"

#include "engine/foundation/fataltrap.h"

#include <cstring>

void ByteStreamCheckMask(unsigned n, unsigned mask)
{
    // The first test passes masks of the form 2^i - 1; n & mask is then the remainder of n by mask
    // + 1. With mask 3, n = 12 passes and n = 10 traps, since byte 8 would map to index 11, past
    // the end.
    if ((mask & (mask + 1)) != 0 || (n & mask) != 0) {
        ZFatalTrap("byte order reversal of %u bytes with mask %u", n, mask);
    }
}

char* ByteStreamReadBlock(ZInputStreamBase& in, unsigned n)
{
    constexpr unsigned kFirstChunk = 65536;
    unsigned capacity = n < kFirstChunk ? n : kFirstChunk;
    char* block = new char[capacity + 1];
    unsigned done = 0;
    for (;;) {
        unsigned got = in.ReadRaw(block + done, capacity - done);
        done += got;
        // A short read means the stream has ended. For n = 0 nothing is read and the result is a
        // block holding just the terminator.
        if (done != capacity) {
            delete[] block;
            return nullptr;
        }
        if (done == n) {
            break;
        }
        // Comparing with n / 2 keeps the doubling from overflowing or passing n: for n = 150000
        // the capacity goes 65536, 131072, 150000.
        unsigned grown = capacity > n / 2 ? n : capacity * 2;
        char* bigger = new char[grown + 1];
        std::memcpy(bigger, block, done);
        delete[] block;
        block = bigger;
        capacity = grown;
    }
    block[n] = '\0';
    return block;
}

bool ZInputStreamBase::ReadNumber(void* dst, unsigned size)
{
    char* bytes = static_cast<char*>(dst);
    if (m_bReverse && size > 1) {
        return ReadChangeEndianness(bytes, size, size - 1) == size;
    }
    return ReadRaw(bytes, size) == size;
}

bool ZInputStreamBase::ReadNumbers32(void* dst, unsigned count)
{
    char* bytes = static_cast<char*>(dst);
    unsigned n = count * 4;
    if (m_bReverse) {
        return ReadChangeEndianness(bytes, n, 3) == n;
    }
    return ReadRaw(bytes, n) == n;
}

void ZOutputStreamBase::WriteNumber(const void* src, unsigned size)
{
    const char* bytes = static_cast<const char*>(src);
    if (m_bReverse && size > 1) {
        WriteChangeEndianness(bytes, size, size - 1);
    } else {
        WriteRaw(bytes, size);
    }
}

void ZOutputStreamBase::WriteNumbers32(const void* src, unsigned count)
{
    const char* bytes = static_cast<const char*>(src);
    if (m_bReverse) {
        WriteChangeEndianness(bytes, count * 4, 3);
    } else {
        WriteRaw(bytes, count * 4);
    }
}

ZInputStream::ZInputStream(IInputStream& source, bool reverse) : m_pSource(&source)
{
    m_bReverse = reverse ? 1 : 0;
}

bool ZInputStream::ReadNextBlock()
{
    long got = m_pSource->Read(m_aBuffer, kBufferSize);
    m_lPosition = 0;
    // Negative counts become 0 and oversized ones are cut to the buffer, so m_lFill stays a valid
    // bound for m_aBuffer.
    m_lFill = got > 0 ? static_cast<unsigned>(got > static_cast<long>(kBufferSize) ? kBufferSize : got) : 0;
    return m_lFill != 0;
}

unsigned ZInputStream::ReadRaw(char* dst, unsigned n)
{
    unsigned done = 0;
    while (done < n) {
        if (m_lPosition >= m_lFill && !ReadNextBlock()) {
            break;
        }
        unsigned take = m_lFill - m_lPosition;
        if (take > n - done) {
            take = n - done;
        }
        std::memcpy(dst + done, m_aBuffer + m_lPosition, take);
        m_lPosition += take;
        done += take;
    }
    return done;
}

unsigned ZInputStream::ReadChangeEndianness(char* dst, unsigned n, unsigned mask)
{
    ByteStreamCheckMask(n, mask);
    unsigned k = 0;
    while (k < n) {
        if (m_lPosition >= m_lFill && !ReadNextBlock()) {
            break;
        }
        // With mask 3, stream bytes 0 1 2 3 land at 3 2 1 0, so after a short read the delivered
        // bytes need not be at the front of dst.
        dst[k ^ mask] = m_aBuffer[m_lPosition++];
        ++k;
    }
    return k;
}

ZOutputStream::ZOutputStream(IOutputStream& target, bool reverse) : m_pTarget(&target)
{
    m_bReverse = reverse ? 1 : 0;
}

ZOutputStream::~ZOutputStream()
{
    FlushBuffer();
}

void ZOutputStream::FlushBuffer()
{
    if (m_lCount != 0) {
        m_pTarget->Write(m_aBuffer, m_lCount);
        m_lCount = 0;
    }
}

void ZOutputStream::WriteRaw(const char* src, unsigned n)
{
    if (n >= kDirectWrite) {
        // Bytes already buffered must go out first to keep the stream in order.
        FlushBuffer();
        m_pTarget->Write(src, n);
        return;
    }
    while (n != 0) {
        // A full buffer is flushed at once, so there is room here and take is at least 1.
        unsigned take = kBufferSize - m_lCount;
        if (take > n) {
            take = n;
        }
        std::memcpy(m_aBuffer + m_lCount, src, take);
        m_lCount += take;
        src += take;
        n -= take;
        if (m_lCount == kBufferSize) {
            FlushBuffer();
        }
    }
}

void ZOutputStream::WriteChangeEndianness(const char* src, unsigned n, unsigned mask)
{
    ByteStreamCheckMask(n, mask);
    for (unsigned k = 0; k < n; ++k) {
        m_aBuffer[m_lCount++] = src[k ^ mask];
        if (m_lCount == kBufferSize) {
            FlushBuffer();
        }
    }
}
