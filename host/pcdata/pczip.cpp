// Opening a zipped PC installation: minizip over SDL streams, the sorted index of accepted
// entries, the installation root inside the ZIP and the cache folder that stands for it.
#include "host/pcdata/pczip.h"

#include "host/mods/modpackagepath.h"
#include "host/pcdata/pczipstate.h"

#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <zlib.h>

// The one open archive: its handle, index, root and the source it came from. It is used under
// PcZipLock. pZip is set last, after the index is complete, so a non-null pZip means the rest is
// valid.
SPcZipState s_PcZip;

namespace {

// Also bounds the index allocation, which is sized from the count the archive itself states.
constexpr unsigned long kMaxEntries = 16000;
constexpr size_t kNameMax = 1023;
constexpr const char kScenesTail[] = "Scenes/TeskerAshenTally.zip";
constexpr size_t kScenesTailLength = sizeof kScenesTail - 1;   // 27
constexpr const char kConsoleExe[] = "TESKER3.ELF";

// Why the last PcZipRoot gave no root.
const char* s_pszZipFailure = "";

// True when the file ends with a ZIP's end-of-directory record (within the last 65,557 bytes, its
// greatest distance from the end, and followed by its comment alone): a ZIP cut short has none,
// though its first files still read.
bool HasZipEndRecord(const char* path)
{
    SDL_IOStream* io = SDL_IOFromFile(path, "rb");
    if (!io)
        return false;
    // 65535 bytes of comment plus the 22-byte record. The buffer is static, so calls must not
    // overlap; PcZipRoot, the caller, holds the lock.
    static unsigned char s_aTail[65557];
    const Sint64 size = SDL_GetIOSize(io);
    const Sint64 start = size > Sint64(sizeof s_aTail) ? size - Sint64(sizeof s_aTail) : 0;
    size_t got = 0;
    if (size >= 22 && SDL_SeekIO(io, start, SDL_IO_SEEK_SET) == start)
        got = SDL_ReadIO(io, s_aTail, size_t(size - start));
    SDL_CloseIO(io);
    // Scans backwards from the last place a whole record fits. With exactly 22 bytes read, i
    // starts at 1 and only offset 0 is tried; with fewer, the loop does not run.
    for (size_t i = got >= 22 ? got - 22 + 1 : 0; i-- > 0;) {
        // The record ends the file (after its comment): a ZIP stored inside has its own earlier.
        const size_t comment = size_t(s_aTail[i + 20]) | size_t(s_aTail[i + 21]) << 8;
        if (s_aTail[i] == 'P' && s_aTail[i + 1] == 'K' && s_aTail[i + 2] == 5 && s_aTail[i + 3] == 6 &&
            i + 22 + comment == got)
            return true;
    }
    return false;
}

SDL_InitState s_LockInit;
SDL_Mutex* s_pLock = nullptr;

// Holds the lock for a scope, so each early return in PcZipRoot releases it. SDL mutexes are
// recursive, so the thread holding it may lock again.
struct SLock {
    SLock() { SDL_LockMutex(PcZipLock()); }
    ~SLock() { SDL_UnlockMutex(PcZipLock()); }
};

// The callbacks below let minizip read through an SDL_IOStream, which it passes back as the stream
// pointer and finally hands to StreamClose. The mode is ignored: files are opened for reading
// only.
voidpf ZCALLBACK StreamOpen(voidpf, const void* path, int)
{
    return path ? SDL_IOFromFile(static_cast<const char*>(path), "rb") : nullptr;
}

uLong ZCALLBACK StreamRead(voidpf, voidpf stream, void* buffer, uLong length)
{
    return static_cast<uLong>(SDL_ReadIO(static_cast<SDL_IOStream*>(stream), buffer, length));
}

ZPOS64_T ZCALLBACK StreamTell(voidpf, voidpf stream)
{
    const Sint64 at = SDL_TellIO(static_cast<SDL_IOStream*>(stream));
    return at < 0 ? ZPOS64_T(-1) : static_cast<ZPOS64_T>(at);
}

// SDL returns the new position while minizip expects 0 for success, so a valid position must not
// be passed on as it is.
long ZCALLBACK StreamSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    SDL_IOWhence whence = SDL_IO_SEEK_SET;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        whence = SDL_IO_SEEK_CUR;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        whence = SDL_IO_SEEK_END;
    return SDL_SeekIO(static_cast<SDL_IOStream*>(stream), static_cast<Sint64>(offset), whence) < 0 ? -1 : 0;
}

