// The ZIP reader of archive packages.
#include "host/mods/modzip.h"

#include "engine/foundation/strutil.h"

#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <zlib.h>

namespace {

// Reads ZIP archives in two stages. Opening finds the end record in the file's tail, loads the
// central directory and turns its acceptable records into a member table, then works out whether
// the mod sits inside a top folder. Lookups search that table by name, and reading a member opens
// the archive file again, follows the local header to the data and copies or inflates it. The
// checks made while the table is built are relied on later, for instance when a buffer is sized as
// the member's length plus one.
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr int64_t kEndSize = 22;
// The end record is followed by a comment whose length is a 16-bit field, so the record starts
// within the last 65557 bytes of the file.
constexpr int64_t kTailMax = 65535 + kEndSize;
constexpr uint32_t kCentralSize = 46;
constexpr int64_t kLocalSize = 30;
constexpr uint32_t kNameMax = 1023;

uint16_t U16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t U32(const uint8_t* p)
{
    // Each byte is widened before its shift; as a plain int, a top byte of 128 or more would be
    // shifted into the sign bit.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Reads exactly `size` bytes at `offset`.
bool ReadAt(SDL_IOStream* io, int64_t offset, void* buffer, size_t size)
{
    if (SDL_SeekIO(io, offset, SDL_IO_SEEK_SET) != offset)
        return false;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < size) {
        // SDL may deliver fewer bytes than asked, so the loop goes on until the buffer is full; 0
        // means end of file or an error.
        const size_t n = SDL_ReadIO(io, out + done, size - done);
        if (n == 0)
            return false;
        done += n;
    }
    return true;
}

// The end record's position in the tail window, searched backwards; -1 when none fits.
int64_t FindEndRecord(const uint8_t* tail, int64_t tailSize)
{
    for (int64_t at = tailSize - kEndSize; at >= 0; --at) {
        // The stated comment length must reach exactly to the end of the file, which rules out
        // most chance matches of the signature. In a 100-byte tail, a record at 70 must state 100
        // - 70 - 22 = 8.
        if (U32(tail + at) == kEndSignature && int64_t(U16(tail + at + 20)) == tailSize - at - kEndSize)
            return at;
    }
    return -1;
}

bool NameHasZero(const uint8_t* name, uint32_t length)
{
    for (uint32_t i = 0; i < length; ++i) {
        if (name[i] == 0)
            return true;
    }
    return false;
}

// Walks the central directory into the table; the count of ignored records.
uint32_t WalkDirectory(SModPackage* package, const uint8_t* dir, uint32_t dirSize, uint32_t records)
{
    uint32_t ignored = 0;
    uint64_t at = 0;
    // The walk ends at the first record that is cut short or has the wrong signature, and the
    // members collected so far stay in the table.
    for (uint32_t i = 0; i < records && at + kCentralSize <= dirSize; ++i) {
        const uint8_t* r = dir + at;
        if (U32(r) != kCentralSignature)
            break;
        const uint32_t n = U16(r + 28);
        // Name, extra field and comment follow the fixed 46 bytes, so an 8-byte name with neither
        // of the others makes a record of 54 bytes.
        const uint64_t end = at + kCentralSize + n + U16(r + 30) + U16(r + 32);
        if (end > dirSize)
            break;
        // Advances before the tests below, so that each continue moves on to the next record.
        at = end;
        const uint8_t* name = r + kCentralSize;
        if (n == 0 || n > kNameMax) {
            ++ignored;
            continue;
        }
        // Names ending in a separator are folder records; they hold no data and are not counted as
        // ignored.
        if (name[n - 1] == '/' || name[n - 1] == '\\')
            continue;
        char raw[kNameMax + 1];
        char normal[1024];
        SDL_memcpy(raw, name, n);
        raw[n] = '\0';
        const uint16_t flags = U16(r + 8);
        const uint16_t method = U16(r + 10);
        const uint32_t compressed = U32(r + 20);
        const uint32_t uncompressed = U32(r + 24);
        const uint32_t local = U32(r + 42);
        // A zero byte inside the name would end the C string early, and the checks and the table
        // would then see a shorter name than the archive holds.
        if (NameHasZero(name, n) || raw[0] == '/' || raw[0] == '\\' ||
            !ModPackageNormalizePath(raw, normal, sizeof normal) ||
            !ZipEntrySizesValid(flags, method, compressed, uncompressed, local, package->m_lArchiveSize)) {
            ++ignored;
            continue;
        }
        char* copy = SDL_strdup(normal);
        if (!copy)
            continue;
        // The table has one slot per stated record and each pass adds at most one entry, so the
        // index stays inside as long as the count started at zero.
        SModZipEntry& e = package->m_pEntries[package->m_uEntryCount++];
        e.m_pszName = copy;
        e.m_uMethod = method;
        e.m_uCompressedSize = compressed;
        e.m_uUncompressedSize = uncompressed;
        e.m_uLocalHeaderOffset = local;
    }
    return ignored;
}

// A mod.json at the archive's root leaves the prefix untouched. Otherwise the first one exactly
// one folder down sets it: "MyMod/mod.json" gives "MyMod/", 6 characters with the slash.
// "a/b/mod.json" does not match, because what follows its first slash is "b/mod.json".
void FindInnerPrefix(SModPackage* package)
{
    for (uint32_t i = 0; i < package->m_uEntryCount; ++i) {
        if (AsciiStrICmp(package->m_pEntries[i].m_pszName, "mod.json") == 0)
            return;
    }
    for (uint32_t i = 0; i < package->m_uEntryCount; ++i) {
        const char* name = package->m_pEntries[i].m_pszName;
        const char* slash = SDL_strchr(name, '/');
        if (!slash || AsciiStrICmp(slash + 1, "mod.json") != 0)
            continue;
        const size_t length = size_t(slash - name) + 1;
        if (length <= sizeof package->m_szInnerPrefix - 1) {
            SDL_memcpy(package->m_szInnerPrefix, name, length);
            package->m_szInnerPrefix[length] = '\0';
        }
        return;
    }
}

// Reads the end record and the central directory of an open archive file.
bool ReadDirectory(SModPackage* package, SDL_IOStream* io)
{
    const int64_t size = package->m_lArchiveSize;
    const int64_t tailSize = size < kTailMax ? size : kTailMax;
    uint8_t* tail = static_cast<uint8_t*>(SDL_malloc(size_t(tailSize)));
    if (!tail)
        return false;
    const bool tailRead = ReadAt(io, size - tailSize, tail, size_t(tailSize));
    const int64_t at = tailRead ? FindEndRecord(tail, tailSize) : -1;
    uint32_t records = 0;
    uint32_t dirSize = 0;
    uint32_t dirOffset = 0;
    if (at >= 0) {
        records = U16(tail + at + 10);
        dirSize = U32(tail + at + 12);
        dirOffset = U32(tail + at + 16);
    }
    SDL_free(tail);
    // Fields with all bits set are ZIP64's markers for values stored elsewhere, so such archives
    // are refused. The sum is made in 64 bits because two 32-bit values could wrap and seem to
    // fit.
    if (at < 0 || records == 0xFFFF || dirSize == 0xFFFFFFFFu || dirOffset == 0xFFFFFFFFu ||
        uint64_t(dirOffset) + dirSize > uint64_t(size) || dirSize > kModZipDirectoryMax)
        return false;
    uint8_t* dir = static_cast<uint8_t*>(SDL_malloc(dirSize ? dirSize : 1));
    if (!dir)
        return false;
    if (dirSize && !ReadAt(io, dirOffset, dir, dirSize)) {
        SDL_free(dir);
        return false;
    }
    package->m_pEntries = static_cast<SModZipEntry*>(SDL_calloc(records ? records : 1, sizeof(SModZipEntry)));
    if (!package->m_pEntries) {
        SDL_free(dir);
        return false;
    }
    uint32_t ignored = 0;
    if (dirSize >= kCentralSize && records > 0)
        ignored = WalkDirectory(package, dir, dirSize, records);
    // The entries own copies of their names, so nothing points into the directory buffer any more.
    SDL_free(dir);
    if (ignored)
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "mods: %s: ignored %u unsafe or unsupported zip entr%s",
                    package->m_szPath, ignored, ignored == 1 ? "y" : "ies");
    FindInnerPrefix(package);
    return true;
}

