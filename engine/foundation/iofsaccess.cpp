// The three access layers an archive reads its backing file through.
#include "engine/foundation/iofsaccess.h"

#include "engine/foundation/fataltrap.h"
#include "engine/foundation/sysfile.h"
#include "engine/foundation/sysmem.h"
#include "host/cdinterface.h"
#include "host/consolesdk.h"

#include <cstring>

IOFSPhysicalAccess_t DefaultIOFSPhysicalAccess;

// Physical layer ----------------------------------------------------------------------------

namespace {
int Descriptor(ImpNativeFd_t handle)
{
    // Undoes the offset of one that nativeOpen adds to each descriptor.
    return static_cast<int>(reinterpret_cast<intptr_t>(handle)) - 1;
}
}  // namespace

ImpNativeFd_t IOFSPhysicalAccess_t::nativeOpen(const char* name, int mode)
{
    const int fd = sceOpen(name, mode);
    // Adding one turns a result of -1 into null, which nativeFdValid rejects, and keeps descriptor
    // 0 distinct from null.
    return reinterpret_cast<ImpNativeFd_t>(static_cast<intptr_t>(fd + 1));
}

void IOFSPhysicalAccess_t::nativeClose(ImpNativeFd_t handle)
{
    if (nativeFdValid(handle))
        sceClose(Descriptor(handle));
}

bool IOFSPhysicalAccess_t::nativeFdValid(ImpNativeFd_t handle)
{
    return handle != nullptr;
}

int32_t IOFSPhysicalAccess_t::nativeTell(ImpNativeFd_t handle)
{
    return static_cast<int32_t>(sceLseek(Descriptor(handle), 0, 1));
}

int32_t IOFSPhysicalAccess_t::nativeSeek(ImpNativeFd_t handle, int32_t offset, int whence)
{
    return static_cast<int32_t>(sceLseek(Descriptor(handle), offset, whence));
}

int32_t IOFSPhysicalAccess_t::nativeReadTo(void* buffer, int32_t length, ImpNativeFd_t handle)
{
    return sceRead(Descriptor(handle), buffer, length);
}

int32_t IOFSPhysicalAccess_t::nativeWrite(const void* buffer, int32_t length, ImpNativeFd_t handle)
{
    return sceWrite(Descriptor(handle), buffer, length);
}

bool IOFSPhysicalAccess_t::nativeEof(ImpNativeFd_t handle)
{
    const int fd = Descriptor(handle);
    // The end can only be found by seeking there, so the position is saved first and restored
    // afterwards. Leaving out the restore would make the next read start at the end of the file.
    const int64_t position = sceLseek(fd, 0, 1);
    const int64_t end = sceLseek(fd, 0, 2);
    sceLseek(fd, position, 0);
    return position >= end;
}

int32_t IOFSPhysicalAccess_t::nativeReadOL(const uint8_t*&, int32_t, ImpNativeFd_t)
{
    // This layer has no buffer to lend, so it reports zero bytes and leaves the caller's pointer
    // untouched.
    return 0;
}

// Memory layer ------------------------------------------------------------------------------

IOFSMemoryAccess_t::~IOFSMemoryAccess_t()
{
    delete[] m_Record.m_pBuffer;
}

IOFSMemoryAccess_t::SRecord* IOFSMemoryAccess_t::Checked(ImpNativeFd_t handle)
{
    // The layer holds a single record whose address is the only accepted handle. Null traps as
    // well, even in nativeFdValid.
    if (handle != &m_Record)
        ZFatalTrap("memory access: a foreign handle was used");
    return &m_Record;
}