int ZCALLBACK StreamClose(voidpf, voidpf stream)
{
    return SDL_CloseIO(static_cast<SDL_IOStream*>(stream)) ? 0 : -1;
}

// Reaching the end of the file is a separate SDL status and is not reported as an error.
int ZCALLBACK StreamError(voidpf, voidpf stream)
{
    return SDL_GetIOStatus(static_cast<SDL_IOStream*>(stream)) == SDL_IO_STATUS_ERROR ? 1 : 0;
}

// Cleared first, so the callbacks not set here, such as writing, stay null.
void FileFunctions(zlib_filefunc64_def* functions)
{
    SDL_zerop(functions);
    functions->zopen64_file = StreamOpen;
    functions->zread_file = StreamRead;
    functions->ztell64_file = StreamTell;
    functions->zseek64_file = StreamSeek;
    functions->zclose_file = StreamClose;
    functions->zerror_file = StreamError;
}

// lCount grows only after an entry has its name, so this also frees an index that was abandoned
// half built.
void FreeIndex()
{
    if (s_PcZip.pEntries) {
        for (unsigned long i = 0; i < s_PcZip.lCount; ++i)
            SDL_free(s_PcZip.pEntries[i].pszName);
        SDL_free(s_PcZip.pEntries);
    }
    s_PcZip.pEntries = nullptr;
    s_PcZip.lCount = 0;
}

// Everything owned is released before the state is zeroed, as that wipes the pointers. The failure
// text is left alone, so PcZipRoot can call this after the reason has been set.
void CloseAll()
{
    if (s_PcZip.pZip)
        unzClose(s_PcZip.pZip);
    FreeIndex();
    SDL_zero(s_PcZip);
}

// Feeds the value lowest byte first, so the checksum does not depend on the machine's byte order.
uLong Crc64(uLong crc, uint64_t value)
{
    Bytef bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<Bytef>(value >> (8 * i));
    return crc32(crc, bytes, 8);
}

// The prefix ("" or "Folder/") before a trailing "Scenes/TeskerAshenTally.zip", when that
// prefix is empty or one top-level folder.
bool CandidatePrefix(const char* name, size_t* prefix)
{
    const size_t n = SDL_strlen(name);
    if (n < kScenesTailLength || SDL_strcasecmp(name + n - kScenesTailLength, kScenesTail) != 0)
        return false;
    const size_t p = n - kScenesTailLength;
    if (p > 0) {
        const char* first = SDL_strchr(name, '/');
        if (name[p - 1] != '/' || first != name + p - 1)
            return false;
    }
    *prefix = p;
    return true;
}

// Orders names without regard to case; a search relying on the sorted index must compare the same
// way.
int CompareEntries(const void* a, const void* b)
{
    return SDL_strcasecmp(static_cast<const SPcZipEntry*>(a)->pszName, static_cast<const SPcZipEntry*>(b)->pszName);
}

// Decides whether the open archive can be kept. A file replaced under the same path shows in its
// size or modification time; a source SDL cannot describe is compared by path alone.
bool SameSource(const char* source, bool described, const SDL_PathInfo& info)
{
    if (!s_PcZip.pZip || SDL_strcmp(s_PcZip.szSource, source) != 0 || described != s_PcZip.bSourceInfo)
        return false;
    return !described ||
           (info.size == s_PcZip.SourceInfo.size && info.modify_time == s_PcZip.SourceInfo.modify_time);
}

