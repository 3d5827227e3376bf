// The CD interface of the engine over the emulated disc, and the mods' raw files served as
// overlay sectors.
#include "host/cdinterface.h"

#include "host/mods/modvfs.h"
#include "host/pathguard.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// A mod file together with the range of sector numbers it answers to, so code that reads by sector
// reaches it like a file on the disc.
struct SOverlay {
    char m_szPath[512];
    uint32_t m_lFirstSector;
    uint32_t m_lSize;
};

SOverlay s_aOverlay[kOverlayMaxFiles];
uint32_t s_lNumOverlay = 0;
uint32_t s_lNextOverlaySector = kOverlayFirstSector;
// Zero means that no stream is open; ZCDASRead then does nothing.
uint32_t s_lStreamSector = 0;
uint32_t s_lStreamOffset = 0;

uint32_t SectorsOf(uint32_t size)
{
    // Rounds up and adds one spare sector: an empty file takes 1, a file of exactly one sector
    // takes 2. Even an empty file thus has a sector number of its own. The 64-bit sum keeps large
    // sizes from wrapping.
    return static_cast<uint32_t>((uint64_t(size) + kDiscSectorSize - 1) / kDiscSectorSize) + 1;
}

// A new overlay range; false when the overlay sector numbers are used up.
bool TakeOverlayRange(SOverlay& overlay, uint32_t size)
{
    // Ranges are handed out upwards and not reused. On failure the entry keeps its old values.
    const uint64_t end = uint64_t(s_lNextOverlaySector) + SectorsOf(size);
    if (end > 0xFFFFFFFFull)
        return false;
    overlay.m_lFirstSector = s_lNextOverlaySector;
    overlay.m_lSize = size;
    s_lNextOverlaySector = static_cast<uint32_t>(end);
    return true;
}

bool OverlayFind(const char* name, SDiscFile* file)
{
    const char* root = DiscRootName(name);
    if (!root[0])
        return false;
    char path[512];
    // A name too long for the buffer is refused rather than looked up in cut form.
    if (SDL_snprintf(path, sizeof path, "raw/%s", root) >= static_cast<int>(sizeof path))
        return false;
    // Turns a disc name into a mod path, cutting the version suffix: a root name of DATA\X.BIN;1
    // becomes raw/DATA/X.BIN.
    for (char* c = path; *c; ++c) {
        if (*c == '\\')
            *c = '/';
        if (*c == ';') {
            *c = '\0';
            break;
        }
    }
    // Tested after the separators are changed, so the test sees the very path that is looked up.
    if (!PathStaysInside(path))
        return false;
    uint32_t size = 0;
    if (!ModVfsSize(path, &size))
        return false;
    for (uint32_t i = 0; i < s_lNumOverlay; ++i) {
        SOverlay& o = s_aOverlay[i];
        if (SDL_strcasecmp(o.m_szPath, path) != 0)
            continue;
        // With an unchanged size the file keeps its sectors. A new size gets a new range, and
        // sector numbers handed out earlier no longer match this entry.
        if (o.m_lSize != size && !TakeOverlayRange(o, size))
            return false;
        file->m_lFirstSector = o.m_lFirstSector;
        file->m_lSize = o.m_lSize;
        return true;
    }
    if (s_lNumOverlay >= kOverlayMaxFiles)
        return false;
    SOverlay& o = s_aOverlay[s_lNumOverlay];
    if (!TakeOverlayRange(o, size))
        return false;
    // The entry is counted only once its range is taken, so a failure leaves the slot free.
    SDL_strlcpy(o.m_szPath, path, sizeof o.m_szPath);
    ++s_lNumOverlay;
    file->m_lFirstSector = o.m_lFirstSector;
    file->m_lSize = o.m_lSize;
    return true;
}

bool OverlayReadSectors(uint32_t firstSector, uint32_t count, void* buffer)
{
    for (uint32_t i = 0; i < s_lNumOverlay; ++i) {
        const SOverlay& o = s_aOverlay[i];
        // The first comparison also keeps the subtraction from wrapping for sectors below the
        // range.
        if (firstSector < o.m_lFirstSector || firstSector - o.m_lFirstSector >= SectorsOf(o.m_lSize))
            continue;
        const uint64_t bytes = uint64_t(count) * kDiscSectorSize;
        const uint64_t offset = uint64_t(firstSector - o.m_lFirstSector) * kDiscSectorSize;
        const int64_t got = ModVfsReadRange(o.m_szPath, offset, buffer, bytes);
        if (got < 0)
            return false;
        // Sectors past the file's end read as zeros, not as data of the next overlay file.
        if (uint64_t(got) < bytes)
            SDL_memset(static_cast<uint8_t*>(buffer) + got, 0, bytes - uint64_t(got));
        return true;
    }
    return false;
}

bool ReadSectors(uint32_t firstSector, uint32_t count, void* buffer)
{
    // The sector number alone decides the source, so callers need not know whether a file comes
    // from the disc or a mod.
    if (firstSector >= kOverlayFirstSector)
        return OverlayReadSectors(firstSector, count, buffer);
    return DiscReadSectors(firstSector, count, buffer);
}

}  // namespace

bool g_bPartialLoadEnabled = false;

bool FindFile(const char* name, SDiscFile* file)
{
    if (!name || !file)
        return false;
    // The disc is asked first; a mod file answers only for a name that DiscFind does not find.
    return DiscFind(name, file) || OverlayFind(name, file);
}

bool ZCDGetFileInfo(const char* name, void* record)
{
    SDiscFile file;
    if (!record || !FindFile(name, &file))
        return false;
    uint8_t* r = static_cast<uint8_t*>(record);
    // The caller's record must hold 36 bytes: the first sector at 0, the size at 4, the rest zero.
    // It stays untouched when the file is not found.
    SDL_memset(r, 0, 36);
    SDL_memcpy(r, &file.m_lFirstSector, 4);
    SDL_memcpy(r + 4, &file.m_lSize, 4);
    return true;
}

