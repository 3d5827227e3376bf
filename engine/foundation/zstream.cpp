/*
 * Adapts zlib's streaming calls to the engine's byte stream interfaces. Writing pushes input
 * through deflate and passes the chunks it yields on to the target; reading pulls chunks from the
 * source on demand and inflates them straight into the caller's memory. The tail of a written
 * stream goes out only in the destructor, so the target must outlive the writer. Both kinds
 * install the allocation hooks before zlib's own set-up, and both keep a flag that says whether
 * there is zlib state to be ended.
 */
#include "engine/foundation/zstream.h"

#include "engine/foundation/savemem.h"

#include <SDL3/SDL_log.h>

#include <climits>
#include <cstdint>
#include <cstring>

namespace {

// A request of items x size bytes takes 16 bytes more; the address handed to zlib is the next
// 16-byte boundary above the block's start, and the byte below it holds the distance back.
voidpf ZlibAlloc(voidpf opaque, uInt items, uInt size)
{
    auto* manager = static_cast<ISaveMemoryManager*>(opaque);
    // The product is taken in 64 bits because two 32-bit factors could wrap; the limit is INT_MAX
    // because AllocMemory is given an int.
    uint64_t bytes = static_cast<uint64_t>(items) * size + 16;
    if (bytes > INT_MAX) {
        return Z_NULL;
    }
    auto* block = static_cast<unsigned char*>(manager->AllocMemory(static_cast<int>(bytes)));
    if (!block) {
        return Z_NULL;
    }
    uintptr_t start = reinterpret_cast<uintptr_t>(block);
    // The distance is 1 to 16, never 0, so the byte below the result lies inside the block: a
    // start of 0x1008 gives 0x1010 and distance 8, a start of 0x1000 gives 0x1010 and distance 16.
    uintptr_t aligned = (start + 16) & ~static_cast<uintptr_t>(15);
    unsigned char* result = block + (aligned - start);
    result[-1] = static_cast<unsigned char>(aligned - start);
    return result;
}

void ZlibFree(voidpf opaque, voidpf address)
{
    if (!address) {
        return;
    }
    auto* manager = static_cast<ISaveMemoryManager*>(opaque);
    auto* bytes = static_cast<unsigned char*>(address);
    manager->FreeMemory(bytes - bytes[-1]);
}

}  // namespace

void SetupZlibMemory(z_stream& stream)
{
    // Zeroed hooks make zlib use its own allocator. With a manager, its address stays in the
    // stream, so blocks go back to where they came from even if the current manager changes.
    std::memset(&stream, 0, sizeof stream);
    ISaveMemoryManager* manager = IDynamicSingleton<ISaveMemoryManager>::m_Instance;
    if (manager) {
        stream.zalloc = ZlibAlloc;
        stream.zfree = ZlibFree;
        stream.opaque = manager;
    }
}

ZCompressedOutputStream::ZCompressedOutputStream(IOutputStream& target) : m_pTarget(&target)
{
    SetupZlibMemory(m_Stream);
    int result = deflateInit2(&m_Stream, 9, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY);
    if (result != Z_OK) {
        SDL_Log("streams: deflate set-up failed (%d), compressed data is lost", result);
        return;
    }
    m_bOpen = true;
}

ZCompressedOutputStream::~ZCompressedOutputStream()
{
    if (!m_bOpen) {
        return;
    }
    unsigned char chunk[kChunk];
    m_Stream.next_in = Z_NULL;
    m_Stream.avail_in = 0;
    for (;;) {
        m_Stream.next_out = chunk;
        m_Stream.avail_out = kChunk;
        // Repeated with an empty chunk until Z_STREAM_END; Z_OK and Z_BUF_ERROR here mean that
        // more output is waiting.
        int result = deflate(&m_Stream, Z_FINISH);
        unsigned produced = kChunk - m_Stream.avail_out;
        if (produced != 0) {
            m_pTarget->Write(chunk, produced);
        }
        if (result == Z_STREAM_END) {
            break;
        }
        if (result != Z_OK && result != Z_BUF_ERROR) {
            SDL_Log("streams: deflate failed at the end (%d)", result);
            break;
        }
    }
    deflateEnd(&m_Stream);
}