// Walks the entries into the index; false fails the whole open.
bool Index(unzFile zip, unsigned long total, const char* source, char* root, size_t rootSize)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(source), static_cast<uInt>(SDL_strlen(source)));
    bool found = false;
    size_t prefix = 0;
    char prefixText[kUserPathMax] = "";
    char name[kNameMax + 1];
    char normal[kNameMax + 1];
    unsigned long walked = 0;
    for (int rc = unzGoToFirstFile(zip); rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(zip)) {
        // The walk may go on past the stated count in a damaged archive; stopping here keeps
        // writes inside the array.
        if (rc != UNZ_OK || walked++ >= total) {
            s_pszZipFailure = "its list of files is damaged";
            return false;
        }
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
            s_pszZipFailure = "its list of files is damaged";
            return false;
        }
        unz64_file_pos position;
        if (unzGetFilePos64(zip, &position) != UNZ_OK)
            return false;
        const size_t length = info.size_filename;
        // The length test comes before SDL_strlen because minizip terminates the name only when it
        // fits the buffer. The comparison then drops names with a zero byte inside.
        if (length == 0 || length > kNameMax || SDL_strlen(name) != length)
            continue;
        // Leaves out folder entries and absolute paths.
        if (name[0] == '/' || name[0] == '\\' || name[length - 1] == '/' || name[length - 1] == '\\')
            continue;
        // Bit 0 marks an encrypted entry; beyond that only stored and deflated data are accepted.
        if ((info.flag & 1) != 0 || (info.compression_method != 0 && info.compression_method != Z_DEFLATED))
            continue;
        if (!ModPackageNormalizePath(name, normal, sizeof normal))
            continue;
        SPcZipEntry& entry = s_PcZip.pEntries[s_PcZip.lCount];
        entry.pszName = SDL_strdup(normal);
        if (!entry.pszName)
            return false;
        entry.FilePos = position;
        entry.lSize = info.uncompressed_size;
        ++s_PcZip.lCount;
        const size_t n = SDL_strlen(normal);
        // The terminating zero is included to separate the name from the numbers after it. Source
        // path, names, checksums and sizes all enter the value, so a changed archive gets another
        // cache folder.
        crc = crc32(crc, reinterpret_cast<const Bytef*>(normal), static_cast<uInt>(n + 1));
        crc = Crc64(crc, info.crc);
        crc = Crc64(crc, info.uncompressed_size);
        size_t candidate = 0;
        // The shortest prefix wins, so an installation at the top level is preferred to one in a
        // folder; on a tie the first one stays.
        if (CandidatePrefix(normal, &candidate) && (!found || candidate < prefix)) {
            found = true;
            prefix = candidate;
            SDL_memcpy(prefixText, normal, candidate);
            prefixText[candidate] = '\0';
        }
    }
    if (!found) {
        s_pszZipFailure = "it holds no installation (no Scenes/TeskerAshenTally.ZIP)";
        return false;
    }
    char exe[kUserPathMax];
    SDL_snprintf(exe, sizeof exe, "%s%s", prefixText, kConsoleExe);
    // This has to wait until the walk is over, as the prefix is not settled before. For "Game/" it
    // looks for "Game/TESKER3.ELF".
    for (unsigned long i = 0; i < s_PcZip.lCount; ++i) {
        if (SDL_strcasecmp(s_PcZip.pEntries[i].pszName, exe) == 0) {
            s_pszZipFailure = "it holds the console disc (TESKER3.ELF), not the PC installation";
            return false;
        }
    }
    SDL_qsort(s_PcZip.pEntries, s_PcZip.lCount, sizeof(SPcZipEntry), CompareEntries);
    char cache[kUserPathMax];
    if (!UserCachePath("pc-zip-cache", cache))
        return false;
    const int n = SDL_snprintf(root, rootSize, "%s/%08lx", cache, static_cast<unsigned long>(crc & 0xFFFFFFFFul));
    if (n <= 0 || static_cast<size_t>(n) >= rootSize)
        return false;
    s_PcZip.lPrefix = prefix;
    SDL_strlcpy(s_PcZip.szPrefix, prefixText, sizeof s_PcZip.szPrefix);
    return true;
}

}  // namespace

