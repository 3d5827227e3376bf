// Opening a ZIP archive, its end records, the central directory and member lookup.
#include "engine/foundation/fszip.h"

#include "engine/foundation/fataltrap.h"
#include "engine/foundation/fszipcache.h"
#include "engine/foundation/iofsaccess.h"
#include "engine/foundation/lebytes.h"
#include "engine/foundation/strreftab.h"
#include "engine/foundation/strutil.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

// A name's length is a 16-bit field, so 65,535 bytes plus the terminator that ReadCentralEntry
// appends fit in this size.
constexpr uint32_t kNameBufferSize = 65537;
constexpr uint32_t kZip64EndSignature = 0x06064B50u;
// The end record search reads the tail in windows of this many positions.
constexpr uint32_t kEndSearchWindow = 65536;

// Expects the bytes after the signature, so callers pass the record's address plus 4. The fields
// are taken one by one at their archive offsets, independent of the struct's own padding.
void ReadEndBody(const uint8_t* p, IOZip_EndRecord_t& record)
{
    record.m_nDisk = ReadLE16(p);
    record.m_nDirectoryDisk = ReadLE16(p + 2);
    record.m_nEntriesOnDisk = ReadLE16(p + 4);
    record.m_nEntries = ReadLE16(p + 6);
    record.m_lDirectorySize = ReadLE32(p + 8);
    record.m_lDirectoryOffset = ReadLE32(p + 12);
    record.m_nCommentLength = ReadLE16(p + 16);
}

// Directory scans use no entry count: they step from entry to entry until one of these three
// signatures turns up. ReadSignature gives 0 for an unreadable offset, which is not among them, so
// running off the archive ends a scan as damaged, not as complete.
bool IsEndSignature(uint32_t signature)
{
    return signature == kZipEndSignature || signature == kZipEngineEndSignature ||
           signature == kZip64EndSignature;
}

// The name with '\\' turned into '/'; false when it does not fit.
bool NormalizedName(const char* name, char* out, size_t size)
{
    size_t length = std::strlen(name);
    if (length >= size)
        return false;
    // Runs up to and including `length` so that the terminator is copied too; this is why a name
    // of exactly `size` bytes is refused above.
    for (size_t i = 0; i <= length; ++i)
        out[i] = name[i] == '\\' ? '/' : name[i];
    return true;
}

}  // namespace

// The 256 elements must agree with the initial m_lInvalidCapacity, which AddInvalidated trusts
// when it decides to grow the array.
FsZip_t::FsZip_t() : m_pLayer(&DefaultIOFSPhysicalAccess), m_pInvalid(new uint64_t[256]) {}

// The invalidation list and the name buffer outlive unloadFS, so that the object can open another
// archive with them, and are freed only here.
FsZip_t::~FsZip_t()
{
    unloadFS();
    delete[] m_pInvalid;
    delete[] m_pNameBuffer;
}

// Takes effect at the next initFS, not on an archive already open. The layer stays the caller's
// and must outlive its use here, since CloseNative deletes only a layer that initFS created.
void FsZip_t::SetAccessLayer(IOFSAccessLayer_t* layer)
{
    m_pInjectedLayer = layer;
}

void FsZip_t::Log(const char* what) const
{
    SDL_Log("zip: %s: %s", m_pName ? m_pName : "(unnamed)", what);
}

bool FsZip_t::ReadAt(uint32_t offset, void* buffer, uint32_t length)
{
    // The sum is taken in 64 bits because it could wrap in 32: offset 0xFFFFFFF0 with length 0x20
    // would give 0x10 and pass the test.
    if (!m_pHandle || uint64_t(offset) + length > m_lArchiveSize)
        return false;
    if (m_pLayer->nativeSeek(m_pHandle, static_cast<int32_t>(offset), 0) != static_cast<int32_t>(offset))
        return false;
    return length == 0 || m_pLayer->nativeReadTo(buffer, static_cast<int32_t>(length), m_pHandle) ==
                              static_cast<int32_t>(length);
}

uint32_t FsZip_t::ReadSignature(uint32_t offset)
{
    uint8_t bytes[4];
    return ReadAt(offset, bytes, 4) ? ReadLE32(bytes) : 0;
}

