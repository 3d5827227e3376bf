// Extracting ZIP members: whole (Load) or as a stream (open, read, eof, close), and single
// packed blobs (ZPackedDataChunk). Deflated data is raw deflate (window bits -15).
#include "engine/foundation/fszip.h"

#include "engine/foundation/iofsaccess.h"

#include <zlib.h>

#include <cstring>

namespace {
constexpr uint32_t kInputBufferSize = 128 * 1024;
constexpr uint32_t kDiscardSize = 32 * 1024;
}  // namespace

// The count is cut to what the member has from the offset: for 1000 bytes, offset 900 and length
// 200 give 100. An offset equal to the size gives 0 bytes, a larger one -1. With `length` 0 the
// buffer must hold the rest of the member.
int32_t FsZip_t::Load(const char* name, void* buffer, int32_t length, int32_t offset)
{
    SZipMember member;
    if (!buffer || length < 0 || offset < 0 || !findFile(name, member, false))
        return -1;
    const uint32_t size = member.m_Header.m_lUncompressedSize;
    if (size > 0x7FFFFFFFu || static_cast<uint32_t>(offset) > size)
        return -1;
    uint32_t count = size - static_cast<uint32_t>(offset);
    if (length > 0 && static_cast<uint32_t>(length) < count)
        count = static_cast<uint32_t>(length);
    return ExtractData(member, static_cast<uint8_t*>(buffer), count, static_cast<uint32_t>(offset));
}

// Writes `length` bytes of the member, after skipping `skip` bytes of it, into the buffer.
int32_t FsZip_t::ExtractData(const SZipMember& member, uint8_t* buffer, uint32_t length, uint32_t skip)
{
    const IOZip_LocalFileHeader_t& header = member.m_Header;
    if (header.m_nFlags & 1)
        return -1;  // encrypted
    if (header.m_nMethod == 0) {
        // Stored data lies in the archive byte for byte, so the skip is a plain addition to the
        // position. The range is held against the compressed size, which is what ResolveData
        // checked to lie inside the archive.
        if (uint64_t(skip) + length > header.m_lCompressedSize)
            return -1;
        return ReadAt(member.m_lDataPosition + skip, buffer, length) ? static_cast<int32_t>(length) : -1;
    }
    if (header.m_nMethod != 8)
        return -1;
    if (length == 0)
        return 0;

    // Negative window bits select raw deflate, because ZIP members carry no zlib header or
    // checksum trailer.
    z_stream stream{};
    if (inflateInit2(&stream, -15) != Z_OK)
        return -1;
    // An overlay layer hands out a pointer to data it already holds, so no input buffer is needed;
    // otherwise the input is copied in portions of up to 128 KB.
    const bool overlayed = m_pLayer->CanReadOverlayed();
    uint8_t* input = overlayed ? nullptr : new uint8_t[kInputBufferSize];
    // Deflate cannot be entered in the middle, so the bytes before the offset are inflated as well
    // and thrown away here.
    uint8_t* discard = skip ? new uint8_t[kDiscardSize] : nullptr;
    uint32_t compressedLeft = header.m_lCompressedSize;
    const uint64_t total = uint64_t(skip) + length;
    uint64_t produced = 0;
    bool ok = m_pLayer->nativeSeek(m_pHandle, static_cast<int32_t>(member.m_lDataPosition), 0) ==
              static_cast<int32_t>(member.m_lDataPosition);
    int status = Z_OK;
    while (ok) {
        // New input is fetched only once the previous portion is used up, as next_in is simply
        // replaced. compressedLeft keeps the reads from running into the next member.
        if (stream.avail_in == 0 && compressedLeft > 0) {
            const uint32_t want = compressedLeft < kInputBufferSize ? compressedLeft : kInputBufferSize;
            int32_t got;
            if (overlayed) {
                const uint8_t* data = nullptr;
                got = m_pLayer->nativeReadOL(data, static_cast<int32_t>(want), m_pHandle);
                stream.next_in = const_cast<Bytef*>(data);
            } else {
                got = m_pLayer->nativeReadTo(input, static_cast<int32_t>(want), m_pHandle);
                stream.next_in = input;
            }
            if (got <= 0) {
                ok = false;  // the archive ends inside the member
                break;
            }
            stream.avail_in = static_cast<uInt>(got);
            compressedLeft -= static_cast<uint32_t>(got);
        }
        uint32_t room;
        if (produced < skip) {
            // A round never crosses from skipped to wanted bytes. With skip 40,000 and length 100
            // the rooms are 32,768 and 7,232 in the discard buffer, then 100 at the start of
            // `buffer`.
            room = static_cast<uint32_t>(skip - produced < kDiscardSize ? skip - produced : kDiscardSize);
            stream.next_out = discard;
        } else {
            room = static_cast<uint32_t>(total - produced);
            stream.next_out = buffer + (produced - skip);
        }
        // All wanted bytes are out. The stream need not have ended, since the caller may have
        // asked for only part of the member.
        if (room == 0)
            break;
        stream.avail_out = room;
        const uInt inBefore = stream.avail_in;
        // Z_FINISH is passed only when the last input portion has been handed over. It may then
        // return Z_BUF_ERROR just because the output room is full, which the code below does not
        // treat as failure.
        status = inflate(&stream, compressedLeft == 0 ? Z_FINISH : Z_PARTIAL_FLUSH);
        produced += room - stream.avail_out;
        if (status == Z_STREAM_END)
            break;
        if (status == Z_BUF_ERROR) {
            if (stream.avail_out != 0 && stream.avail_in == 0 && compressedLeft == 0)
                ok = false;  // the member's data ends before its stream does
            else if (stream.avail_out == room && stream.avail_in == inBefore && compressedLeft == 0)
                ok = false;
            continue;
        }
        if (status != Z_OK)
            ok = false;
    }
    // Kept for LastZlibStatus, and stored for failures as well.
    m_lZlibStatus = status;
    inflateEnd(&stream);
    delete[] input;
    delete[] discard;
    // A stream that ends properly but early, with fewer bytes than the directory promised, is a
    // failure too.
    if (!ok || produced < total)
        return -1;
    return static_cast<int32_t>(length);
}