bool ZCDGetFileSize(const char* name, uint32_t* size)
{
    SDiscFile file;
    const bool found = FindFile(name, &file);
    if (size)
        *size = found ? file.m_lSize : 0;
    return found;
}

bool ZCDGetSector(const char* name, uint32_t* sector)
{
    SDiscFile file;
    const bool found = FindFile(name, &file);
    if (sector)
        *sector = found ? file.m_lFirstSector : 0;
    return found;
}

int32_t ZCDReadSectors(uint32_t firstSector, uint32_t count, void* buffer, int)
{
    if (!buffer || !ReadSectors(firstSector, count, buffer))
        return -1;
    return static_cast<int32_t>(count);
}

// Reads in three steps: a partial first sector, whole sectors straight into the buffer, and a
// partial last one. With S bytes to a sector, offset S + 100 and length 2S give S - 100 bytes,
// then one whole sector, then 100 bytes.
int32_t ZCDReadFile(const char* name, void* buffer, uint32_t length, uint32_t offset)
{
    SDiscFile file;
    if (!buffer || !FindFile(name, &file))
        return -1;
    // Zero asks for the file's full size even with an offset; the part beyond the end is then
    // zeroed below.
    if (length == 0)
        length = file.m_lSize;
    // The length is also the return value, which has to fit a signed 32-bit integer.
    if (length > 0x7FFFFFFFu)
        return -1;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint8_t temp[kDiscSectorSize];
    uint64_t sector = uint64_t(file.m_lFirstSector) + offset / kDiscSectorSize;
    uint32_t done = 0;
    const uint32_t within = offset % kDiscSectorSize;
    if (within && length) {
        if (sector > 0xFFFFFFFFull || !ReadSectors(static_cast<uint32_t>(sector), 1, temp))
            return -1;
        uint32_t n = kDiscSectorSize - within;
        if (n > length)
            n = length;
        SDL_memcpy(out, temp + within, n);
        done = n;
        ++sector;
    }
    const uint32_t wholeSectors = (length - done) / kDiscSectorSize;
    const uint32_t wholeBytes = wholeSectors * kDiscSectorSize;
    uint32_t sectorsDone = 0;
    while (sectorsDone < wholeSectors) {
        uint32_t piece = wholeSectors - sectorsDone;
        // Smaller pieces let the progress move during one long read. It counts whole sectors only,
        // not the partial ones at either end.
        if (g_bPartialLoadEnabled && piece > 64)
            piece = 64;
        const uint64_t at = sector + sectorsDone;
        if (at > 0xFFFFFFFFull || !ReadSectors(static_cast<uint32_t>(at), piece, out + done))
            return -1;
        done += piece * kDiscSectorSize;
        sectorsDone += piece;
        if (g_bPartialLoadEnabled)
            SetLoadPercent(sectorsDone * kDiscSectorSize, wholeBytes);
    }
    // Goes through temp because a whole sector would run past the end of the caller's buffer.
    if (done < length) {
        const uint64_t at = sector + sectorsDone;
        if (at > 0xFFFFFFFFull || !ReadSectors(static_cast<uint32_t>(at), 1, temp))
            return -1;
        SDL_memcpy(out + done, temp, length - done);
    }
    // Bytes asked for beyond the file's end are zeros, never another file's data.
    const uint64_t fileEnd = file.m_lSize;
    if (uint64_t(offset) + length > fileEnd) {
        // For a file of 1000 bytes, offset 900 and length 300, the first 100 bytes stay and the
        // last 200 become zero. An offset at or past the end zeroes the whole buffer.
        const uint64_t from = offset >= fileEnd ? 0 : fileEnd - offset;
        SDL_memset(out + from, 0, length - from);
    }
    return static_cast<int32_t>(length);
}

int32_t ZCDASOpen(const char* name)
{
    SDiscFile file;
    if (!FindFile(name, &file)) {
        s_lStreamSector = 0;
        return -1;
    }
    s_lStreamSector = file.m_lFirstSector;
    s_lStreamOffset = 0;
    return 1;
}

void ZCDASRead(void* buffer, uint32_t bytes)
{
    // Only whole sectors are read, so a remainder in bytes is left out and a request below one
    // sector does nothing. The stream offset thereby stays a multiple of the sector size.
    const uint32_t sectors = bytes / kDiscSectorSize;
    if (!buffer || sectors == 0 || s_lStreamSector == 0)
        return;
    ReadSectors(s_lStreamSector + s_lStreamOffset / kDiscSectorSize, sectors, buffer);
    s_lStreamOffset += sectors * kDiscSectorSize;
}

int ZCDASClose(int value)
{
    // Leaves the stream's sector and offset as they are; the next ZCDASOpen sets them anew.
    return value;
}

int ZCDASStatus()
{
    return 0;
}

void ZCDStripPrefix(const char* name, char* out, uint32_t size)
{
    if (out && size)
        SDL_strlcpy(out, DiscRootName(name), size);
}

const char* EmulatorConvert(const char* name)
{
    // Hands back the caller's own pointer, so the result lives only as long as the name passed in.
    return name;
}

bool ZCDDriveStable()
{
    return true;
}

bool ZCDRecover()
{
    return true;
}

bool ZCDBusy()
{
    return false;
}

int ZCDDiscType()
{
    return 20;
}

// With an emulated disc there is no drive to wait for or check, so these calls have nothing to do.
void ZCDWaitDVDReady() {}
void ZCDEnableErrorChecking() {}
void ZCDCheckStatus() {}
void ZCDCheckError() {}