// Opens the archive in a fixed order: layer, native handle, archive size, end records, cache.
// Returns 1 on success and 0 on failure; a failed open leaves no handle, name or cache behind. An
// archive that is already open is unloaded first.
int FsZip_t::initFS(const char* name, IOFSAccess_t mode)
{
    if (m_bOpen || m_pHandle)
        unloadFS();
    if (!name)
        return 0;
    // The three read modes all become IOFS_ASYNC, so m_eMode holds that value afterwards, and
    // SyncOpen passes it back in here.
    if (mode == IOFS_READ || mode == IOFS_STREAM || mode == IOFS_READ_WHOLE)
        mode = IOFS_ASYNC;
    if (mode == IOFS_ASYNC) {
        // This layer belongs to the archive, and CloseNative deletes it. The injected layer is not
        // consulted on this path.
        m_pLayer = new IOFSAsyncAccess_t;
        m_bOwnsLayer = true;
    } else {
        m_pLayer = m_pInjectedLayer ? m_pInjectedLayer : &DefaultIOFSPhysicalAccess;
        m_bOwnsLayer = false;
    }
    m_pHandle = m_pLayer->nativeOpen(name, mode == IOFS_WRITE ? 3 : 1);
    if (!m_pHandle) {
        // There is no handle to close here, but the call still deletes a layer created above and
        // puts the default one back.
        CloseNative();
        m_eMode = IOFS_PHYSICAL;
        return 0;
    }
    m_eMode = mode;
    const size_t length = std::strlen(name);
    m_pName = new char[length + 1];
    std::memcpy(m_pName, name, length + 1);
    m_bOpen = true;
    // Invalidated entries are known by their position in one particular directory, so the list
    // must not carry over to another archive.
    m_lInvalidCount = 0;
    m_EndRecord = IOZip_EndRecord_t{};
    m_EngineEndRecord = IOZip_EndRecord_t{};
    m_lEndRecordPosition = 0;
    if (!m_pNameBuffer)
        m_pNameBuffer = new char[kNameBufferSize];

    // The size has to be known before FindEndRecords runs, because ReadAt refuses whatever lies
    // past m_lArchiveSize. A failed seek gives size 0, and no record is found.
    const int32_t end = m_pLayer->nativeSeek(m_pHandle, 0, 2);
    m_lArchiveSize = end > 0 ? static_cast<uint32_t>(end) : 0;
    const bool found = FindEndRecords();
    m_pCache = new CFastLookupFileCache_t;
    m_bWriteError = 0;
    // An archive opened for writing may have no end records yet, so their absence is no error, and
    // the cache stays empty.
    if (mode == IOFS_WRITE)
        return 1;
    if (!found)
        Log("no end of central directory record");
    if (!found || !FillCache()) {
        m_bOpen = false;   // an archive that did not open gets no end records written (mode 4)
        unloadFS();
        return 0;
    }
    return 1;
}

// Fills m_EndRecord, m_EngineEndRecord and m_lEndRecordPosition. Only the standard record decides
// the result; the engine's record alone does not make an archive valid.
bool FsZip_t::FindEndRecords()
{
    // 22 bytes is the size of an end record without a comment. Without this test the subtraction
    // for `top` would wrap.
    if (m_lArchiveSize < 22)
        return false;
    // Backwards from the last possible record to the start of the file, one window of the
    // tail at a time; each window also holds the record after its highest position.
    uint8_t* tail = new uint8_t[kEndSearchWindow + 22];
    bool found = false;
    uint32_t top = m_lArchiveSize - 22;   // the highest position still to look at
    for (;;) {
        // For an archive of 100,022 bytes, `top` is 100,000 and `low` 34,465, so 65,557 bytes are
        // read. The next round has `top` 34,464 and `low` 0 and is the last. The 22 extra bytes
        // let a record starting at the window's highest position be read whole.
        const uint32_t low = top >= kEndSearchWindow ? top - kEndSearchWindow + 1 : 0;
        if (!ReadAt(low, tail, top - low + 22))
            break;
        // The index is signed so that the loop can end by reaching -1.
        for (int64_t p = int64_t(top - low); p >= 0; --p) {
            const uint32_t signature = ReadLE32(tail + p);
            // The engine's record lies behind the standard one, so a backward search meets it
            // first. The search must go on after it, as the standard record is still to come.
            if (signature == kZipEngineEndSignature) {
                ReadEndBody(tail + p + 4, m_EngineEndRecord);
            } else if (signature == kZipEndSignature) {
                ReadEndBody(tail + p + 4, m_EndRecord);
                // Kept just past the signature, hence the 4. A found record therefore never has
                // position 0, which stands for none.
                m_lEndRecordPosition = low + static_cast<uint32_t>(p) + 4;
                found = true;
                break;
            }
        }
        if (found || low == 0)
            break;
        top = low - 1;
    }
    delete[] tail;
    return found;
}