// A stream present here must have been initialised by inflateInit2. Stored members have none.
IOFSHandleZip_t::~IOFSHandleZip_t()
{
    if (m_pStream) {
        inflateEnd(m_pStream);
        delete m_pStream;
    }
}

// The handle copies what it needs from the member, so it does not depend on the cache record. Its
// reads still go through this archive, which must stay open.
IOFSHandle_t* FsZip_t::open(const char* name, IOFSAccess_t mode)
{
    SZipMember member;
    if (mode != IOFS_STREAM || !findFile(name, member, false))
        return nullptr;
    if ((member.m_Header.m_nFlags & 1) || (member.m_Header.m_nMethod != 0 && member.m_Header.m_nMethod != 8))
        return nullptr;
    IOFSHandleZip_t* handle = new IOFSHandleZip_t;
    handle->m_lMode = mode;
    handle->m_Header = member.m_Header;
    handle->m_lPosition = member.m_lDataPosition;
    handle->m_lDataStart = member.m_lDataPosition;
    handle->m_lCompressedSize = member.m_Header.m_lCompressedSize;
    if (member.m_Header.m_nMethod == 8) {
        handle->m_pStream = new z_stream{};
        if (inflateInit2(handle->m_pStream, -15) != Z_OK) {
            // The stream is released and cleared by hand first, because the handle's destructor
            // would call inflateEnd on a stream that was never set up.
            delete handle->m_pStream;
            handle->m_pStream = nullptr;
            delete handle;
            return nullptr;
        }
        handle->m_pStream->next_in = handle->m_aInput;
        handle->m_pStream->avail_in = 0;
    }
    return handle;
}

// Returns the bytes delivered, 0 at the end of the member or -1 on failure. Each handle keeps its
// own position, and ReadAt seeks every time, so several streams of one archive can be read in
// turn.
int32_t FsZip_t::read(IOFSHandle_t* h, void* buffer, int32_t length)
{
    IOFSHandleZip_t* handle = static_cast<IOFSHandleZip_t*>(h);
    if (!handle || !buffer || length < 0 || !m_bOpen)
        return -1;
    // Cannot overflow, since ResolveData checked this sum against the archive size. m_lPosition
    // never passes it, so the subtractions below do not wrap.
    const uint32_t end = handle->m_lDataStart + handle->m_lCompressedSize;
    if (!handle->m_pStream) {
        // Stored: never past the member's own bytes.
        uint32_t n = end - handle->m_lPosition;
        if (n > static_cast<uint32_t>(length))
            n = static_cast<uint32_t>(length);
        if (n && !ReadAt(handle->m_lPosition, buffer, n))
            return -1;
        handle->m_lPosition += n;
        return static_cast<int32_t>(n);
    }
    if (handle->m_lStatus == Z_STREAM_END)
        return 0;
    // Z_BUF_ERROR only means that no progress was possible at that moment, so the stream can be
    // continued.
    if (handle->m_lStatus != Z_OK && handle->m_lStatus != Z_BUF_ERROR)
        return -1;   // the stream failed at an earlier call
    // Until the output is full or the stream ends or fails; bytes produced before a failure
    // are delivered, and the failure is reported by the next call.
    z_stream* stream = handle->m_pStream;
    stream->next_out = static_cast<Bytef*>(buffer);
    stream->avail_out = static_cast<uInt>(length);
    bool failed = false;
    while (stream->avail_out > 0) {
        // New input goes behind what the last round left over. If inflate leaves 300 of 1024
        // bytes, they move to the front and up to 724 more are read.
        const uint32_t free = sizeof handle->m_aInput - handle->m_lInputUsed;
        uint32_t n = end - handle->m_lPosition;
        if (n > free)
            n = free;
        if (n) {
            if (!ReadAt(handle->m_lPosition, handle->m_aInput + handle->m_lInputUsed, n)) {
                handle->m_lStatus = Z_DATA_ERROR;
                failed = true;
                break;
            }
            handle->m_lPosition += n;
            handle->m_lInputUsed += n;
        }
        // Set again each round because the leftover bytes have been moved since inflate last
        // advanced the pointer.
        stream->next_in = handle->m_aInput;
        stream->avail_in = handle->m_lInputUsed;
        const uInt outBefore = stream->avail_out;
        handle->m_lStatus = inflate(stream, Z_FULL_FLUSH);
        // Keep the unused input at the start of the buffer.
        const uint32_t used = handle->m_lInputUsed - stream->avail_in;
        // Source and destination can overlap, hence memmove.
        if (stream->avail_in)
            std::memmove(handle->m_aInput, handle->m_aInput + used, stream->avail_in);
        handle->m_lInputUsed = stream->avail_in;
        if (handle->m_lStatus == Z_STREAM_END)
            break;
        if (handle->m_lStatus == Z_BUF_ERROR) {
            // Neither new input nor new output in this round, so another one would give the same
            // result and the loop would never end.
            if (stream->avail_out == outBefore && n == 0) {
                // No input left for more output: with every compressed byte read and no end
                // of stream, the member is cut short.
                if (handle->m_lPosition == end) {
                    handle->m_lStatus = Z_DATA_ERROR;
                    failed = true;
                }
                break;
            }
            continue;
        }
        if (handle->m_lStatus != Z_OK) {
            failed = true;
            break;
        }
    }
    const int32_t produced = length - static_cast<int32_t>(stream->avail_out);
    // A failure before any byte came out is reported at once: 0 would read as the end.
    return failed && produced == 0 ? -1 : produced;
}