ImpNativeFd_t IOFSMemoryAccess_t::nativeOpen(const char* name, int)
{
    uint32_t size = 0;
    // Positions and sizes are kept as signed 32-bit values, so a larger file is refused here.
    if (!ZCDGetFileSize(name, &size) || size > 0x7FFFFFFFu)
        ZFatalTrap("memory access: %s is missing", name);
    // Only one file is held at a time. Opening another frees the previous contents, and a handle
    // from the earlier open, being the same address, now refers to the new file.
    delete[] m_Record.m_pBuffer;
    {
        ZAllocHighScope high;
        // An empty file still gets one byte, because nativeFdValid takes a null buffer to mean
        // that nothing is open.
        m_Record.m_pBuffer = new uint8_t[size ? size : 1];
    }
    if (size && ZCDReadFile(name, m_Record.m_pBuffer, size, 0) != static_cast<int32_t>(size))
        ZFatalTrap("memory access: %s cannot be read", name);
    m_Record.m_lPosition = 0;
    m_Record.m_lSize = static_cast<int32_t>(size);
    return &m_Record;
}

void IOFSMemoryAccess_t::nativeClose(ImpNativeFd_t handle)
{
    SRecord* r = Checked(handle);
    delete[] r->m_pBuffer;
    // A null buffer marks the record closed and makes a second close, or the destructor, harmless.
    r->m_pBuffer = nullptr;
    r->m_lPosition = 0;
    r->m_lSize = 0;
}

bool IOFSMemoryAccess_t::nativeFdValid(ImpNativeFd_t handle)
{
    return Checked(handle)->m_pBuffer != nullptr;
}

int32_t IOFSMemoryAccess_t::nativeTell(ImpNativeFd_t handle)
{
    return Checked(handle)->m_lPosition;
}

int32_t IOFSMemoryAccess_t::nativeSeek(ImpNativeFd_t handle, int32_t offset, int whence)
{
    SRecord* r = Checked(handle);
    // Any whence other than 1 or 2 counts from the start. The sum is 64-bit so it cannot overflow
    // before clamping: in a 100-byte file, moving 20 forward from 90 gives 110 and ends at 100.
    int64_t target = whence == 1 ? int64_t(r->m_lPosition) + offset : whence == 2 ? int64_t(r->m_lSize) + offset : offset;
    if (target < 0)
        target = 0;
    if (target > r->m_lSize)
        target = r->m_lSize;
    r->m_lPosition = static_cast<int32_t>(target);
    return r->m_lPosition;
}

int32_t IOFSMemoryAccess_t::nativeReadTo(void* buffer, int32_t length, ImpNativeFd_t handle)
{
    SRecord* r = Checked(handle);
    if (length <= 0)
        return 0;
    // Seeking clamps the position to the file size, so this difference is never negative; at the
    // end it is zero and nothing is copied.
    int32_t n = r->m_lSize - r->m_lPosition;
    if (n > length)
        n = length;
    std::memcpy(buffer, r->m_pBuffer + r->m_lPosition, static_cast<size_t>(n));
    r->m_lPosition += n;
    return n;
}

int32_t IOFSMemoryAccess_t::nativeWrite(const void*, int32_t, ImpNativeFd_t handle)
{
    Checked(handle);
    return 0;
}

bool IOFSMemoryAccess_t::nativeEof(ImpNativeFd_t handle)
{
    SRecord* r = Checked(handle);
    return r->m_lPosition >= r->m_lSize;
}

int32_t IOFSMemoryAccess_t::nativeReadOL(const uint8_t*&, int32_t, ImpNativeFd_t handle)
{
    Checked(handle);
    return 0;
}

// Sector reader -----------------------------------------------------------------------------

AsyncFd_PS2::~AsyncFd_PS2()
{
    CloseHandle();
}