// The engine's record takes precedence when it describes a directory; a size of 0 means it was
// absent or empty, and the standard record is used.
uint32_t FsZip_t::DirectoryOffset() const
{
    return m_EngineEndRecord.m_lDirectorySize != 0 ? m_EngineEndRecord.m_lDirectoryOffset
                                                    : m_EndRecord.m_lDirectoryOffset;
}

uint32_t FsZip_t::DirectoryEnd() const
{
    return m_lEndRecordPosition ? m_lEndRecordPosition - 4 : m_lArchiveSize;
}

bool FsZip_t::IsInvalidated(uint32_t directoryPosition) const
{
    for (uint32_t i = 0; i < m_lInvalidCount; ++i) {
        if (m_pInvalid[i] == directoryPosition)
            return true;
    }
    return false;
}

// Adding a position twice has no effect, so the list holds distinct positions. A full list
// doubles, from 256 to 512 and so on, and the old entries are copied before the old array is
// freed.
void FsZip_t::AddInvalidated(uint32_t directoryPosition)
{
    if (IsInvalidated(directoryPosition))
        return;
    if (m_lInvalidCount == m_lInvalidCapacity) {
        uint64_t* grown = new uint64_t[m_lInvalidCapacity * 2];
        std::memcpy(grown, m_pInvalid, m_lInvalidCount * sizeof *grown);
        delete[] m_pInvalid;
        m_pInvalid = grown;
        m_lInvalidCapacity *= 2;
    }
    m_pInvalid[m_lInvalidCount++] = directoryPosition;
}

// Fills `member` from the fixed 46 bytes and the name behind them. A valid next offset is at least
// 46, so 0 is free to signal damage. On a 0 return `member` and `name` may be partly overwritten
// and must not be used.
uint32_t FsZip_t::ReadCentralEntry(uint32_t offset, SZipMember& member, char* name)
{
    uint8_t h[46];
    if (!ReadAt(offset, h, sizeof h) || ReadLE32(h) != kZipCentralSignature)
        return 0;
    IOZip_LocalFileHeader_t& header = member.m_Header;
    header.m_nVersionNeeded = ReadLE16(h + 6);
    header.m_nFlags = ReadLE16(h + 8);
    header.m_nMethod = ReadLE16(h + 10);
    header.m_nTime = ReadLE16(h + 12);
    header.m_nDate = ReadLE16(h + 14);
    header.m_lCrc32 = ReadLE32(h + 16);
    header.m_lCompressedSize = ReadLE32(h + 20);
    header.m_lUncompressedSize = ReadLE32(h + 24);
    header.m_nNameLength = ReadLE16(h + 28);
    header.m_nExtraLength = ReadLE16(h + 30);
    const uint16_t commentLength = ReadLE16(h + 32);
    member.m_lLocalOffset = ReadLE32(h + 42);
    // The central entry's name and extra lengths need not match the local header's, so the data
    // position stays open until ResolveData reads that header.
    member.m_lDataPosition = 0;
    member.m_lDirectoryPosition = offset + 4;
    // The three 16-bit lengths are added in 64 bits, so an entry near the top of the range fails
    // the size test instead of wrapping to a low offset. With name 10, extra 4 and no comment, an
    // entry at 1000 is followed by one at 1060.
    const uint64_t next = uint64_t(offset) + 46 + header.m_nNameLength + header.m_nExtraLength + commentLength;
    if (next > m_lArchiveSize)
        return 0;
    if (!ReadAt(offset + 46, name, header.m_nNameLength))
        return 0;
    name[header.m_nNameLength] = '\0';
    return static_cast<uint32_t>(next);
}

// Each step moves at least 46 bytes forward, so the walk cannot loop. When a name occurs twice,
// the cache keeps the later copy.
bool FsZip_t::FillCache()
{
    uint32_t offset = DirectoryOffset();
    SZipMember member;
    for (;;) {
        const uint32_t signature = ReadSignature(offset);
        if (IsEndSignature(signature))
            return true;
        const uint32_t next = signature == kZipCentralSignature ? ReadCentralEntry(offset, member, m_pNameBuffer) : 0;
        if (!next) {
            Log("damaged central directory");
            return false;
        }
        // An entry with an empty name gets no record, but its offset still has to be stepped over.
        if (m_pNameBuffer[0] && !IsInvalidated(member.m_lDirectoryPosition))
            m_pCache->add(m_pNameBuffer, member);
        offset = next;
    }
}