void ZCompressedOutputStream::Write(const void* src, unsigned long n)
{
    if (n == 0 || !m_bOpen) {
        return;
    }
    unsigned char chunk[kChunk];
    const unsigned char* bytes = static_cast<const unsigned char*>(src);
    while (n != 0) {
        // avail_in is 32 bits wide, so a longer block is fed in pieces.
        unsigned part = n > UINT_MAX ? UINT_MAX : static_cast<unsigned>(n);
        m_Stream.next_in = const_cast<Bytef*>(bytes);
        m_Stream.avail_in = part;
        // A full chunk may leave output pending, so the loop goes on even when the input is used
        // up. The extra call may find nothing to do and answer Z_BUF_ERROR, which is harmless.
        do {
            m_Stream.next_out = chunk;
            m_Stream.avail_out = kChunk;
            int result = deflate(&m_Stream, Z_NO_FLUSH);
            if (result != Z_OK && result != Z_BUF_ERROR) {
                SDL_Log("streams: deflate failed (%d), compressed data is lost", result);
                // The state is ended here and the flag cleared, so the destructor does not end it
                // again and later writes are ignored.
                deflateEnd(&m_Stream);
                m_bOpen = false;
                return;
            }
            unsigned produced = kChunk - m_Stream.avail_out;
            if (produced != 0) {
                m_pTarget->Write(chunk, produced);
            }
        } while (m_Stream.avail_in != 0 || m_Stream.avail_out == 0);
        bytes += part;
        n -= part;
    }
}

ZCompressedInputStream::ZCompressedInputStream(IInputStream& source) : m_pSource(&source)
{
    SetupZlibMemory(m_Stream);
    // Must come after SetupZlibMemory, which would wipe next_in and avail_in.
    FillBuffer();
    int result = inflateInit2(&m_Stream, 15);
    if (result != Z_OK) {
        SDL_Log("streams: inflate set-up failed (%d)", result);
        m_bFinished = true;
        return;
    }
    m_bOpen = true;
}

ZCompressedInputStream::~ZCompressedInputStream()
{
    if (m_bOpen) {
        inflateEnd(&m_Stream);
    }
}

bool ZCompressedInputStream::FillBuffer()
{
    // Overwrites the buffer, so input still unread would be lost; Read calls this only when
    // avail_in is 0.
    long got = m_pSource->Read(m_aBuffer, kChunk);
    if (got <= 0) {
        m_Stream.next_in = m_aBuffer;
        m_Stream.avail_in = 0;
        return false;
    }
    m_Stream.next_in = m_aBuffer;
    m_Stream.avail_in = static_cast<uInt>(got > static_cast<long>(kChunk) ? kChunk : got);
    return true;
}

long ZCompressedInputStream::Read(void* dst, unsigned long n)
{
    if (n == 0 || m_bFinished) {
        return 0;
    }
    if (n > LONG_MAX) {
        n = LONG_MAX;
    }
    unsigned char* out = static_cast<unsigned char*>(dst);
    unsigned long produced = 0;
    while (produced < n) {
        // An exhausted source does not set m_bFinished, so a later Read asks it again.
        if (m_Stream.avail_in == 0 && !FillBuffer()) {
            break;
        }
        unsigned long want = n - produced;
        m_Stream.next_out = out + produced;
        m_Stream.avail_out = want > UINT_MAX ? UINT_MAX : static_cast<uInt>(want);
        uInt before = m_Stream.avail_out;
        uInt inBefore = m_Stream.avail_in;
        int result = inflate(&m_Stream, Z_NO_FLUSH);
        produced += before - m_Stream.avail_out;
        if (result == Z_STREAM_END) {
            m_bFinished = true;
            break;
        }
        // A call that neither takes input nor makes output would repeat forever, so it counts as
        // damage.
        bool stuck = result == Z_BUF_ERROR && m_Stream.avail_in == inBefore && m_Stream.avail_out == before;
        if ((result != Z_OK && result != Z_BUF_ERROR) || stuck) {
            SDL_Log("streams: compressed data is damaged (%d)", result);
            m_bFinished = true;
            break;
        }
    }
    return static_cast<long>(produced);
}