bool AsyncFd_PS2::OpenHandle(const char* name)
{
    uint32_t sector = 0;
    // A start sector of zero is treated as not found.
    if (!ZCDGetSector(name, &sector) || sector == 0)
        return false;
    m_lFirstSector = sector;
    m_lSectorSize = kSectorSize;
    m_pRaw = new uint8_t[kRawSize];
    // Rounding down and then adding a whole sector skips between 1 and kSectorSize bytes, so both
    // buffers fit only if the raw block has a sector to spare beyond their combined size. The mask
    // requires kSectorSize to be a power of two.
    const uintptr_t base = (reinterpret_cast<uintptr_t>(m_pRaw) & ~uintptr_t(kSectorSize - 1)) + kSectorSize;
    m_aBuffers[0].m_pData = reinterpret_cast<uint8_t*>(base);
    m_aBuffers[1].m_pData = m_aBuffers[0].m_pData + kBufferSize;
    int32_t size = -1;
    if (g_pSysFile)
        size = g_pSysFile->GetSize(name, false);
    // The file object's size takes precedence; the disc's own figure is used only when there is no
    // file object or it reports a negative size.
    if (size < 0) {
        uint32_t discSize = 0;
        ZCDGetFileSize(name, &discSize);
        size = static_cast<int32_t>(discSize);
    }
    m_lFileSize = static_cast<uint32_t>(size);
    m_lPosition = 0;
    m_lPending = 0;
    m_lCurrent = 0;
    m_aBuffers[0].m_lValid = m_aBuffers[1].m_lValid = 0;
    return true;
}

void AsyncFd_PS2::CloseHandle()
{
    // A read still in progress writes into this memory, so it must finish before the block is
    // freed. nativeClose calls this and then the destructor repeats it, which works because the
    // pointer is null by then.
    Wait();
    delete[] m_pRaw;
    m_pRaw = nullptr;
    m_aBuffers[0] = SBuffer{};
    m_aBuffers[1] = SBuffer{};
}

void AsyncFd_PS2::BeginReading(int bufferIndex, uint32_t sector)
{
    // The sector is counted from the start of the file; the file's place on the disc is added only
    // in the read call.
    const uint64_t start = uint64_t(sector) * kSectorSize;
    if (start > m_lFileSize)
        return;
    uint64_t bytes = m_lFileSize - start;
    if (bytes > kBufferSize)
        bytes = kBufferSize;
    // A partial last sector is read in full: one byte beyond two sectors makes three.
    const uint32_t count = static_cast<uint32_t>((bytes + kSectorSize - 1) / kSectorSize);
    if (count < 1)
        return;
    SBuffer& buffer = m_aBuffers[bufferIndex];
    ++m_lDiscReads;
    if (ZCDReadSectors(m_lFirstSector + sector, count, buffer.m_pData, 0) < 0)
        m_bFailed = true;
    // The buffer counts as empty until GetStatus sees the read complete, so half-filled data is
    // not served.
    buffer.m_lValid = 0;
    buffer.m_lFirstSector = sector;
    // The index is stored plus one, leaving zero to mean that no read is pending.
    m_lPending = static_cast<uint32_t>(bufferIndex) + 1;
    m_lNextSector = sector + count;
    m_lPendingSectors = count;
}

bool AsyncFd_PS2::GetStatus()
{
    // Testing for a busy drive first lets Seek poll without waiting for a running transfer.
    if (ZCDBusy())
        return false;
    if (m_lPending) {
        sceCdSync(0);
        SBuffer& buffer = m_aBuffers[m_lPending - 1];
        // The valid length covers whole sectors and can extend past the end of the file, so the
        // read methods also trim to the file size.
        buffer.m_lValid = m_bFailed ? 0 : m_lPendingSectors * kSectorSize;
        m_lPending = 0;
    }
    return true;
}

void AsyncFd_PS2::Wait()
{
    while (!GetStatus()) {
    }
}

bool AsyncFd_PS2::InBuffer(int index, uint32_t position) const
{
    const SBuffer& b = m_aBuffers[index];
    if (!b.m_lValid)
        return false;
    // The signed difference handles positions before the buffer. With 4 valid sectors starting at
    // sector 8, sector 7 gives -1 and misses, 11 gives 3 and hits, 12 gives 4 and misses.
    const int64_t d = int64_t(SectorOf(position)) - int64_t(b.m_lFirstSector);
    return d >= 0 && uint64_t(d) * kSectorSize < b.m_lValid;
}