// For a deflated member this turns true only once inflate has reported the end. A read that
// exactly fills its buffer can leave it false, and the next read then returns 0. A null handle
// counts as ended.
bool FsZip_t::eof(IOFSHandle_t* h)
{
    IOFSHandleZip_t* handle = static_cast<IOFSHandleZip_t*>(h);
    if (!handle)
        return true;
    if (!handle->m_pStream)
        return handle->m_lPosition >= handle->m_lDataStart + handle->m_lCompressedSize;
    return handle->m_lStatus == Z_STREAM_END;
}

void FsZip_t::close(IOFSHandle_t* h)
{
    delete static_cast<IOFSHandleZip_t*>(h);
}

// A null or too short blob changes nothing. In the other cases the fields are set even if the
// result is false, so an owned blob is then released by cleanup. Earlier data is not freed here;
// cleanup has to come first.
bool ZPackedDataChunk::Set(const uint8_t* blob, uint32_t size, bool owned)
{
    if (!blob || size < 9)
        return false;
    // Copied bytewise because the blob need not be aligned for 32-bit access.
    std::memcpy(&m_lUncompressedSize, blob, 4);
    std::memcpy(&m_lCompressedSize, blob + 4, 4);
    m_bStored = blob[8] != 0;
    // Points to the header, not to the data behind it, as cleanup must delete the address that was
    // allocated; unzip adds the 9 itself.
    m_pData = blob;
    m_lAvailable = size - 9;
    m_lFlags = owned ? 0 : 1;
    return (m_bStored ? m_lUncompressedSize : m_lCompressedSize) <= m_lAvailable;
}

// A `length` below the unpacked size yields just the first `length` bytes and still succeeds. A
// larger one succeeds too, with the rest of the destination left untouched, and the count written
// is not reported.
bool ZPackedDataChunk::unzip(void* destination, uint32_t length)
{
    if (!m_pData || !destination)
        return false;
    if (m_bStored) {
        uint32_t n = m_lUncompressedSize < length ? m_lUncompressedSize : length;
        if (n > m_lAvailable)
            return false;
        std::memcpy(destination, m_pData + 9, n);
        return true;
    }
    if (m_lCompressedSize > m_lAvailable)
        return false;
    z_stream stream{};
    if (inflateInit2(&stream, -15) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(m_pData + 9);
    stream.avail_in = m_lCompressedSize;
    stream.next_out = static_cast<Bytef*>(destination);
    stream.avail_out = length;
    const int status = inflate(&stream, Z_FINISH);
    const bool full = stream.avail_out == 0;
    inflateEnd(&stream);
    // Z_BUF_ERROR with a full destination means there was more to unpack than was asked for. With
    // room left it means the input ran out, which is a failure.
    return status == Z_STREAM_END || (status == Z_BUF_ERROR && full);
}

// An owned blob must come from new uint8_t[]. Clearing the pointer makes a second call harmless
// and lets unzip return false.
void ZPackedDataChunk::cleanup()
{
    if (!(m_lFlags & 1))
        delete[] m_pData;
    m_pData = nullptr;
}