// Runs on first use of a member, not while the directory is read, so opening an archive costs no
// local header reads.
bool FsZip_t::ResolveData(SZipMember& member)
{
    if (member.m_lDataPosition)
        return true;
    uint8_t h[30];
    if (!ReadAt(member.m_lLocalOffset, h, sizeof h) || ReadLE32(h) != kZipLocalSignature)
        return false;
    // The data follows the local header's own name and extra field.
    const uint64_t data = uint64_t(member.m_lLocalOffset) + 30 + ReadLE16(h + 26) + ReadLE16(h + 28);
    // Checked here once for the whole member, so later code may add the data position and
    // compressed size in 32 bits without overflow.
    if (data + member.m_Header.m_lCompressedSize > m_lArchiveSize)
        return false;
    // At least 30, since the data follows a local header, so a resolved position cannot be
    // mistaken for the 0 that means unread.
    member.m_lDataPosition = static_cast<uint32_t>(data);
    return true;
}

// On true, `member` has its data position filled in. On false, its contents are unspecified, since
// the scan uses it as working storage. The scan also overwrites m_pNameBuffer, so a caller must
// not pass that buffer as `name`.
bool FsZip_t::findFile(const char* name, SZipMember& member, bool wantDirectoryPosition)
{
    if (!m_bOpen || !name || !m_pNameBuffer)
        return false;
    char local[1024];
    const size_t nameLength = std::strlen(name);
    if (nameLength >= kNameBufferSize)
        return false;
    // Usual names fit the stack buffer; longer ones go to the heap and are freed at the end, so
    // nothing between here and there may return.
    char* wanted = nameLength < sizeof local ? local : new char[nameLength + 1];
    bool found = false;
    if (NormalizedName(name, wanted, nameLength + 1)) {
        const bool pattern = std::strchr(wanted, '*') != nullptr;
        // Plain names are answered by the cache alone (an archive opened for writing fills
        // none); patterns, and callers that need the member's place in the directory, scan it,
        // and the scan meets the first copy of a name held twice.
        if (!pattern && !wantDirectoryPosition) {
            SZipMember* record = m_pCache ? m_pCache->lookup(wanted) : nullptr;
            // ResolveData works on the cached record itself, so the data position it finds is kept
            // for the next lookup.
            if (record && !IsInvalidated(record->m_lDirectoryPosition) && ResolveData(*record)) {
                member = *record;
                found = true;
            }
        } else {
            const size_t length = std::strlen(wanted);
            uint32_t offset = DirectoryOffset();
            for (;;) {
                const uint32_t signature = ReadSignature(offset);
                if (IsEndSignature(signature))
                    break;
                const uint32_t next =
                    signature == kZipCentralSignature ? ReadCentralEntry(offset, member, m_pNameBuffer) : 0;
                if (!next) {
                    Log("damaged central directory; the member is taken as absent");
                    break;
                }
                offset = next;
                if (IsInvalidated(member.m_lDirectoryPosition))
                    continue;
                // The lengths are compared first for plain names, because memicmp looks at
                // `length` bytes only and would accept a longer name that merely starts with the
                // wanted one.
                const bool match = pattern ? striwcmp(m_pNameBuffer, wanted) == 0
                                           : member.m_Header.m_nNameLength == length &&
                                                 memicmp(m_pNameBuffer, wanted, length) == 0;
                // A matching entry whose local header cannot be resolved is passed over, and the
                // scan goes on to later entries.
                if (match && ResolveData(member)) {
                    if (m_pCache)
                        m_pCache->add(wanted, member);
                    found = true;
                    break;
                }
            }
        }
    }
    if (wanted != local)
        delete[] wanted;
    if (found)
        m_pLayer->nativeSeek(m_pHandle, static_cast<int32_t>(member.m_lDataPosition), 0);
    return found;
}

bool FsZip_t::Exists(const char* name)
{
    SZipMember member;
    return findFile(name, member, false);
}