int32_t AsyncFd_PS2::Seek(int32_t offset, int whence)
{
    int64_t target = whence == 1 ? int64_t(m_lPosition) + offset : whence == 2 ? int64_t(m_lFileSize) : offset;
    if (target < 0)
        target = 0;
    // Unlike the memory layer, a position past the end of the file is kept. Fill then returns
    // false and reads deliver nothing.
    if (target > 0xFFFFFFFFll)
        target = 0xFFFFFFFFll;
    // Collects a read that has already finished, so that its sectors can count as a hit below.
    GetStatus();
    const uint32_t t = static_cast<uint32_t>(target);
    if (InBuffer(0, t)) {
        m_lCurrent = 0;
    } else if (InBuffer(1, t)) {
        m_lCurrent = 1;
    } else {
        // The pending read has to land before both buffers are dropped; otherwise its completion
        // would mark one valid again after the reset.
        Wait();
        m_aBuffers[0].m_lValid = m_aBuffers[1].m_lValid = 0;
    }
    m_lPosition = t;
    return static_cast<int32_t>(m_lPosition);
}

bool AsyncFd_PS2::Fill()
{
    // Three rounds cover the longest usual path: wait for a pending read that proves to be the
    // wrong one, read the wanted sectors, then find them in the buffer.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (m_bFailed || m_lPosition >= m_lFileSize)
            return false;
        if (InBuffer(static_cast<int>(m_lCurrent), m_lPosition))
            return true;
        const int other = static_cast<int>(m_lCurrent ^ 1u);
        if (InBuffer(other, m_lPosition)) {
            m_lCurrent = static_cast<uint32_t>(other);
            return true;
        }
        // The pending read may already be bringing the wanted sectors, and only one read can be
        // tracked at a time, so it is finished before another is considered.
        if (m_lPending) {
            Wait();
            continue;
        }
        m_aBuffers[m_lCurrent].m_lValid = 0;
        BeginReading(static_cast<int>(m_lCurrent), SectorOf(m_lPosition));
        Wait();
    }
    return InBuffer(static_cast<int>(m_lCurrent), m_lPosition);
}

void AsyncFd_PS2::RetireIfUsed()
{
    SBuffer& current = m_aBuffers[m_lCurrent];
    if (!current.m_lValid)
        return;
    const uint64_t end = uint64_t(current.m_lFirstSector) * kSectorSize + current.m_lValid;
    // Once the position reaches the end of the buffer, it is marked empty so that read-ahead can
    // refill it, and the other buffer becomes current.
    if (m_lPosition >= end) {
        current.m_lValid = 0;
        m_lCurrent ^= 1u;
    }
}

void AsyncFd_PS2::ReadAhead()
{
    const int other = static_cast<int>(m_lCurrent ^ 1u);
    // Reads ahead only into an empty spare buffer, with no read pending, while the current buffer
    // still holds data and sectors remain in the file.
    if (!m_lPending && !m_aBuffers[other].m_lValid && m_aBuffers[m_lCurrent].m_lValid &&
        uint64_t(m_lNextSector) * kSectorSize < m_lFileSize)
        BeginReading(other, m_lNextSector);
}

int32_t AsyncFd_PS2::ReadTo(void* buffer, int32_t length)
{
    uint8_t* out = static_cast<uint8_t*>(buffer);
    int32_t done = 0;
    while (done < length && m_lPosition < m_lFileSize) {
        if (!Fill())
            break;
        const SBuffer& current = m_aBuffers[m_lCurrent];
        const uint32_t at = m_lPosition - current.m_lFirstSector * kSectorSize;
        // The piece copied is the smallest of what is left in the buffer, in the request and in
        // the file. A request that crosses the buffer's end continues with the other buffer in the
        // next round.
        uint32_t n = current.m_lValid - at;
        if (n > static_cast<uint32_t>(length - done))
            n = static_cast<uint32_t>(length - done);
        if (n > m_lFileSize - m_lPosition)
            n = m_lFileSize - m_lPosition;
        std::memcpy(out + done, current.m_pData + at, n);
        m_lPosition += n;
        done += static_cast<int32_t>(n);
        // Read-ahead must come before retiring. Retiring first would switch to the other buffer,
        // and if that one were still empty, ReadAhead would see no valid current data and start
        // nothing.
        ReadAhead();
        RetireIfUsed();
    }
    return done;
}

