/*
 * Collects written bytes in a chain of fixed-size blocks, and reads bytes back out of a caller's
 * buffer. Writing fills the last block and links a new one only when more data arrives, so every
 * block but the last is full; CopyTo relies on this to know how much of each to pass on. Reading
 * advances a position that stops at the buffer's size, so a short count signals the end.
 */
#include "engine/foundation/memorystream.h"

#include <climits>
#include <cstring>

ZMemoryOutputStream::ZMemoryOutputStream()
{
    m_pFirst = new SBlock;
    m_pFirst->m_pNext = nullptr;
    m_pLast = m_pFirst;
}

ZMemoryOutputStream::~ZMemoryOutputStream()
{
    while (m_pFirst) {
        SBlock* next = m_pFirst->m_pNext;
        delete m_pFirst;
        m_pFirst = next;
    }
}

void ZMemoryOutputStream::LinkBlock()
{
    SBlock* block = new SBlock;
    block->m_pNext = nullptr;
    m_pLast->m_pNext = block;
    m_pLast = block;
    m_lUsed = 0;
}

void ZMemoryOutputStream::WriteRaw(const char* src, unsigned n)
{
    // An exact fit stays in the current block: with 16,000 bytes used, 352 more fill it, and the
    // next byte links a new one.
    while (n > kBlockData - m_lUsed) {
        unsigned take = kBlockData - m_lUsed;
        std::memcpy(m_pLast->m_aData + m_lUsed, src, take);
        src += take;
        n -= take;
        m_lUsed = kBlockData;
        LinkBlock();
    }
    std::memcpy(m_pLast->m_aData + m_lUsed, src, n);
    m_lUsed += n;
}

void ZMemoryOutputStream::WriteChangeEndianness(const char* src, unsigned n, unsigned mask)
{
    ByteStreamCheckMask(n, mask);
    // Mask 3 with n = 4 takes source bytes 3, 2, 1, 0. Going byte by byte lets a value straddle
    // two blocks.
    for (unsigned k = 0; k < n; ++k) {
        if (m_lUsed == kBlockData) {
            LinkBlock();
        }
        m_pLast->m_aData[m_lUsed++] = src[k ^ mask];
    }
}

void ZMemoryOutputStream::Write(const void* src, unsigned long n)
{
    const char* bytes = static_cast<const char*>(src);
    while (n != 0) {
        unsigned take = n > UINT_MAX ? UINT_MAX : static_cast<unsigned>(n);
        WriteRaw(bytes, take);
        bytes += take;
        n -= take;
    }
}

void ZMemoryOutputStream::CopyTo(ZOutputStream& out) const
{
    for (const SBlock* block = m_pFirst; block; block = block->m_pNext) {
        unsigned used = block == m_pLast ? m_lUsed : kBlockData;
        if (used != 0) {
            out.WriteRaw(block->m_aData, used);
        }
    }
}

// The buffer is not copied, so it must outlive the stream. Null data counts as size 0.
ZMemoryInputStream::ZMemoryInputStream(const void* data, unsigned size)
    : m_pData(static_cast<const char*>(data)), m_lSize(data ? size : 0)
{
}

unsigned ZMemoryInputStream::ReadRaw(char* dst, unsigned n)
{
    unsigned take = m_lSize - m_lPosition;
    if (take > n) {
        take = n;
    }
    if (take != 0) {
        std::memcpy(dst, m_pData + m_lPosition, take);
    }
    m_lPosition += take;
    return take;
}

unsigned ZMemoryInputStream::ReadChangeEndianness(char* dst, unsigned n, unsigned mask)
{
    ByteStreamCheckMask(n, mask);
    unsigned take = m_lSize - m_lPosition;
    if (take > n) {
        take = n;
    }
    // If two bytes remain for a 4-byte read with mask 3, they land in dst[3] and dst[2].
    for (unsigned k = 0; k < take; ++k) {
        dst[k ^ mask] = m_pData[m_lPosition + k];
    }
    m_lPosition += take;
    return take;
}

long ZMemoryInputStream::Read(void* dst, unsigned long n)
{
    unsigned ask = n > UINT_MAX ? UINT_MAX : static_cast<unsigned>(n);
    return static_cast<long>(ReadRaw(static_cast<char*>(dst), ask));
}