// Creates the mutex on first use. SDL_ShouldInit is true for one thread and makes others wait
// until SDL_SetInitialized, so two threads cannot create two.
SDL_Mutex* PcZipLock()
{
    if (SDL_ShouldInit(&s_LockInit)) {
        s_pLock = SDL_CreateMutex();
        SDL_SetInitialized(&s_LockInit, true);
    }
    return s_pLock;
}

bool PcZipSource(const char* path)
{
    if (!path)
        return false;
    if (SDL_strncmp(path, "content://", 10) == 0)
        return true;
    const size_t n = SDL_strlen(path);
    return n >= 4 && SDL_strcasecmp(path + n - 4, ".zip") == 0;
}

// Each call gives a separate handle with its own stream and position, or null on failure. The
// caller closes it with unzClose.
void* PcZipOpenFile(const char* path)
{
    if (!path)
        return nullptr;
    zlib_filefunc64_def functions;
    FileFunctions(&functions);
    return unzOpen2_64(path, &functions);
}

// Reuses the open archive if the source is unchanged, otherwise closes it and opens the new one;
// after a failure none is open and the result is an empty string. The result points into shared
// state that the next open or close overwrites, so copy it to keep it.
const char* PcZipRoot(const char* path)
{
    static char s_szEmpty[1] = "";
    SLock lock;
    char source[kUserPathMax];
    if (!UserResolveContainerPath(path, source)) {
        CloseAll();
        return s_szEmpty;
    }
    SDL_PathInfo info;
    SDL_zero(info);
    const bool described = SDL_GetPathInfo(source, &info);
    if (SameSource(source, described, info))
        return s_PcZip.szRoot;
    CloseAll();
    if (SDL_strlen(source) >= kUserPathMax)
        return s_szEmpty;
    s_pszZipFailure = "it cannot be opened";
    // Tested only for a regular file SDL can describe; other sources go straight to minizip.
    const bool cutShort = described && info.type == SDL_PATHTYPE_FILE && !HasZipEndRecord(source);
    unzFile zip = cutShort ? nullptr : PcZipOpenFile(source);
    if (!zip) {
        s_pszZipFailure = described ? "it is not a readable ZIP archive (damaged, cut short or not a ZIP)" : "nothing is there";
        return s_szEmpty;
    }
    unz_global_info64 global;
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK || global.number_entry < 1 || global.number_entry > kMaxEntries) {
        s_pszZipFailure = "it lists no files, or too many";
        unzClose(zip);
        return s_szEmpty;
    }
    const unsigned long total = static_cast<unsigned long>(global.number_entry);
    s_PcZip.pEntries = static_cast<SPcZipEntry*>(SDL_calloc(total, sizeof(SPcZipEntry)));
    char root[kUserPathMax];
    if (!s_PcZip.pEntries || !Index(zip, total, source, root, sizeof root)) {
        // zip is not yet in s_PcZip, so CloseAll would not close it.
        unzClose(zip);
        CloseAll();
        return s_szEmpty;
    }
    s_PcZip.pZip = zip;
    SDL_strlcpy(s_PcZip.szRoot, root, sizeof s_PcZip.szRoot);
    SDL_strlcpy(s_PcZip.szSource, source, sizeof s_PcZip.szSource);
    s_PcZip.bSourceInfo = described;
    s_PcZip.SourceInfo = info;
    return s_PcZip.szRoot;
}

// Meaningful only after PcZipRoot returned an empty string: the text is preset before an open is
// tried and success does not clear it.
const char* PcZipFailure()
{
    return s_pszZipFailure;
}

// Compares exactly, including case, and is false while no archive is open.
bool PcZipIsRoot(const char* path)
{
    SLock lock;
    return path && s_PcZip.pZip && s_PcZip.szRoot[0] && SDL_strcmp(path, s_PcZip.szRoot) == 0;
}

void PcZipClose()
{
    SLock lock;
    CloseAll();
}