// The output buffer must have room for outSize + 1 bytes.
bool Inflate(const uint8_t* in, uint32_t inSize, uint8_t* out, uint32_t outSize)
{
    z_stream z;
    SDL_zero(z);
    // Negative window bits select raw deflate, without the zlib header and checksum that ZIP
    // members lack.
    if (inflateInit2(&z, -15) != Z_OK)
        return false;
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = inSize;
    z.next_out = out;
    // The spare byte exposes a stream that is longer than stated: with 100 expected, a 101st byte
    // makes total_out differ and the member is refused.
    z.avail_out = outSize + 1;
    const int status = inflate(&z, Z_FINISH);
    const bool ok = status == Z_STREAM_END && z.total_out == outSize;
    inflateEnd(&z);
    return ok;
}

}  // namespace

bool ZipEntrySizesValid(uint16_t flags, uint16_t method, uint32_t compressed, uint32_t uncompressed,
                        uint32_t localOffset, int64_t archiveSize)
{
    if ((flags & 1) || (method != 0 && method != 8) || uncompressed > kModPackageFileMax)
        return false;
    if (compressed == 0xFFFFFFFFu || uncompressed == 0xFFFFFFFFu || localOffset == 0xFFFFFFFFu)
        return false;
    // Only the fixed 30 bytes of the local header can be counted here; its name and extra field
    // are added when the member is read.
    if (archiveSize < 0 || uint64_t(compressed) + localOffset + kLocalSize > uint64_t(archiveSize))
        return false;
    if (method == 0)
        return compressed == uncompressed;
    // Deflate expands by at most about 1032 to 1, so 10 packed bytes can't stand for more than
    // 10320. This refuses absurd sizes before memory is allocated for them.
    return uint64_t(compressed) * 1032u >= uncompressed;
}