int32_t AsyncFd_PS2::ReadOverlayed(const uint8_t*& data, int32_t length)
{
    data = nullptr;
    // Lends a pointer into the buffer instead of copying. It covers one buffer at most, so fewer
    // bytes than requested can come back and the caller has to loop.
    if (length <= 0 || !Fill())
        return 0;
    const SBuffer& current = m_aBuffers[m_lCurrent];
    const uint32_t at = m_lPosition - current.m_lFirstSector * kSectorSize;
    uint32_t n = current.m_lValid - at;
    if (n > static_cast<uint32_t>(length))
        n = static_cast<uint32_t>(length);
    if (n > m_lFileSize - m_lPosition)
        n = m_lFileSize - m_lPosition;
    data = current.m_pData + at;
    m_lPosition += n;
    // Read-ahead goes into the other buffer, and retiring only clears the valid length, so the
    // lent bytes survive this call. A later read may refill their buffer, so they must be used
    // before then.
    ReadAhead();
    RetireIfUsed();
    return static_cast<int32_t>(n);
}

// Asynchronous layer ------------------------------------------------------------------------

namespace {
AsyncFd_PS2* Reader(ImpNativeFd_t handle)
{
    return static_cast<AsyncFd_PS2*>(handle);
}
}  // namespace

ImpNativeFd_t IOFSAsyncAccess_t::nativeOpen(const char* name, int)
{
    AsyncFd_PS2* reader = new AsyncFd_PS2;
    if (!reader->OpenHandle(name)) {
        delete reader;
        return nullptr;
    }
    return reader;
}

void IOFSAsyncAccess_t::nativeClose(ImpNativeFd_t handle)
{
    // Null is accepted here and in nativeFdValid. Tell, seek, end test and the reads dereference
    // the handle, so the result of nativeOpen has to be checked first.
    if (!handle)
        return;
    Reader(handle)->CloseHandle();
    delete Reader(handle);
}

bool IOFSAsyncAccess_t::nativeFdValid(ImpNativeFd_t handle)
{
    return handle && Reader(handle)->IsValid();
}

int32_t IOFSAsyncAccess_t::nativeTell(ImpNativeFd_t handle)
{
    return static_cast<int32_t>(Reader(handle)->m_lPosition);
}

int32_t IOFSAsyncAccess_t::nativeSeek(ImpNativeFd_t handle, int32_t offset, int whence)
{
    return Reader(handle)->Seek(offset, whence);
}

int32_t IOFSAsyncAccess_t::nativeReadTo(void* buffer, int32_t length, ImpNativeFd_t handle)
{
    return Reader(handle)->ReadTo(buffer, length);
}

int32_t IOFSAsyncAccess_t::nativeWrite(const void*, int32_t, ImpNativeFd_t)
{
    // The memory layer answers a write with zero bytes, whereas here it is a fatal error. No value
    // is returned, so this relies on the trap not coming back.
    ZFatalTrap("sector reader: writing is not supported");
}

bool IOFSAsyncAccess_t::nativeEof(ImpNativeFd_t handle)
{
    // Seek allows positions past the end, so the test is at or beyond the size rather than equal
    // to it.
    return Reader(handle)->m_lPosition >= Reader(handle)->m_lFileSize;
}

int32_t IOFSAsyncAccess_t::nativeReadOL(const uint8_t*& data, int32_t length, ImpNativeFd_t handle)
{
    return Reader(handle)->ReadOverlayed(data, length);
}
