/*
 * Splits a byte stream into checksummed frames of fixed size and joins them again. The writer
 * collects bytes in one block, sends a frame whenever the block is full, and sends a last short
 * frame from its destructor, so the target must outlive the writer. The reader loads and checks a
 * whole frame before handing out any of its bytes, and takes a length below the block size as the
 * end of the content. For 20,000 bytes the frames state 16,384 and 3,616, and each takes 16,392
 * bytes in the target.
 */
#include "engine/foundation/crcframe.h"

#include <SDL3/SDL_log.h>
#include <zlib.h>

#include <climits>
#include <cstring>

namespace {

void PutLittle32(unsigned char* dst, unsigned value)
{
    dst[0] = static_cast<unsigned char>(value);
    dst[1] = static_cast<unsigned char>(value >> 8);
    dst[2] = static_cast<unsigned char>(value >> 16);
    dst[3] = static_cast<unsigned char>(value >> 24);
}

unsigned GetLittle32(const unsigned char* src)
{
    return static_cast<unsigned>(src[0]) | (static_cast<unsigned>(src[1]) << 8) |
           (static_cast<unsigned>(src[2]) << 16) | (static_cast<unsigned>(src[3]) << 24);
}

// The second crc32 call continues from the first result, so the checksum also covers the length,
// and a changed length field fails the check like changed data.
unsigned FrameCRC(const unsigned char* block, const unsigned char* lengthField)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, block, ZCRCOutputStream::kBlock);
    crc = crc32(crc, lengthField, 4);
    return static_cast<unsigned>(crc);
}

// Reads exactly n bytes unless the source ends or reports damage first.
bool ReadFully(IInputStream& source, unsigned char* dst, unsigned n)
{
    unsigned done = 0;
    while (done < n) {
        // A source may deliver fewer bytes than asked for, so reading goes on until n is reached.
        // Zero or a negative result before that counts as failure.
        long got = source.Read(dst + done, n - done);
        if (got <= 0) {
            return false;
        }
        done += static_cast<unsigned>(got > static_cast<long>(n - done) ? n - done : got);
    }
    return true;
}

}  // namespace

ZCRCOutputStream::ZCRCOutputStream(IOutputStream& target) : m_pTarget(&target) {}

ZCRCOutputStream::~ZCRCOutputStream()
{
    // Write sends a block as soon as it is full, so m_lCount is below kBlock here and this frame
    // states a short length, which the reader needs as its end mark. The zeros keep old block
    // contents out of the padding.
    std::memset(m_aBlock + m_lCount, 0, kBlock - m_lCount);
    WriteFrame();
}

void ZCRCOutputStream::WriteFrame()
{
    unsigned char lengthField[4];
    unsigned char crcField[4];
    m_lLength = m_lCount;
    PutLittle32(lengthField, m_lLength);
    m_lCRC = FrameCRC(m_aBlock, lengthField);
    PutLittle32(crcField, m_lCRC);
    m_pTarget->Write(crcField, 4);
    m_pTarget->Write(m_aBlock, kBlock);
    m_pTarget->Write(lengthField, 4);
    m_lCount = 0;
}

void ZCRCOutputStream::Write(const void* src, unsigned long n)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(src);
    m_lTotal += static_cast<unsigned>(n);
    while (n != 0) {
        unsigned take = kBlock - m_lCount;
        if (take > n) {
            take = static_cast<unsigned>(n);
        }
        std::memcpy(m_aBlock + m_lCount, bytes, take);
        m_lCount += take;
        bytes += take;
        n -= take;
        if (m_lCount == kBlock) {
            WriteFrame();
        }
    }
}

ZCRCInputStream::ZCRCInputStream(IInputStream& source) : m_pSource(&source) {}

bool ZCRCInputStream::ReadFrame()
{
    unsigned char crcField[4];
    unsigned char lengthField[4];
    if (!ReadFully(*m_pSource, crcField, 4) || !ReadFully(*m_pSource, m_aBlock, kBlock) ||
        !ReadFully(*m_pSource, lengthField, 4)) {
        SDL_Log("streams: CRC frame cut short");
        return false;
    }
    m_lCRC = GetLittle32(crcField);
    m_lLength = GetLittle32(lengthField);
    if (FrameCRC(m_aBlock, lengthField) != m_lCRC) {
        SDL_Log("streams: CRC frame does not check");
        return false;
    }
    if (m_lLength > kBlock) {
        SDL_Log("streams: CRC frame states %u bytes", m_lLength);
        return false;
    }
    // Only the last frame is short, so its length doubles as the end mark. Content of exactly
    // 16,384 bytes is followed by a frame of length 0.
    if (m_lLength != kBlock) {
        m_bLastBlock = 1;
    }
    m_lPosition = 0;
    return true;
}

// May return fewer bytes than asked for once the content ends. If a frame fails partway through a
// request, the whole call returns -1, even though earlier bytes have already been copied to dst.
long ZCRCInputStream::Read(void* dst, unsigned long n)
{
    if (m_bDamaged) {
        return -1;
    }
    // The count is returned as a long, so larger requests are cut to what it can hold.
    if (n > LONG_MAX) {
        n = LONG_MAX;
    }
    unsigned char* out = static_cast<unsigned char*>(dst);
    unsigned long remaining = n;
    while (remaining != 0 && !m_bEnd) {
        // The position starts at kBlock, so the first read loads a frame through the same test as
        // a used-up block.
        if (m_lPosition == kBlock) {
            if (!ReadFrame()) {
                m_bDamaged = 1;
                return -1;
            }
        }
        unsigned limit = m_bLastBlock ? m_lLength : kBlock;
        unsigned take = limit - m_lPosition;
        if (take > remaining) {
            take = static_cast<unsigned>(remaining);
        }
        std::memcpy(out, m_aBlock + m_lPosition, take);
        out += take;
        m_lPosition += take;
        remaining -= take;
        // This also ends an empty last frame: position and length are both 0, nothing is copied,
        // and the loop stops without asking for another frame.
        if (m_bLastBlock && m_lPosition == m_lLength) {
            m_bEnd = 1;
        }
    }
    return static_cast<long>(n - remaining);
}