// The result is signed with -1 for failure, so a member above 0x7FFFFFFF bytes is reported as -1
// too.
int32_t FsZip_t::GetSize(const char* name)
{
    SZipMember member;
    if (!findFile(name, member, false) || member.m_Header.m_lUncompressedSize > 0x7FFFFFFFu)
        return -1;
    return static_cast<int32_t>(member.m_Header.m_lUncompressedSize);
}

// Names go into the table in directory order, and a name held twice is added twice. Damage ends
// the listing, but names already added stay.
void FsZip_t::GetDirectory(STRREFTAB* table)
{
    if (!m_bOpen || !table)
        return;
    uint32_t offset = DirectoryOffset();
    SZipMember member;
    for (;;) {
        const uint32_t signature = ReadSignature(offset);
        if (IsEndSignature(signature))
            return;
        const uint32_t next = signature == kZipCentralSignature ? ReadCentralEntry(offset, member, m_pNameBuffer) : 0;
        if (!next) {
            Log("damaged central directory; the listing ends here");
            return;
        }
        if (m_pNameBuffer[0] && !IsInvalidated(member.m_lDirectoryPosition))
            table->AddAlways(m_pNameBuffer);
        offset = next;
    }
}

// Decides from the directory's compressed sizes and CRCs without reading any data. Equal contents
// compressed differently therefore count as different.
bool FsZip_t::Compare(const char* a, const char* b)
{
    SZipMember ma;
    SZipMember mb;
    if (!findFile(a, ma, false) || !findFile(b, mb, false))
        return false;
    return ma.m_Header.m_lCompressedSize == mb.m_Header.m_lCompressedSize &&
           ma.m_Header.m_lCrc32 == mb.m_Header.m_lCrc32;
}

// Asks for the directory position to force a scan, since the invalidation list is keyed by that
// position.
bool FsZip_t::InvalidateFile(const char* name)
{
    SZipMember member;
    if (!findFile(name, member, true))
        return false;
    AddInvalidated(member.m_lDirectoryPosition);
    char wanted[1024];
    // A name of 1024 bytes or more keeps its cache entry, but findFile still rejects it through
    // IsInvalidated.
    if (m_pCache && NormalizedName(name, wanted, sizeof wanted))
        m_pCache->invalidate(wanted);
    return true;
}

// For each name held by both archives one copy is hidden, in whichever archive has the older one.
// Both archives can thus be changed. Nothing is removed from disc; the effect lies in the
// invalidation lists and caches.
void FsZip_t::invalidateRedundantFiles(FsZip_t& newer)
{
    if (!m_bOpen || !newer.m_bOpen || &newer == this)
        return;
    uint32_t offset = newer.m_EndRecord.m_lDirectoryOffset;
    // findFile below reads this archive's entries into m_pNameBuffer, so the other archive's name
    // needs a buffer of its own.
    char* name = new char[kNameBufferSize];
    SZipMember theirs;
    SZipMember mine;
    for (;;) {
        const uint32_t signature = newer.ReadSignature(offset);
        if (IsEndSignature(signature))
            break;
        const uint32_t next = signature == kZipCentralSignature ? newer.ReadCentralEntry(offset, theirs, name) : 0;
        if (!next) {
            newer.Log("damaged central directory; replaced members stay visible");
            break;
        }
        offset = next;
        if (!name[0] || newer.IsInvalidated(theirs.m_lDirectoryPosition) || !findFile(name, mine, true))
            continue;
        // Date in the high half, time in the low half, so one comparison orders by date first:
        // date 0x5821 with time 0x6000 gives 0x58216000, which is below date 0x5822 with time 0.
        // ZIP dates hold the year in their top bits, so the numeric order is chronological.
        const uint32_t theirStamp = (uint32_t(theirs.m_Header.m_nDate) << 16) | theirs.m_Header.m_nTime;
        const uint32_t myStamp = (uint32_t(mine.m_Header.m_nDate) << 16) | mine.m_Header.m_nTime;
        if (myStamp < theirStamp) {
            AddInvalidated(mine.m_lDirectoryPosition);
            if (m_pCache)
                m_pCache->invalidate(name);
        } else {
            // Equal stamps also land here: this archive's copy stays and the other's is hidden.
            newer.AddInvalidated(theirs.m_lDirectoryPosition);
            if (newer.m_pCache)
                newer.m_pCache->invalidate(name);
        }
    }
    delete[] name;
}