bool ModZipOpen(SModPackage* package)
{
    SDL_IOStream* io = SDL_IOFromFile(package->m_szPath, "rb");
    if (!io)
        return false;
    const Sint64 size = SDL_GetIOSize(io);
    bool ok = false;
    if (size >= kEndSize) {
        package->m_lArchiveSize = size;
        ok = ReadDirectory(package, io);
    }
    SDL_CloseIO(io);
    // Runs even when no table was allocated, so the package must arrive with a null table and a
    // count of zero.
    if (!ok)
        ModZipFree(package);
    return ok;
}

void ModZipFree(SModPackage* package)
{
    for (uint32_t i = 0; i < package->m_uEntryCount; ++i)
        SDL_free(package->m_pEntries[i].m_pszName);
    SDL_free(package->m_pEntries);
    package->m_pEntries = nullptr;
    package->m_uEntryCount = 0;
}

// The prefix goes in front of the normalised path, so with "MyMod/" a request for "mod.json" finds
// "MyMod/mod.json", and members outside that folder can't be reached. A joined name that does not
// fit the buffer is refused, not cut.
const SModZipEntry* FindZipEntry(const SModPackage* package, const char* path)
{
    char normal[1024];
    char wanted[1024];
    if (!package || !package->m_bIsArchive || !ModPackageNormalizePath(path, normal, sizeof normal))
        return nullptr;
    const int n = SDL_snprintf(wanted, sizeof wanted, "%s%s", package->m_szInnerPrefix, normal);
    if (n < 0 || size_t(n) >= sizeof wanted)
        return nullptr;
    for (uint32_t i = 0; i < package->m_uEntryCount; ++i) {
        if (AsciiStrICmp(package->m_pEntries[i].m_pszName, wanted) == 0)
            return &package->m_pEntries[i];
    }
    return nullptr;
}

uint8_t* ModZipReadMember(const SModPackage* package, const SModZipEntry* entry)
{
    SDL_IOStream* io = SDL_IOFromFile(package->m_szPath, "rb");
    if (!io)
        return nullptr;
    uint8_t header[kLocalSize];
    uint8_t* out = nullptr;
    uint8_t* packed = nullptr;
    bool ok = ReadAt(io, entry->m_uLocalHeaderOffset, header, sizeof header) && U32(header) == kLocalSignature;
    // The data's start comes from the local header's own name and extra lengths, which may differ
    // from the central directory's. A header at 100 with an 8-byte name and no extra field puts
    // the data at 138.
    const int64_t data = int64_t(entry->m_uLocalHeaderOffset) + kLocalSize + U16(header + 26) + U16(header + 28);
    ok = ok && data + int64_t(entry->m_uCompressedSize) <= package->m_lArchiveSize;
    // The extra byte serves both the closing zero and the spare byte that Inflate needs.
    if (ok)
        out = static_cast<uint8_t*>(SDL_malloc(size_t(entry->m_uUncompressedSize) + 1));
    ok = ok && out;
    if (ok && entry->m_uMethod == 8) {
        packed = static_cast<uint8_t*>(SDL_malloc(entry->m_uCompressedSize ? entry->m_uCompressedSize : 1));
        ok = packed && (entry->m_uCompressedSize == 0 || ReadAt(io, data, packed, entry->m_uCompressedSize));
        SDL_CloseIO(io);
        // Marks the stream as closed, so the shared clean-up below does not close it twice.
        io = nullptr;
        ok = ok && Inflate(packed, entry->m_uCompressedSize, out, entry->m_uUncompressedSize);
        SDL_free(packed);
    } else if (ok) {
        // Stored members were accepted only with equal sizes, so the uncompressed size is also the
        // number of bytes to read.
        ok = entry->m_uUncompressedSize == 0 || ReadAt(io, data, out, entry->m_uUncompressedSize);
    }
    if (io)
        SDL_CloseIO(io);
    if (!ok) {
        SDL_free(out);
        return nullptr;
    }
    out[entry->m_uUncompressedSize] = '\0';
    return out;
}