// The handle must be closed through the layer that opened it, so the close comes before the
// delete. Afterwards m_pLayer points to the default layer, never to a deleted one. Calling it
// again does no harm.
void FsZip_t::CloseNative()
{
    if (m_pHandle && m_pLayer)
        m_pLayer->nativeClose(m_pHandle);
    m_pHandle = nullptr;
    if (m_bOwnsLayer)
        delete m_pLayer;
    m_bOwnsLayer = false;
    m_pLayer = &DefaultIOFSPhysicalAccess;
}

void FsZip_t::unloadFS()
{
    // Has to come before CloseNative, since the end records go out through the handle. m_bOpen is
    // tested because initFS clears it after a failed open to prevent this write.
    if (m_bOpen && (m_eMode == IOFS_WRITE || m_eMode == IOFS_WRITE_APPEND))
        writeEOCD();
    delete[] m_pName;
    m_pName = nullptr;
    CloseNative();
    m_bOpen = false;
    m_eMode = IOFS_PHYSICAL;
    delete m_pCache;
    m_pCache = nullptr;
    m_lArchiveSize = 0;
}

// Gives up the native handle and the cache but keeps m_pName and m_eMode, from which SyncOpen
// opens the archive again. Calls in between find m_bOpen false and fail.
void FsZip_t::SyncClose()
{
    if (!m_bOpen)
        return;
    CloseNative();
    delete m_pCache;
    m_pCache = nullptr;
    m_bOpen = false;
}

void FsZip_t::SyncOpen()
{
    if (!m_pName || m_bOpen)
        return;
    // initFS allocates a new m_pName without freeing the old one, so the name is copied out and
    // the member released first.
    char name[513];
    std::strncpy(name, m_pName, sizeof name - 1);
    // strncpy leaves no terminator when the name fills the space it is given.
    name[sizeof name - 1] = '\0';
    const IOFSAccess_t mode = m_eMode;
    delete[] m_pName;
    m_pName = nullptr;
    initFS(name, mode);
}

// Writes at the handle's current position, standard record first and engine record right behind
// it, the order FindEndRecords relies on.
void FsZip_t::writeEOCD()
{
    if (!m_pHandle)
        return;
    uint8_t bytes[22];
    const IOZip_EndRecord_t* records[2] = {&m_EndRecord, &m_EngineEndRecord};
    const uint32_t signatures[2] = {kZipEndSignature, kZipEngineEndSignature};
    for (int i = 0; i < 2; ++i) {
        const IOZip_EndRecord_t& r = *records[i];
        const uint32_t words[] = {signatures[i]};
        std::memcpy(bytes, words, 4);
        const uint16_t halves[] = {r.m_nDisk, r.m_nDirectoryDisk, r.m_nEntriesOnDisk, r.m_nEntries};
        // Each field is copied to its archive offset: signature at 0, four 16-bit values at 4,
        // size at 12, offset at 16, comment length at 20. Copying the whole struct would bring its
        // padding along.
        std::memcpy(bytes + 4, halves, 8);
        std::memcpy(bytes + 12, &r.m_lDirectorySize, 4);
        std::memcpy(bytes + 16, &r.m_lDirectoryOffset, 4);
        std::memcpy(bytes + 20, &r.m_nCommentLength, 2);
        const int32_t written = m_pLayer->nativeWrite(bytes, 22, m_pHandle);
        if (i == 1 && written != 22)
            m_bWriteError = 1;
    }
}

bool FsZip_t::Add(const char*, const char*)
{
    ZFatalTrap("zip %s: adding a file from a path is not supported", GetName());
}

bool FsZip_t::Add(const char* name, const SFileTime*, const void* data, int32_t size)
{
    return writeLocalFile(name, data, size);
}

bool FsZip_t::writeLocalFile(const char* name, const void*, int32_t)
{
    // Set before the mode is looked at, so hadErrorsDuringWrite also reports an attempt on an
    // archive that was not opened for writing.
    m_bWriteError = 1;
    if (m_eMode == IOFS_WRITE || m_eMode == IOFS_WRITE_APPEND)
        ZFatalTrap("zip %s: writing members is not supported (%s)", GetName(), name ? name : "");
    return false;
}

bool FsZip_t::GetFileTime(const char*, SFileTime*)
{
    ZFatalTrap("zip %s: file times are not supported", GetName());
}

void FsZip_t::AddZipFSArchive(const char*)
{
    ZFatalTrap("zip %s: nested archives are not supported", GetName());
}
